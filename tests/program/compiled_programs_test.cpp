// Programs built here by the MinGW-w64 compilers with the examples' streams as form
// resources: their forms are found in directory order and convert to the same text as the
// example files themselves.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "convert/form_text.h"
#include "convert/program/program_forms.h"
#include "tests/program/example_files.h"

namespace quillon::program {
namespace {

using test::ExampleText;
using test::FileBytes;

std::vector<std::string> CompiledPrograms() {
  std::vector<std::string> programs;
  const std::string_view list = QUILLON_COMPILED_PROGRAMS;
  for (size_t start = 0; start < list.size();) {
    const size_t end = std::min(list.find('|', start), list.size());
    programs.emplace_back(list.substr(start, end - start));
    start = end + 1;
  }
  return programs;
}

TEST(CompiledPrograms, FormsConvertAsTheirFormFiles) {
  const std::vector<std::string> programs = CompiledPrograms();
  if (programs.empty())
    GTEST_SKIP() << "no MinGW-w64 cross compiler (Debian g++-mingw-w64-x86-64): no test programs";
  // The resource compiler sorts each table: names before numbers, languages by number;
  // "NOTAFORM" is RCDATA too but no form, and the string table is of another type.
  struct Expected {
    std::string_view Name;
    uint16_t Language;
    std::string_view Example;
  };
  constexpr Expected expected[] = {{"TMAINFORM", 0x000, "main_form.dfm"},
                                   {"TSAMPLEFORM", 0x407, "sample.dfm"},
                                   {"TSAMPLEFORM", 0x409, "sample.dfm"},
                                   {"#7", 0x409, "main_form.dfm"}};
  for (const std::string& program : programs) {
    SCOPED_TRACE(program);
    const std::vector<uint8_t> file = FileBytes(program);
    ASSERT_TRUE(IsProgram(file));
    const std::vector<FormResource> forms = ReadProgramForms(file);
    ASSERT_EQ(forms.size(), std::size(expected));
    for (size_t i = 0; i < forms.size(); ++i) {
      SCOPED_TRACE(forms[i].Name);
      EXPECT_EQ(forms[i].Name, expected[i].Name);
      EXPECT_EQ(forms[i].Language, expected[i].Language);
      EXPECT_TRUE(forms[i].Defect.empty());
      // Both examples hold the root "object MainForm: TMainForm".
      const FormRoot root = ReadFormRoot(forms[i]);
      EXPECT_EQ(root.ClassName, "TMainForm");
      EXPECT_EQ(root.ObjectName, "MainForm");
      TMemoryStream text;
      FormResourceToText(forms[i], text);
      EXPECT_EQ(std::string(text.Bytes().begin(), text.Bytes().end()),
                ExampleText(std::string(expected[i].Example)));
    }
  }
}

}  // namespace
}  // namespace quillon::program
