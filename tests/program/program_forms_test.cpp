// The form resources of programs, read from files made by the program builder, sound and
// spoiled one field at a time.
#include "convert/program/program_forms.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "convert/form_text.h"
#include "convert/reader.h"
#include "tests/support/form_builder.h"
#include "tests/support/program_builder.h"

namespace quillon::program {
namespace {

using test::BuiltProgram;
using test::Form;
using test::PeKind;
using test::Program;

// Builds small programs in memory, reads their form resources back with ReadProgramForms, and
// checks the list, the roots and the converted text. MainForm and Dialog supply the streams, which
// serve both as resource data and as the expected bytes. The failure tests take a sound program
// and overwrite single fields at the offsets that BuiltProgram records. Damage to headers or
// directory tables makes the whole read throw, which FailureOf turns into a message. Damage to one
// resource's entry or data is instead kept in that resource's Defect and raised by ReadFormRoot.
std::vector<uint8_t> MainForm() {
  return Form()
      .Signature()
      .Object("TMainForm", "MainForm")
      .Prop("Left")
      .Int(60)
      .End()
      .End()
      .Stream();
}
// Differs from MainForm in prefix, class, object name and property, so a test that mixes up two
// resources fails on root, bytes and text alike. The first End closes the property list, the
// second the list of child objects.
std::vector<uint8_t> Dialog() {
  return Form()
      .Signature()
      .Prefix(hfInherited)
      .Object("TAboutBox", "AboutBox")
      .Prop("Caption")
      .String("About")
      .End()
      .End()
      .Stream();
}

std::string TextOf(const FormResource& form) {
  TMemoryStream output;
  FormResourceToText(form, output);
  return {output.Bytes().begin(), output.Bytes().end()};
}

// The message of the EInvalidProgram that reading raises; empty when reading succeeds.
std::string FailureOf(const std::vector<uint8_t>& file) {
  // Only EInvalidProgram becomes a message. An unrelated exception escapes and fails the calling
  // test, so it cannot pass for an expected failure.
  try {
    ReadProgramForms(file);
  } catch (const EInvalidProgram& error) {
    return error.Message();
  }
  return "";
}

// Runs each TEST_P once per header layout. The PE32+ optional header has wider fields, so its data
// directories start 16 bytes later than in PE32.
class BothKinds : public testing::TestWithParam<PeKind> {};
INSTANTIATE_TEST_SUITE_P(Pe, BothKinds, testing::Values(PeKind::Pe32, PeKind::Pe32Plus));

// Only RCDATA resources that begin with "TPF0" are forms; they come in directory order,
// which here is not sorted, so the order cannot come from anywhere but the directory.
TEST_P(BothKinds, ListsFormResourcesInDirectoryOrder) {
  // Two decoys must be left out: NOTAFORM is RCDATA but its fourth byte is 1 instead of 0, and the
  // type 16 resource holds a real form stream under the wrong type. Language 0x409 is added before
  // 0x407 so that sorting by language would show.
  const BuiltProgram program = Program(GetParam())
                                   .Rcdata("TMAINFORM", 0x409, MainForm())
                                   .Rcdata("NOTAFORM", 0, {'T', 'P', 'F', '1', 0})
                                   .Resource(16, 1, 0x409, MainForm())
                                   .Rcdata("TMAINFORM", 0x407, Dialog())
                                   .Rcdata(7, 0, Dialog())
                                   .Build();
  ASSERT_TRUE(IsProgram(program.Bytes));
  const std::vector<FormResource> forms = ReadProgramForms(program.Bytes);
  // Has to be an ASSERT: the loop and the text checks below index into both lists and would run
  // past the end if the count were wrong.
  ASSERT_EQ(forms.size(), 3u);
  struct Expected {
    std::string Name;
    uint16_t Language;
    std::vector<uint8_t> Stream;
    FormRoot Root;
  };
  // A resource identified by number is listed with a # before it, so id 7 becomes "#7". The two
  // TMAINFORM entries share a name and differ only in language and data.
  const Expected expected[] = {{"TMAINFORM", 0x409, MainForm(), {"TMainForm", "MainForm"}},
                               {"TMAINFORM", 0x407, Dialog(), {"TAboutBox", "AboutBox"}},
                               {"#7", 0, Dialog(), {"TAboutBox", "AboutBox"}}};
  for (size_t i = 0; i < forms.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(forms[i].Name, expected[i].Name);
    EXPECT_EQ(forms[i].Language, expected[i].Language);
    EXPECT_EQ(forms[i].Size, expected[i].Stream.size());
    EXPECT_TRUE(forms[i].Defect.empty());
    EXPECT_EQ(std::vector<uint8_t>(forms[i].Data.begin(), forms[i].Data.end()), expected[i].Stream);
    const FormRoot root = ReadFormRoot(forms[i]);
    EXPECT_EQ(root.ClassName, expected[i].Root.ClassName);
    EXPECT_EQ(root.ObjectName, expected[i].Root.ObjectName);
  }
  EXPECT_EQ(TextOf(forms[0]), test::Lines({"object MainForm: TMainForm", "  Left = 60", "end"}));
  EXPECT_EQ(TextOf(forms[2]),
            test::Lines({"inherited AboutBox: TAboutBox", "  Caption = 'About'", "end"}));
}

TEST(ProgramForms, ProgramsWithoutResourcesHaveNoForms) {
  EXPECT_TRUE(ReadProgramForms(Program().Build().Bytes).empty());
  // A header that counts only two data directories declares no resource directory.
  BuiltProgram program = Program(PeKind::Pe32).Rcdata("TMAINFORM", 0, MainForm()).Build();
  // In PE32 the count of data directories lies 92 bytes into the optional header; PE32+ has it at
  // 108, hence the explicit kind above. The resource directory has index 2, so a count of 2 covers
  // indexes 0 and 1 and leaves it out, though its bytes are still there.
  program.Put32(program.OptionalHeader + 92, 2);
  EXPECT_TRUE(ReadProgramForms(program.Bytes).empty());
}

// The declared size of the directory bounds nothing that the section's bytes do not.
TEST(ProgramForms, DirectorySizeTooSmallIsReadToTheSectionEnd) {
  BuiltProgram program = Program().Rcdata("TMAINFORM", 0, MainForm()).Build();
  // A data directory holds an address, then a size at +4. Sixteen bytes cover just the fixed
  // header of the root table, so even its first entry lies past the declared size and is still
  // found.
  program.Put32(program.ResourceDataDirectory + 4, 16);
  ASSERT_EQ(ReadProgramForms(program.Bytes).size(), 1u);
  EXPECT_EQ(ReadProgramForms(program.Bytes)[0].Name, "TMAINFORM");
}

TEST(ProgramForms, NamesAreReadAsUtf16) {
  BuiltProgram program = Program().Rcdata("TXY", 0, MainForm()).Build();
  // A name string starts with a 16-bit count of its units, so the text begins 2 bytes in. TXY
  // gives three units to overwrite without touching the count.
  const size_t units = program.NameStrings[0] + 2;
  program.Put16(units, 0x00E9);      // é
  program.Put16(units + 2, 0xD83D);  // a surrogate pair
  // The pair D83D DE00 joins to U+1F600: 0x10000 + 0x3D * 0x400 + 0x200. In UTF-8 that is the four
  // bytes F0 9F 98 80, which follow C3 A9 for the first unit.
  program.Put16(units + 4, 0xDE00);
  ASSERT_EQ(ReadProgramForms(program.Bytes).size(), 1u);
  EXPECT_EQ(ReadProgramForms(program.Bytes)[0].Name, "\xC3\xA9\xF0\x9F\x98\x80");
  program.Put16(units, 0xDC00);  // lone surrogates have no UTF-8 form
  // This replaces the high half of the pair, while the third unit still holds DE00 from before.
  // The name is now DC00, A, DE00, and each lone surrogate becomes U+FFFD, the bytes EF BF BD.
  program.Put16(units + 2, 'A');
  EXPECT_EQ(ReadProgramForms(program.Bytes)[0].Name,
            "\xEF\xBF\xBD"
            "A\xEF\xBF\xBD");
}

// Files that are no program, whatever else they are, are told apart from spoiled programs.
TEST(ProgramForms, FilesThatAreNoProgram) {
  // The offset of the PE signature is stored at 0x3C. Left at zero, it points back at the MZ
  // bytes, which are not "PE\0\0".
  std::vector<uint8_t> shortHeader(64, 0);
  shortHeader[0] = 'M';
  shortHeader[1] = 'Z';
  std::vector<uint8_t> offsetPastEnd = shortHeader;
  offsetPastEnd[0x3C] = 62;  // "PE\0\0" would end past the 64 bytes
  std::vector<uint8_t> noSignature = Program().Build().Bytes;
  // Byte 0x41 is the E of the signature, which rests on the builder placing "PE\0\0" at 0x40. If
  // the builder moves it, this index must move too.
  noSignature[0x41] = 'X';
  const std::string text = "object Form1: TForm1\r\nend\r\n";
  const std::vector<std::vector<uint8_t>> files = {
      {},
      {'M', 'Z'},
      shortHeader,
      offsetPastEnd,
      noSignature,
      Form().Signature().Object("TForm1", "Form1").End().End().Resource(),
      std::vector<uint8_t>(text.begin(), text.end())};
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(IsProgram(files[i]));
    // A try block instead of EXPECT_THROW, because the message matters as well as the type.
    // ADD_FAILURE catches the case where nothing is thrown.
    try {
      ReadProgramForms(files[i]);
      ADD_FAILURE() << "read as a program";
    } catch (const EInvalidImage& error) {
      EXPECT_EQ(error.Message(), messages::NotAProgram);
    }
  }
}

// One field spoiled at a time; each spoils the file as a whole with its own message.
TEST(ProgramForms, SpoiledHeadersAndDirectories) {
  // Both resources share one name, so there is one name entry leading to a language table with two
  // entries. Resources[1] is the 0x407 one; the loop and depth cases spoil its entry and leave the
  // first intact.
  const BuiltProgram sound =
      Program().Rcdata("TMAINFORM", 0x409, MainForm()).Rcdata("TMAINFORM", 0x407, Dialog()).Build();
  // These are offsets into the file. Entries in the directory count from the start of the
  // directory instead, so a table offset goes through DirectoryOffset before it is written into an
  // entry.
  const size_t namesTable = sound.NameTables[0];
  const size_t languageTable = sound.LanguageTables[0];
  struct Case {
    const char* What;
    std::function<void(BuiltProgram&)> Spoil;
    std::string_view Message;
  };
  // The numbers added are field offsets of the PE format. In the file header, +2 is the section
  // count and +16 the optional header's size; in a section header, +12 is the address and +20 the
  // file position of the raw data; in a resource table, +12 counts the named entries. A directory
  // entry has its name or id at +0 and its target at +4, where the high bit means another table
  // and a clear high bit means a data entry.
  const Case cases[] = {
      {"cut inside the file header", [](BuiltProgram& p) { p.Bytes.resize(p.FileHeader + 10); },
       messages::ProgramHeadersTruncated},
      {"cut inside the optional header",
       [](BuiltProgram& p) { p.Bytes.resize(p.OptionalHeader + 100); },
       messages::ProgramHeadersTruncated},
      {"optional header larger than the file",
       [](BuiltProgram& p) { p.Put16(p.FileHeader + 16, 0xFFFF); },
       messages::ProgramHeadersTruncated},
      {"cut inside the section table", [](BuiltProgram& p) { p.Bytes.resize(p.SectionTable + 20); },
       messages::SectionTableTruncated},
      {"section table beyond the file", [](BuiltProgram& p) { p.Put16(p.FileHeader + 2, 1000); },
       messages::SectionTableTruncated},
      {"ROM image magic", [](BuiltProgram& p) { p.Put16(p.OptionalHeader, 0x107); },
       messages::UnknownProgramKind},
      {"optional header without its magic", [](BuiltProgram& p) { p.Put16(p.FileHeader + 16, 1); },
       messages::UnknownProgramKind},
      {"directory larger than its section",
       [](BuiltProgram& p) { p.Put32(p.ResourceDataDirectory + 4, 0x10000); },
       messages::ResourceDirectoryOutsideSection},
      {"directory below every section",
       [](BuiltProgram& p) { p.Put32(p.ResourceDataDirectory, 0x10); },
       messages::ResourceDirectoryOutsideSection},
      {"directory at the top of the address space",
       [](BuiltProgram& p) {
         // The section moves up along with the directory, so the directory's start does lie inside
         // it. Only its end is wrong: 0xFFFFFFF0 + 0x100 is 0xF0 in 32 bits, and a check that let
         // the sum wrap would take the end for a small, valid address.
         p.Put32(p.SectionTable + 12, 0xFFFFF000);
         p.Put32(p.ResourceDataDirectory, 0xFFFFFFF0);
         p.Put32(p.ResourceDataDirectory + 4, 0x100);
       },
       messages::ResourceDirectoryOutsideSection},
      {"section's raw data beyond the file",
       [](BuiltProgram& p) { p.Put32(p.SectionTable + 20, 0x7FFFFFF0); },
       messages::ResourceDirectoryBeyondFile},
      {"name table outside the directory",
       [](BuiltProgram& p) { p.Put32(p.TypeEntries[0] + 4, 0xFFFFFFF0); },
       messages::ResourceTableOutside},
      {"name table counting more entries than the directory holds",
       [namesTable](BuiltProgram& p) { p.Put16(namesTable + 12, 0xFFFF); },
       messages::ResourceTableOutside},
      {"name string outside the directory",
       [](BuiltProgram& p) { p.Put32(p.NameEntries[0], 0xFFFFFFF0); },
       messages::ResourceNameOutside},
      {"name string longer than the directory",
       [](BuiltProgram& p) { p.Put16(p.NameStrings[0], 0xFFFF); }, messages::ResourceNameOutside},
      {"type pointing back at the root",
       [](BuiltProgram& p) { p.Put32(p.TypeEntries[0] + 4, 0x80000000); },
       messages::ResourceDirectoryLoop},
      {"name pointing back at the root",
       [](BuiltProgram& p) { p.Put32(p.NameEntries[0] + 4, 0x80000000); },
       messages::ResourceDirectoryLoop},
      {"name pointing back at its own table",
       [namesTable](BuiltProgram& p) {
         // The entry should lead down to a language table but leads to the name table that holds
         // it. Following it would come back to the same entry again and again.
         p.Put32(p.NameEntries[0] + 4, 0x80000000 | p.DirectoryOffset(namesTable));
       },
       messages::ResourceDirectoryLoop},
      {"language pointing back at its own table",
       [languageTable](BuiltProgram& p) {
         p.Put32(p.Resources[1].LanguageEntry + 4, 0x80000000 | p.DirectoryOffset(languageTable));
       },
       messages::ResourceDirectoryLoop},
      {"language with a table beneath it",
       [](BuiltProgram& p) {
         // The high bit turns the entry into a link to a fourth level, below type, name and
         // language. It points at a data entry, not at a table already on the path, so the depth
         // rule has to stop it and not the loop check.
         p.Put32(p.Resources[1].LanguageEntry + 4,
                 0x80000000 | p.DirectoryOffset(p.Resources[0].DataEntry));
       },
       messages::ResourceDirectoryTooDeep},
      {"type with a data entry instead of a table",
       [](BuiltProgram& p) {
         // With the high bit clear, the type entry claims to lead straight to data, although a
         // table of names must come next.
         p.Put32(p.TypeEntries[0] + 4, p.DirectoryOffset(p.Resources[0].DataEntry));
       },
       messages::ResourceWithoutDirectory},
  };
  // The control: if the unspoiled program failed too, the messages below would prove nothing about
  // the single field each case changes.
  ASSERT_EQ(FailureOf(sound.Bytes), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Each case gets a fresh copy, so damage does not add up. Offsets captured from the sound
    // program stay valid in the copy.
    BuiltProgram spoiled = sound;
    c.Spoil(spoiled);
    // Even the file cut 10 bytes into its file header counts as a program, so IsProgram must not
    // ask for more than the signature. That is what separates these messages from NotAProgram.
    EXPECT_TRUE(IsProgram(spoiled.Bytes));
    EXPECT_EQ(FailureOf(spoiled.Bytes), c.Message);
  }
}

// Tables that share their subtables can ask for more visits than the file has entries; the
// walk stops at its bound, while as many real resources are read without complaint.
TEST(ProgramForms, EntriesVisitedAreBounded) {
  // Language 0 to 299 under the name A gives 300 resources, and ids 1 to 299 give one each, 599 in
  // all. This first read shows that the bound leaves room for a large honest directory.
  Program builder;
  for (uint16_t language = 0; language < 300; ++language) builder.Rcdata("A", language, MainForm());
  for (uint16_t id = 1; id < 300; ++id) builder.Rcdata(id, 0, MainForm());
  BuiltProgram program = builder.Build();
  EXPECT_EQ(ReadProgramForms(program.Bytes).size(), 599u);
  // Sends the name entries to the one table of 300 languages. No table is its own ancestor, so the
  // loop check stays quiet, yet 300 names times 300 languages would be 90,000 visits in a file
  // with about 900 entries.
  for (const size_t name : program.NameEntries)
    program.Put32(name + 4, 0x80000000 | program.DirectoryOffset(program.LanguageTables[0]));
  EXPECT_EQ(FailureOf(program.Bytes), messages::TooManyResourceEntries);
}

// A resource whose own entry or data cannot be read is listed with the reason, and only it:
// the resources around it are read and converted.
TEST(ProgramForms, SpoiledDataEntryFailsThatResourceAlone) {
  // The spoiled resource sits in the middle, so the checks show that reading goes on after a
  // defect as well as before it.
  const BuiltProgram sound = Program()
                                 .Rcdata("FIRST", 0, MainForm())
                                 .Rcdata("SECOND", 0, Dialog())
                                 .Rcdata("THIRD", 0, MainForm())
                                 .Build();
  // A data entry starts with the address of the data, followed by its size at +4. The language
  // entry is the directory entry that leads to it.
  const size_t entry = sound.Resources[1].DataEntry;
  const size_t language = sound.Resources[1].LanguageEntry;
  struct Case {
    const char* What;
    std::function<void(BuiltProgram&)> Spoil;
    std::string_view Defect;
  };
  const Case cases[] = {
      {"size past the end of the section",
       [entry](BuiltProgram& p) { p.Put32(entry + 4, 0x10000); },
       messages::ResourceDataOutsideSection},
      {"address below every section", [entry](BuiltProgram& p) { p.Put32(entry, 0x10); },
       messages::ResourceDataOutsideSection},
      {"address and size wrapping past 2^32",
       [entry](BuiltProgram& p) {
         p.Put32(entry, 0xFFFFFFF0);
         p.Put32(entry + 4, 0x100);
       },
       messages::ResourceDataOutsideSection},
      {"data entry outside the directory",
       [language](BuiltProgram& p) { p.Put32(language + 4, 0x7FFFFFF0); },
       messages::ResourceEntryOutside},
      {"language given as a name", [language](BuiltProgram& p) { p.Put32(language, 0x80000000); },
       messages::ResourceLanguageNamed},
      {"data in the section but not in the file",
       [entry](BuiltProgram& p) {
         // Raises both the section's size in memory (+8) and its raw size (+16) to 0x10000. An
         // address 0x8000 past the resources is then inside the section by its header, while the
         // file ends before it; without this the case would give ResourceDataOutsideSection.
         p.Put32(p.SectionTable + 8, 0x10000);
         p.Put32(p.SectionTable + 16, 0x10000);
         p.Put32(entry, p.ResourceAddress + 0x8000);
       },
       messages::ResourceDataBeyondFile},
      {"an entry pointing into another resource's data, read as a data entry",
       [language](BuiltProgram& p) {
         // The target lies inside the section, so the entry itself can be read. Its address field
         // is then the first four bytes of the MainForm stream, "TPF0", or 0x30465054 in
         // little-endian order, which no section covers.
         p.Put32(language + 4, p.DirectoryOffset(p.Resources[0].Data));
       },
       messages::ResourceDataOutsideSection},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    BuiltProgram spoiled = sound;
    c.Spoil(spoiled);
    const std::vector<FormResource> forms = ReadProgramForms(spoiled.Bytes);
    // The count stays at three: a defective resource keeps its place in the list, with empty Data
    // and the reason in Defect.
    ASSERT_EQ(forms.size(), 3u);
    EXPECT_EQ(forms[1].Name, "SECOND");
    EXPECT_EQ(forms[1].Defect, c.Defect);
    EXPECT_TRUE(forms[1].Data.empty());
    // ReadFormRoot must refuse a defective resource with the stored reason, not treat its empty
    // Data as a short stream.
    try {
      ReadFormRoot(forms[1]);
      ADD_FAILURE() << "a defective resource was read";
    } catch (const EInvalidProgram& error) {
      EXPECT_EQ(error.Message(), c.Defect);
    }
    for (const size_t i : {0u, 2u}) {
      EXPECT_TRUE(forms[i].Defect.empty());
      EXPECT_EQ(TextOf(forms[i]), test::ConvertStream(MainForm()).Text);
    }
  }
}

// Data that overlaps another resource's is read where it lies: both are forms of their own.
// Data that cannot all be read but whose first bytes are readable and no signature is no form.
TEST(ProgramForms, DataSharedOrUnreadableBeyondItsStart) {
  BuiltProgram program =
      Program().Rcdata("FIRST", 0, MainForm()).Rcdata("SECOND", 0, {'n', 'o', 'n', 'e'}).Build();
  // Data entries hold addresses, not file offsets, so Address converts the position of the first
  // resource's bytes. The size must be changed too, since the old one covers only the four bytes
  // of "none".
  program.Put32(program.Resources[1].DataEntry, program.Address(program.Resources[0].Data));
  program.Put32(program.Resources[1].DataEntry + 4, static_cast<uint32_t>(MainForm().size()));
  std::vector<FormResource> forms = ReadProgramForms(program.Bytes);
  ASSERT_EQ(forms.size(), 2u);
  // Compares pointers, not contents: neither form has a copy of its own, both refer to the same
  // bytes.
  EXPECT_EQ(forms[1].Data.data(), forms[0].Data.data());
  EXPECT_EQ(TextOf(forms[1]), TextOf(forms[0]));

  // Points the entry back at "none" but with a size far past the section. The four readable bytes
  // already rule out a form, so the resource is dropped, whereas SECOND in the test above starts
  // with the signature and is listed with a defect.
  program.Put32(program.Resources[1].DataEntry, program.Address(program.Resources[1].Data));
  program.Put32(program.Resources[1].DataEntry + 4, 0x10000);
  forms = ReadProgramForms(program.Bytes);
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0].Name, "FIRST");
}

