// The file names of a program's forms: safe, unique where case does not count, and telling
// the languages of a shared name apart.
#include "quill/program_form_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon::quill {
namespace {

std::vector<std::string> ByResource(const std::vector<NamedForm>& forms) {
  return ProgramFormFileNames(forms, FormNaming::ByResource);
}

TEST(ProgramFormNames, AfterTheResourceOrTheRootObject) {
  const std::vector<NamedForm> forms = {
      {"TMAINFORM", 0x409, "MainForm"}, {"#7", 0, "AboutBox"}, {"TFRAME1", 0, ""}};
  EXPECT_EQ(ByResource(forms), (std::vector<std::string>{"TMAINFORM.dfm", "7.dfm", "TFRAME1.dfm"}));
  EXPECT_EQ(ProgramFormFileNames(forms, FormNaming::ByObject),
            (std::vector<std::string>{"MainForm.dfm", "AboutBox.dfm", "TFRAME1.dfm"}));
}

TEST(ProgramFormNames, SharedNamesTakeTheLanguageThenACounter) {
  const std::vector<NamedForm> forms = {{"TSAMPLE", 0x407, ""}, {"TSAMPLE", 0x409, ""},
                                        {"tsample", 0x409, ""}, {"TOTHER", 0, ""},
                                        {"#7", 0, ""},          {"7", 0, ""}};
  EXPECT_EQ(ByResource(forms),
            (std::vector<std::string>{"TSAMPLE.0407.dfm", "TSAMPLE.0409.dfm", "tsample.0409~2.dfm",
                                      "TOTHER.dfm", "7.0000.dfm", "7.0000~2.dfm"}));
}

// Names come from the file: nothing in them may leave the folder or name a device.
TEST(ProgramFormNames, UnsafeNamesAreMadeSafe) {
  const struct {
    std::string Name;
    std::string File;
  } cases[] = {
      {"../../etc/passwd", "_.._.._etc_passwd.dfm"},
      {"..", "__.dfm"},
      {".hidden", "_.hidden.dfm"},
      {"C:\\WINDOWS\\X", "C__WINDOWS_X.dfm"},
      {"A*B?C\"D<E>F|G", "A_B_C_D_E_F_G.dfm"},
      {std::string("TAB\tNUL\0", 8), "TAB_NUL_.dfm"},
      {"TRAILING. ", "TRAILING__.dfm"},
      {"con", "_con.dfm"},
      {"LPT1.txt", "_LPT1.txt.dfm"},
      {"CONSOLE", "CONSOLE.dfm"},
      {"", "_.dfm"},
      {"#", "_.dfm"},
      {"\xC3\xA9T\xC3\xA9", "\xC3\xA9T\xC3\xA9.dfm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ByResource({{c.Name, 0, ""}}), std::vector<std::string>{c.File});
  }
}

// Long names are cut to 200 bytes, never inside a UTF-8 sequence.
TEST(ProgramFormNames, LongNamesAreCutWhole) {
  const std::string ascii(300, 'A');
  EXPECT_EQ(ByResource({{ascii, 0, ""}})[0], std::string(200, 'A') + ".dfm");
  const std::string wide = std::string(199, 'A') + "\xC3\xA9" + "B";
  EXPECT_EQ(ByResource({{wide, 0, ""}})[0], std::string(199, 'A') + ".dfm");
  const std::string fits = std::string(198, 'A') + "\xC3\xA9" + "B";
  EXPECT_EQ(ByResource({{fits, 0, ""}})[0], std::string(198, 'A') + "\xC3\xA9.dfm");
}

}  // namespace
}  // namespace quillon::quill
