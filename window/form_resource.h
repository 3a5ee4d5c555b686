// The object tree of a form resource, read with the conversion's own reader, for building a
// window from it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/reader.h"

namespace quillon {

// A property value of the kinds a window's form holds.
struct FormValue {
  StreamValueKind Kind = svNull;
  int64_t Integer = 0;             // svInt8, svInt16, svInt32, svInt64
  std::string Text;                // strings; identifiers, "True", "False", "nil", "Null"
  std::vector<std::string> Names;  // svSet
};

struct FormProperty {
  std::string Name;
  FormValue Value;
};

struct FormObject {
  HeaderFlags Flags = 0;
  std::string ClassName;
  std::string Name;
  std::vector<FormProperty> Properties;
  std::vector<FormObject> Children;

  const FormValue* Find(std::string_view property) const;
  int64_t Integer(std::string_view property, int64_t otherwise) const;
  std::string Text(std::string_view property) const;  // empty when absent
};

// Reads a whole form resource: the resource header (which a program's RCDATA resource leaves
// out), "TPF0" and the root object. Fails with
// the reader's exceptions; values of kinds a window does not use fail with EReadError.
FormObject ReadFormResource(std::span<const uint8_t> resource);

}  // namespace quillon
