// The headers of a PE32 or PE32+ program: its kind, its section table and where its resource
// directory lies, and the mapping of virtual addresses to the bytes of the file.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "convert/program/program_bytes.h"

namespace quillon::program {

// True when the bytes begin with a DOS header whose e_lfanew leads to the "PE\0\0" signature.
bool HasPeSignature(std::span<const uint8_t> file);

// Where a range of virtual addresses lies in the file, or why it does not.
struct MappedRange {
  enum Fault { None, OutsideSection, BeyondFile };
  Fault Problem = None;
  std::span<const uint8_t> Bytes;
};

class PeImage {
 public:
  // Raises EInvalidImage when the file has no PE signature and EInvalidProgram when its
  // headers or section table are not all in the file.
  explicit PeImage(std::span<const uint8_t> file);

  bool Plus() const { return plus_; }
  // The resource directory's data-directory entry; both 0 when the program has none.
  uint32_t ResourceAddress() const { return resourceAddress_; }
  uint32_t ResourceSize() const { return resourceSize_; }

  // The file's bytes for [address, address + size) when the range lies whole in the file part
  // of one section.
  MappedRange Map(uint32_t address, uint32_t size) const;
  // The same, and on past the size to the end of the section's bytes in the file.
  MappedRange MapToSectionEnd(uint32_t address, uint32_t size) const;

 private:
  struct Section;
  const Section* SectionHolding(uint32_t address) const;

  struct Section {
    uint32_t Address;
    uint64_t VirtualEnd;  // Address plus the larger of the virtual and the raw size
    uint64_t FileBackedEnd;
    uint32_t RawOffset;
  };

  ProgramBytes file_;
  bool plus_ = false;
  uint32_t resourceAddress_ = 0;
  uint32_t resourceSize_ = 0;
  std::vector<Section> sections_;  // by ascending address
};

}  // namespace quillon::program
