// The walk of a program's resource directory: type RCDATA, then each name, then each language.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "convert/program/pe_image.h"
#include "convert/program/program_bytes.h"
#include "convert/program/program_forms.h"

namespace quillon::program {

class ResourceWalk {
 public:
  // The directory is the bytes that the program's resource data-directory entry covers.
  ResourceWalk(const PeImage& image, std::span<const uint8_t> directory)
      : image_(image), directory_(directory) {}

  // The RCDATA resources whose data begins with "TPF0", in directory order.
  std::vector<FormResource> Forms();

 private:
  struct Entry {
    uint32_t Name;    // high bit set: offset of a name string; else the number
    uint32_t Target;  // high bit set: offset of a subtable; else of a data entry
    bool Named() const { return (Name & HighBit) != 0; }
    bool Subtable() const { return (Target & HighBit) != 0; }
    uint32_t TargetOffset() const { return Target & ~HighBit; }
  };
  struct Table {
    uint32_t FirstEntry;
    uint32_t Count;
  };
  static constexpr uint32_t HighBit = 0x80000000;

  // Tables on the path from the root, so that a table met again on its own path is a loop.
  Table TableAt(uint32_t offset, std::span<const uint32_t> path);
  Entry EntryAt(const Table& table, uint32_t index) const;
  std::string NameOf(const Entry& entry) const;
  void AddResource(const std::string& name, const Entry& language);

  const PeImage& image_;
  ProgramBytes directory_;
  int32_t entriesVisited_ = 0;
  std::vector<FormResource> forms_;
};

}  // namespace quillon::program