// The signature makes a resource a form; what follows it is checked when it is read.
TEST(ProgramForms, RootsOfShortOrOddStreams) {
  // The child position 3 stands between the signature and the class name, so the root reader has
  // to get past it to find TFrame1.
  const std::vector<uint8_t> withChildPosition =
      Form().Signature().Prefix(hfInline, 3).Object("TFrame1", "").End().End().Stream();
  const BuiltProgram program = Program()
                                   .Rcdata("SIGNATURE", 0, {'T', 'P', 'F', '0'})
                                   .Rcdata("FRAME", 0, withChildPosition)
                                   .Build();
  const std::vector<FormResource> forms = ReadProgramForms(program.Bytes);
  ASSERT_EQ(forms.size(), 2u);
  // Four bytes are enough to be listed, but the stream ends where the root object should start.
  // The error is therefore the stream reader's EReadError and not an EInvalidProgram.
  try {
    ReadFormRoot(forms[0]);
    ADD_FAILURE() << "a stream of its signature alone was read";
  } catch (const EReadError& error) {
    EXPECT_EQ(error.Message(), messages::StreamReadError);
  }
  const FormRoot root = ReadFormRoot(forms[1]);
  EXPECT_EQ(root.ClassName, "TFrame1");
  EXPECT_EQ(root.ObjectName, "");
}

}  // namespace
}  // namespace quillon::program
