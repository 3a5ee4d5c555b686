/*
 * Parses the headers of a PE program once, in the constructor, and then answers address lookups
 * from the section list built there. The constructor goes from the DOS header to the file header,
 * the optional header and the section table, each located from the one before, so the order of the
 * steps is fixed. Map and MapToSectionEnd find a section by binary search, turn the address into a
 * file offset and return a view of the file's bytes, so those bytes must outlive the results.
 */
#include "convert/program/pe_image.h"

#include <algorithm>
#include <array>

namespace quillon::program {

namespace {
constexpr uint64_t DosHeaderSize = 64;
constexpr uint64_t NewHeaderOffsetField = 0x3C;  // e_lfanew
constexpr uint64_t FileHeaderSize = 20;          // after the four signature bytes
constexpr uint64_t SectionHeaderSize = 40;
constexpr uint16_t Pe32Magic = 0x10B;
constexpr uint16_t Pe32PlusMagic = 0x20B;
constexpr uint32_t ResourceDirectoryIndex = 2;
constexpr uint64_t DataDirectoryEntrySize = 8;

struct OptionalHeaderLayout {
  uint64_t DirectoryCountField;  // NumberOfRvaAndSizes
  uint64_t FirstDirectory;
};
constexpr OptionalHeaderLayout Pe32Layout{92, 96};
constexpr OptionalHeaderLayout Pe32PlusLayout{108, 112};

uint64_t NewHeaderOffset(const ProgramBytes& file) {
  return file.U32(NewHeaderOffsetField, messages::NotAProgram);
}
}  // namespace

bool HasPeSignature(std::span<const uint8_t> bytes) {
  const ProgramBytes file(bytes);
  // The length test comes first: with 64 bytes present, bytes[0], bytes[1] and the field at 0x3C,
  // which ends at 64, are all readable. A shorter file therefore gives false instead of an
  // exception.
  if (!file.Holds(0, DosHeaderSize) || bytes[0] != 'M' || bytes[1] != 'Z') return false;
  const uint64_t at = NewHeaderOffset(file);
  if (!file.Holds(at, 4)) return false;
  constexpr std::array<uint8_t, 4> Signature = {'P', 'E', 0, 0};
  return std::equal(Signature.begin(), Signature.end(), file.Span(at, 4).begin());
}

PeImage::PeImage(std::span<const uint8_t> bytes) : file_(bytes) {
  if (!HasPeSignature(bytes)) Raise<EInvalidImage>(messages::NotAProgram);
  const uint64_t fileHeader = NewHeaderOffset(file_) + 4;
  file_.Require(fileHeader, FileHeaderSize, messages::ProgramHeadersTruncated);
  const uint16_t sectionCount = file_.U16(fileHeader + 2, messages::ProgramHeadersTruncated);
  const uint16_t optionalSize = file_.U16(fileHeader + 16, messages::ProgramHeadersTruncated);
  const uint64_t optional = fileHeader + FileHeaderSize;
  file_.Require(optional, optionalSize, messages::ProgramHeadersTruncated);

  // An optional header of 0 or 1 bytes has no room for the magic. It counts as 0 and ends as an
  // unknown kind, so bytes of the section table are not taken for a magic.
  const uint16_t magic =
      optionalSize >= 2 ? file_.U16(optional, messages::ProgramHeadersTruncated) : 0;
  if (magic != Pe32Magic && magic != Pe32PlusMagic)
    Raise<EInvalidProgram>(messages::UnknownProgramKind);
  plus_ = magic == Pe32PlusMagic;
  const OptionalHeaderLayout layout = plus_ ? Pe32PlusLayout : Pe32Layout;
  // A header too short for the resource entry, or one that counts too few entries, declares
  // no resources; only the bytes inside the declared header size are trusted.
  const uint64_t entry = layout.FirstDirectory + ResourceDirectoryIndex * DataDirectoryEntrySize;
  if (optionalSize >= entry + DataDirectoryEntrySize &&
      file_.U32(optional + layout.DirectoryCountField, messages::ProgramHeadersTruncated) >
          ResourceDirectoryIndex) {
    resourceAddress_ = file_.U32(optional + entry, messages::ProgramHeadersTruncated);
    resourceSize_ = file_.U32(optional + entry + 4, messages::ProgramHeadersTruncated);
  }

  // The section table starts where the declared size ends, not after a fixed layout.
  const uint64_t table = optional + optionalSize;
  file_.Require(table, sectionCount * SectionHeaderSize, messages::SectionTableTruncated);
  sections_.reserve(sectionCount);
  for (uint64_t at = table; at < table + sectionCount * SectionHeaderSize;
       at += SectionHeaderSize) {
    const uint32_t virtualSize = file_.U32(at + 8, messages::SectionTableTruncated);
    const uint32_t address = file_.U32(at + 12, messages::SectionTableTruncated);
    const uint32_t rawSize = file_.U32(at + 16, messages::SectionTableTruncated);
    const uint32_t rawOffset = file_.U32(at + 20, messages::SectionTableTruncated);
    // The raw data is padded to the file alignment; a smaller virtual size ends the content.
    const uint32_t fileBacked = virtualSize != 0 ? std::min(virtualSize, rawSize) : rawSize;
    // With address 0x1000, virtual size 0x1200 and raw size 0x1400, VirtualEnd is 0x2400 and
    // FileBackedEnd 0x2200. The sums are 64-bit, so a section near the top of the address range
    // does not wrap.
    sections_.push_back({address, uint64_t{address} + std::max(virtualSize, rawSize),
                         uint64_t{address} + fileBacked, rawOffset});
  }
  // SectionHolding needs this order for its binary search. Sections with equal addresses keep
  // their table order, and the search settles on the last of them.
  std::stable_sort(sections_.begin(), sections_.end(),
                   [](const Section& a, const Section& b) { return a.Address < b.Address; });
}

const PeImage::Section* PeImage::SectionHolding(uint32_t address) const {
  // The last section that starts at or before the address is the only one that can hold it.
  const auto after = std::upper_bound(
      sections_.begin(), sections_.end(), address,
      [](uint32_t value, const Section& section) { return value < section.Address; });
  if (after == sections_.begin() || address >= (after - 1)->VirtualEnd) return nullptr;
  return &*(after - 1);
}

MappedRange PeImage::Map(uint32_t address, uint32_t size) const {
  const Section* section = SectionHolding(address);
  // An address in the part of a section with no file bytes is reported like one in no section at
  // all.
  if (section == nullptr || uint64_t{address} + size > section->FileBackedEnd)
    return {MappedRange::OutsideSection, {}};
  // Address 0x1010 in a section at 0x1000 with raw offset 0x400 gives file offset 0x410.
  const uint64_t offset = uint64_t{section->RawOffset} + (address - section->Address);
  if (!file_.Holds(offset, size)) return {MappedRange::BeyondFile, {}};
  return {MappedRange::None, file_.Span(offset, size)};
}

MappedRange PeImage::MapToSectionEnd(uint32_t address, uint32_t size) const {
  MappedRange range = Map(address, size);
  if (range.Problem != MappedRange::None) return range;
  const Section& section = *SectionHolding(address);
  const uint64_t offset = uint64_t{section.RawOffset} + (address - section.Address);
  // Map has succeeded, so the section exists, the address lies before or at FileBackedEnd and the
  // offset within the file; neither subtraction can wrap. The smaller rest wins, which cuts a
  // section short when the file ends inside it.
  const uint64_t rest = std::min(section.FileBackedEnd - address, file_.Size() - offset);
  range.Bytes = file_.Span(offset, rest);
  return range;
}

}  // namespace quillon::program
