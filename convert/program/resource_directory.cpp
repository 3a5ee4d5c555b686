/*
 * Walks the three levels of a resource directory and collects the RCDATA entries that hold binary
 * forms. Forms drives the walk: TableAt checks a table's bounds and EntryAt then reads its
 * entries, NameOf makes the text of a name, and AddResource judges the data behind each language
 * entry. Offsets in tables and names count from the start of the directory, while a data entry
 * holds a virtual address that goes through the image's Map. A broken table or name ends the walk
 * with an exception, but a broken data entry only marks its own resource.
 */
#include "convert/program/resource_directory.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "convert/form_text.h"

namespace quillon::program {

namespace {
constexpr uint32_t RcdataType = 10;
constexpr uint64_t TableHeaderSize = 16;
constexpr uint64_t EntrySize = 8;
constexpr uint64_t DataEntrySize = 16;

bool BeginsWithSignature(std::span<const uint8_t> bytes) {
  constexpr std::array<uint8_t, 4> Signature = {'T', 'P', 'F', '0'};
  return bytes.size() >= Signature.size() &&
         std::equal(Signature.begin(), Signature.end(), bytes.begin());
}

// Expects a code point up to 0x10FFFF that is no surrogate, which NameOf sees to. For example,
// 0x20AC takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& text, uint32_t code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit < 0xE000; }
}  // namespace

std::vector<FormResource> ResourceWalk::Forms() {
  constexpr uint32_t Root = 0;
  const Table types = TableAt(Root, {});
  for (uint32_t t = 0; t < types.Count; ++t) {
    const Entry type = EntryAt(types, t);
    // Other types are passed over before their subtables are touched, so damage below them does
    // not stop the forms from being read.
    if (type.Named() || type.Name != RcdataType) continue;
    if (!type.Subtable()) Raise<EInvalidProgram>(messages::ResourceWithoutDirectory);
    const std::array<uint32_t, 1> namesPath = {Root};
    const Table names = TableAt(type.TargetOffset(), namesPath);
    for (uint32_t n = 0; n < names.Count; ++n) {
      const Entry name = EntryAt(names, n);
      if (!name.Subtable()) Raise<EInvalidProgram>(messages::ResourceWithoutDirectory);
      const std::string nameText = NameOf(name);
      // The path holds the tables above the one about to be read. The same table reached from two
      // different names is no loop and is read twice.
      const std::array<uint32_t, 2> languagesPath = {Root, type.TargetOffset()};
      const Table languages = TableAt(name.TargetOffset(), languagesPath);
      for (uint32_t l = 0; l < languages.Count; ++l) {
        const Entry language = EntryAt(languages, l);
        // A language entry must lead to data, so a subtable here fails either way; the comparison
        // only picks the message. The language table's own offset is tested apart because
        // languagesPath holds just its ancestors.
        if (language.Subtable()) {
          const uint32_t target = language.TargetOffset();
          const bool loop =
              target == name.TargetOffset() ||
              std::find(languagesPath.begin(), languagesPath.end(), target) != languagesPath.end();
          Raise<EInvalidProgram>(loop ? messages::ResourceDirectoryLoop
                                      : messages::ResourceDirectoryTooDeep);
        }
        AddResource(nameText, language);
      }
    }
  }
  // The list is moved out of the member, so a walk object serves for one call.
  return std::move(forms_);
}

ResourceWalk::Table ResourceWalk::TableAt(uint32_t offset, std::span<const uint32_t> path) {
  if (std::find(path.begin(), path.end(), offset) != path.end())
    Raise<EInvalidProgram>(messages::ResourceDirectoryLoop);
  // The header counts named and numbered entries apart, in 16 bits each; the sum needs 32 bits, as
  // it can reach 131070.
  const uint32_t count = uint32_t{directory_.U16(offset + 12, messages::ResourceTableOutside)} +
                         directory_.U16(offset + 14, messages::ResourceTableOutside);
  directory_.Require(offset + TableHeaderSize, count * EntrySize, messages::ResourceTableOutside);
  // The whole table is counted before its entries are read, and again each time it is reached, so
  // shared subtables use up the limit too.
  entriesVisited_ += static_cast<int32_t>(count);
  if (entriesVisited_ > MaxResourceEntries)
    Raise<EInvalidProgram>(messages::TooManyResourceEntries);
  return {static_cast<uint32_t>(offset + TableHeaderSize), count};
}

// The index must be below table.Count; TableAt has already required the bytes of those entries.
ResourceWalk::Entry ResourceWalk::EntryAt(const Table& table, uint32_t index) const {
  const uint64_t at = table.FirstEntry + index * EntrySize;
  return {directory_.U32(at, messages::ResourceTableOutside),
          directory_.U32(at + 4, messages::ResourceTableOutside)};
}

std::string ResourceWalk::NameOf(const Entry& entry) const {
  if (!entry.Named()) {
    std::string number(1, '#');
    number.append(IntegerText(entry.Name));
    return number;
  }
  // The name is a 16-bit count of UTF-16 units followed by the units, with no terminator.
  // Requiring them all first makes a cut-off name fail before any text is built.
  const uint64_t at = entry.Name & ~HighBit;
  const uint16_t length = directory_.U16(at, messages::ResourceNameOutside);
  directory_.Require(at + 2, uint64_t{length} * 2, messages::ResourceNameOutside);
  std::string text;
  for (uint64_t i = 0; i < length; ++i) {
    uint32_t code = directory_.U16(at + 2 + 2 * i, messages::ResourceNameOutside);
    if (IsHighSurrogate(code) && i + 1 < length) {
      const uint32_t low = directory_.U16(at + 4 + 2 * i, messages::ResourceNameOutside);
      if (IsLowSurrogate(low)) {
        // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step of i passes
        // over the low half, which would otherwise be read again as a lone surrogate.
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    // A lone surrogate has no UTF-8 form.
    AppendUtf8(text, IsHighSurrogate(code) || IsLowSurrogate(code) ? 0xFFFD : code);
  }
  return text;
}

// A resource whose data does not begin with "TPF0" is no form and is passed over; one whose
// data cannot be read is listed with the reason, unless its first bytes show it is no form.
void ResourceWalk::AddResource(const std::string& name, const Entry& language) {
  FormResource form{name, static_cast<uint16_t>(language.Name), 0, {}, {}};
  const uint32_t at = language.TargetOffset();
  if (!directory_.Holds(at, DataEntrySize)) {
    form.Defect = messages::ResourceEntryOutside;
    forms_.push_back(std::move(form));
    return;
  }
  const uint32_t address = directory_.U32(at, messages::ResourceEntryOutside);
  form.Size = directory_.U32(at + 4, messages::ResourceEntryOutside);
  const MappedRange data = image_.Map(address, form.Size);
  if (data.Problem == MappedRange::None) {
    if (!BeginsWithSignature(data.Bytes)) return;
    form.Data = data.Bytes;
  } else {
    // When the full range cannot be mapped, its first four bytes may still be. If they are there
    // and differ from the signature, the resource is dropped instead of being listed as a broken
    // form.
    const MappedRange head = image_.Map(address, std::min<uint32_t>(form.Size, 4));
    if (head.Problem == MappedRange::None && !BeginsWithSignature(head.Bytes)) return;
    form.Defect = data.Problem == MappedRange::BeyondFile ? messages::ResourceDataBeyondFile
                                                          : messages::ResourceDataOutsideSection;
  }
  // A named language holds a string offset, not a number, so the value cut to 16 bits above is
  // discarded. This reason replaces one found earlier.
  if (language.Named()) {
    form.Language = 0;
    form.Defect = messages::ResourceLanguageNamed;
  }
  // The data may have been set before the language was found to be named; clearing it keeps Data
  // and Defect from both being filled.
  if (!form.Defect.empty()) form.Data = {};
  forms_.push_back(std::move(form));
}

}  // namespace quillon::program
