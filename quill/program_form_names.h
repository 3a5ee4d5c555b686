// The file names under which `quill text` writes the forms of one program: the resource's name
// (or the root object's) made safe as one file name on every system, with ".dfm".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillon::quill {

struct NamedForm {
  std::string ResourceName;  // "TMAINFORM", or "#7" for a resource known by number
  uint16_t Language = 0;
  std::string ObjectName;  // the root object's name; empty when it has none or is unknown
};

enum class FormNaming { ByResource, ByObject };

// One leaf name per form, in the same order, no two alike even where case does not count.
// A name that several forms share gets the language as four hex digits ("TMAINFORM.0407.dfm");
// a form named by its object that has none keeps its resource's name.
std::vector<std::string> ProgramFormFileNames(const std::vector<NamedForm>& forms,
                                              FormNaming naming);

}  // namespace quillon::quill
