// A readable builder of PE32 and PE32+ program files for tests:
//   Program(PeKind::Pe32Plus).Rcdata("TMAINFORM", 0x409, stream).Rcdata(7, 0, other).Build()
// One section, ".rsrc", holds the resource directory and the data. Types, names and languages
// appear in the directory in the order they are first added. The built file tells where its
// structures lie, so a test spoils one field by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillon::test {

enum class PeKind { Pe32, Pe32Plus };
// A resource's name, or the number of a resource known by number.
struct ResourceName {
  ResourceName(const char* text) : Named(true), Text(text) {}
  ResourceName(uint16_t number) : Number(number) {}
  bool operator==(const ResourceName&) const = default;
  bool Named = false;
  std::string Text;
  uint16_t Number = 0;
};

struct BuiltProgram {
  // Where a resource's structures lie: file offsets.
  struct Placed {
    size_t LanguageEntry;  // its entry in the language table
    size_t DataEntry;
    size_t Data;
  };

  std::vector<uint8_t> Bytes;
  size_t FileHeader;                // the 20 bytes after "PE\0\0"
  size_t OptionalHeader;            // its magic
  size_t ResourceDataDirectory;     // address and size of the resource directory
  size_t SectionTable;              // the ".rsrc" section's header
  size_t ResourceSection;           // where its raw data begins: the root table
  uint32_t ResourceAddress;         // its virtual address
  std::vector<size_t> TypeEntries;  // in the root table, in the order added
  std::vector<size_t> NameTables;   // one per type
  std::vector<size_t> NameEntries;  // one per distinct name, over all types
  std::vector<size_t> NameStrings;  // one per distinct name: its length and units; 0 for a number
  std::vector<size_t> LanguageTables;  // one per distinct name
  std::vector<Placed> Resources;       // in the order added

  void Put16(size_t at, uint16_t value);
  void Put32(size_t at, uint32_t value);
  // The offset of a file position from the root table, as directory entries count it.
  uint32_t DirectoryOffset(size_t at) const;
  // The virtual address of a file position inside the resource section.
  uint32_t Address(size_t at) const;
};

class Program {
 public:
  explicit Program(PeKind kind = PeKind::Pe32Plus) : kind_(kind) {}

  Program& Resource(uint16_t type, ResourceName name, uint16_t language, std::vector<uint8_t> data);
  Program& Rcdata(ResourceName name, uint16_t language, std::vector<uint8_t> data) {
    return Resource(RcdataType, std::move(name), language, std::move(data));
  }
  BuiltProgram Build() const;

  static constexpr uint16_t RcdataType = 10;

 private:
  struct Item {
    uint16_t Type;
    ResourceName Name;
    uint16_t Language;
    std::vector<uint8_t> Data;
  };
  PeKind kind_;
  std::vector<Item> items_;
};

}  // namespace quillon::test
