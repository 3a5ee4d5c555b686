// WQuillon.exe, the window program built for 32-bit Windows, carries its main form as the
// resource TMAINFORM: the reader finds it, and its text is that of the form file it is made of.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/program/program_forms.h"
#include "tests/program/example_files.h"

namespace quillon::program {
namespace {

TEST(WQuillonForms, CarriesTheMainForm) {
  const std::vector<uint8_t> file = test::FileBytes(QUILLON_WIN32_WQUILLON);
  ASSERT_TRUE(IsProgram(file)) << QUILLON_WIN32_WQUILLON;
  const std::vector<FormResource> forms = ReadProgramForms(file);
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0].Name, "TMAINFORM");
  EXPECT_TRUE(forms[0].Defect.empty());
  const FormRoot root = ReadFormRoot(forms[0]);
  EXPECT_EQ(root.ClassName, "TMainForm");
  EXPECT_EQ(root.ObjectName, "MainForm");
  TMemoryStream text;
  FormResourceToText(forms[0], text);
  EXPECT_EQ(std::string(text.Bytes().begin(), text.Bytes().end()),
            test::ExampleText("main_form.dfm"));
}

}  // namespace
}  // namespace quillon::program
