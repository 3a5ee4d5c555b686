// The form resources of PE32 and PE32+ programs (.exe, .dll, .bpl): each is an RCDATA
// resource whose data is a binary form stream, "TPF0" first, with no resource header.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion_options.h"
#include "convert/errors.h"
#include "convert/stream.h"

namespace quillon::program {

// Type, name and language: the three levels of a resource directory.
inline constexpr int ResourceDirectoryDepth = 3;
// Entries looked at in one walk. Tables may share subtables, so without a bound a small file
// could make the walk visit entries without end; no real program comes near.
inline constexpr int32_t MaxResourceEntries = 65536;

struct FormResource {
  std::string Name;  // as UTF-8, or "#" and the number of a resource known by number
  uint16_t Language = 0;
  uint32_t Size = 0;              // as the data entry gives it
  std::span<const uint8_t> Data;  // the whole stream, borrowed from the file; empty if Defect
  std::string_view Defect;        // why the data cannot be read; empty when it can
};

// The root object's header: what a listing of forms shows.
struct FormRoot {
  std::string ClassName;
  std::string ObjectName;
};

// Decided by content alone: a DOS header whose e_lfanew leads to "PE\0\0".
bool IsProgram(std::span<const uint8_t> file);

// The form resources in the order of the resource directory. Raises EInvalidImage when the
// file is no program and EInvalidProgram when its headers or its resource directory cannot be
// read; a resource whose own data entry or data cannot be read is listed with its Defect.
std::vector<FormResource> ReadProgramForms(std::span<const uint8_t> file);

// Both raise EInvalidProgram with the Defect of a resource that has one, and otherwise what
// reading the stream raises.
FormRoot ReadFormRoot(const FormResource& form);
void FormResourceToText(const FormResource& form, TStream& output,
                        const ConversionOptions& options = {});

}  // namespace quillon::program
