/*
 * Lays out a PE file in memory with one section of resources. Build first sorts the resources into
 * a tree of types, names and languages, then fixes the offset of every table, entry, string and
 * data block, and only then writes, so a table can point to one that is not written yet. Offsets
 * in that plan count from the root table: adding RawDataStart gives the file position, adding
 * SectionAddress the virtual address. While writing, it records the file positions in the
 * BuiltProgram, whose Put16 and Put32 then let a test change single fields.
 */
#include "tests/support/program_builder.h"

#include <algorithm>
#include <string_view>

namespace quillon::test {

namespace {
constexpr size_t NewHeader = 0x40;
// Leaves room for all headers: the larger kind ends at 0x40 + 4 + 20 + 240 + 40 = 0x170. It must
// stay a multiple of the file alignment, 0x200.
constexpr size_t RawDataStart = 0x200;
constexpr uint32_t SectionAddress = 0x1000;
constexpr size_t TableSize(size_t entries) { return 16 + 8 * entries; }
// A multiple stays as it is: with an alignment of 0x200, 0x201 becomes 0x400 but 0x200 stays
// 0x200.
constexpr size_t AlignUp(size_t value, size_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}
// In an entry's name field this bit marks the offset of a string instead of a number; in its
// target, another table instead of a data entry.
constexpr uint32_t HighBit = 0x80000000;

// Adds a value it does not find. The list grows only at its end, so indices handed out earlier
// stay valid and follow the order of first appearance.
template <class T>
size_t IndexOf(std::vector<T>& list, const T& value) {
  const auto found = std::find(list.begin(), list.end(), value);
  if (found != list.end()) return static_cast<size_t>(found - list.begin());
  list.push_back(value);
  return list.size() - 1;
}
}  // namespace

// The checked at() throws std::out_of_range for a position beyond the file instead of writing
// outside it.
void BuiltProgram::Put16(size_t at, uint16_t value) {
  Bytes.at(at) = static_cast<uint8_t>(value);
  Bytes.at(at + 1) = static_cast<uint8_t>(value >> 8);
}

void BuiltProgram::Put32(size_t at, uint32_t value) {
  Put16(at, static_cast<uint16_t>(value));
  Put16(at + 2, static_cast<uint16_t>(value >> 16));
}

// The position must not lie before the section, or the difference wraps. Position 0x230 gives
// offset 0x30, and with that Address gives 0x1030.
uint32_t BuiltProgram::DirectoryOffset(size_t at) const {
  return static_cast<uint32_t>(at - ResourceSection);
}

uint32_t BuiltProgram::Address(size_t at) const { return ResourceAddress + DirectoryOffset(at); }

Program& Program::Resource(uint16_t type, ResourceName name, uint16_t language,
                           std::vector<uint8_t> data) {
  items_.push_back({type, std::move(name), language, std::move(data)});
  return *this;
}

BuiltProgram Program::Build() const {
  // The tree: types in the order first added, each with its names, each with its resources.
  std::vector<uint16_t> types;
  std::vector<std::vector<ResourceName>> names;          // per type
  std::vector<std::vector<std::vector<size_t>>> leaves;  // per type, per name: item indices
  for (size_t i = 0; i < items_.size(); ++i) {
    const size_t t = IndexOf(types, items_[i].Type);
    // IndexOf may just have added a type, so the parallel lists grow with it before t is used as
    // their index.
    names.resize(types.size());
    leaves.resize(types.size());
    const size_t n = IndexOf(names[t], items_[i].Name);
    leaves[t].resize(names[t].size());
    // Resources that agree in type, name and language are not merged: each keeps an entry of its
    // own.
    leaves[t][n].push_back(i);
  }

  // Offsets from the root table: tables, data entries, name strings, then the data.
  size_t next = TableSize(types.size());
  std::vector<size_t> nameTables, languageTables;
  for (const auto& typeNames : names) {
    nameTables.push_back(next);
    next += TableSize(typeNames.size());
  }
  for (const auto& typeLeaves : leaves) {
    for (const auto& nameLeaves : typeLeaves) {
      // One flat list over all types and names; the writing loop below walks in the same order and
      // finds its place by nameIndex.
      languageTables.push_back(next);
      next += TableSize(nameLeaves.size());
    }
  }
  std::vector<size_t> dataEntries(items_.size());
  for (auto& entry : dataEntries) {
    entry = next;
    next += 16;
  }
  std::vector<size_t> strings;
  for (const auto& typeNames : names) {
    for (const auto& name : typeNames) {
      // Numbers get a place in the list too, though no space, to keep it in step with nameIndex.
      // "TMAINFORM" takes 2 + 18 = 20 bytes.
      strings.push_back(next);
      if (name.Named) next += 2 + 2 * name.Text.size();
    }
  }
  std::vector<size_t> data(items_.size());
  for (size_t i = 0; i < items_.size(); ++i) {
    // Each data block starts on a multiple of 4: after an end at 0x95 the next begins at 0x98.
    next = AlignUp(next, 4);
    data[i] = next;
    next += items_[i].Data.size();
  }
  const size_t contentSize = next;

  BuiltProgram p;
  // Filled with zeros, so header fields, table fields and padding not written below read as zero.
  p.Bytes.assign(RawDataStart + AlignUp(contentSize, 0x200), 0);
  const bool plus = kind_ == PeKind::Pe32Plus;
  // The fixed part plus 16 directories of 8 bytes: 112 + 128 or 96 + 128.
  const auto optionalSize = static_cast<uint16_t>(plus ? 240 : 224);
  p.Bytes[0] = 'M';
  p.Bytes[1] = 'Z';
  p.Put32(0x3C, NewHeader);
  p.Bytes[NewHeader] = 'P';
  p.Bytes[NewHeader + 1] = 'E';
  p.FileHeader = NewHeader + 4;
  p.Put16(p.FileHeader, plus ? 0x8664 : 0x14C);
  p.Put16(p.FileHeader + 2, 1);  // sections
  p.Put16(p.FileHeader + 16, optionalSize);
  p.Put16(p.FileHeader + 18, plus ? 0x22 : 0x102);
  p.OptionalHeader = p.FileHeader + 20;
  p.Put16(p.OptionalHeader, plus ? 0x20B : 0x10B);
  p.Put32(p.OptionalHeader + 32, 0x1000);  // section alignment
  p.Put32(p.OptionalHeader + 36, 0x200);   // file alignment
  // The image size covers the headers' page and the section in whole pages: contents of 0x1234
  // bytes give 0x1000 + 0x2000 = 0x3000.
  p.Put32(p.OptionalHeader + 56,
          static_cast<uint32_t>(SectionAddress + AlignUp(contentSize, 0x1000)));
  p.Put32(p.OptionalHeader + 60, RawDataStart);
  p.Put16(p.OptionalHeader + 68, 2);  // a window program
  const size_t directories = p.OptionalHeader + (plus ? 112 : 96);
  p.Put32(directories - 4, 16);
  p.ResourceDataDirectory = directories + 2 * 8;
  p.ResourceAddress = SectionAddress;
  // Without resources the directory stays zero, although the section still holds an empty root
  // table.
  if (!items_.empty()) {
    p.Put32(p.ResourceDataDirectory, SectionAddress);
    p.Put32(p.ResourceDataDirectory + 4, static_cast<uint32_t>(contentSize));
  }
  p.SectionTable = p.OptionalHeader + optionalSize;
  std::copy_n(".rsrc", 5, p.Bytes.begin() + static_cast<std::ptrdiff_t>(p.SectionTable));
  p.Put32(p.SectionTable + 8, static_cast<uint32_t>(contentSize));
  p.Put32(p.SectionTable + 12, SectionAddress);
  p.Put32(p.SectionTable + 16, static_cast<uint32_t>(AlignUp(contentSize, 0x200)));
  p.Put32(p.SectionTable + 20, RawDataStart);
  p.Put32(p.SectionTable + 36, 0x40000040);  // initialised data, readable
  p.ResourceSection = RawDataStart;

  // Takes an offset from the root table but returns the file position of the first entry, which is
  // what the entry helper expects.
  auto table = [&p](size_t at, size_t entries) {
    p.Put16(RawDataStart + at + 14, static_cast<uint16_t>(entries));  // counted as number ids
    return RawDataStart + at + 16;
  };
  auto entry = [&p](size_t at, uint32_t name, uint32_t target) {
    p.Put32(at, name);
    p.Put32(at + 4, target);
  };
  p.Resources.resize(items_.size());
  const size_t rootEntries = table(0, types.size());
  size_t nameIndex = 0;
  for (size_t t = 0; t < types.size(); ++t) {
    p.TypeEntries.push_back(rootEntries + 8 * t);
    entry(rootEntries + 8 * t, types[t], HighBit | static_cast<uint32_t>(nameTables[t]));
    p.NameTables.push_back(RawDataStart + nameTables[t]);
    const size_t nameEntries = table(nameTables[t], names[t].size());
    for (size_t n = 0; n < names[t].size(); ++n, ++nameIndex) {
      uint32_t nameField = 0;
      // Stands for a number until a string's position replaces it below.
      p.NameStrings.push_back(0);
      if (const ResourceName& name = names[t][n]; name.Named) {
        const size_t at = RawDataStart + strings[nameIndex];
        p.Put16(at, static_cast<uint16_t>(name.Text.size()));
        // Each byte becomes one 16-bit unit; the unsigned cast keeps E4 as 00E4 where a signed
        // char would give FFE4.
        for (size_t c = 0; c < name.Text.size(); ++c)
          p.Put16(at + 2 + 2 * c, static_cast<uint8_t>(name.Text[c]));
        nameField = HighBit | static_cast<uint32_t>(strings[nameIndex]);
        p.NameStrings.back() = at;
      } else {
        nameField = names[t][n].Number;
      }
      p.NameEntries.push_back(nameEntries + 8 * n);
      entry(nameEntries + 8 * n, nameField,
            HighBit | static_cast<uint32_t>(languageTables[nameIndex]));
      p.LanguageTables.push_back(RawDataStart + languageTables[nameIndex]);
      const size_t languageEntries = table(languageTables[nameIndex], leaves[t][n].size());
      for (size_t l = 0; l < leaves[t][n].size(); ++l) {
        const size_t i = leaves[t][n][l];
        const size_t at = languageEntries + 8 * l;
        // Without the high bit, the target is a data entry and the tree ends here.
        entry(at, items_[i].Language, static_cast<uint32_t>(dataEntries[i]));
        // Indexed by the item, so the positions come out in the order added although the tree is
        // walked by type and name.
        BuiltProgram::Placed& placed = p.Resources[i];
        placed = {at, RawDataStart + dataEntries[i], RawDataStart + data[i]};
        // Unlike the tables' offsets, this field is a virtual address: data at offset 0x98 is
        // entered as 0x1098.
        p.Put32(placed.DataEntry, p.Address(placed.Data));
        p.Put32(placed.DataEntry + 4, static_cast<uint32_t>(items_[i].Data.size()));
        std::copy(items_[i].Data.begin(), items_[i].Data.end(),
                  p.Bytes.begin() + static_cast<std::ptrdiff_t>(placed.Data));
      }
    }
  }
  return p;
}

}  // namespace quillon::test
