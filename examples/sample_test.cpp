// The bundled sample converts completely, every value kind in its text form.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/support/form_builder.h"
#include "tests/window/main_form_text.h"

namespace quillon {
namespace {

// A file that cannot be opened gives an empty vector and no error here; it shows only in the
// expectations of the calling test.
std::vector<uint8_t> ReadExample(const char* name) {
  std::ifstream file(std::string(QUILLON_EXAMPLES_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// The main form's text up to its children's end, then the sample's own children.
std::string SampleText() {
  std::string text = test::MainFormText();
  // Takes off the root's closing line, five bytes, so that the added children fall inside the
  // root; the last entry below puts it back. This relies on MainFormText ending in exactly that
  // line.
  text.erase(text.size() - std::string_view("end\r\n").size());
  // Follows ValueSamples and InlineFrame in make_examples.cpp line by line. Both long strings are
  // cut after 64 characters, the space before the closing quote included. The WideText literal is
  // split after \xDF because the e that follows is a hex digit and would be read as part of the
  // escape.
  return text + test::Lines({
                    "  object Samples: TValueSamples",
                    "    ShortText = 'It'#39's a string'",
                    "    LongText = ",
                    "      'A long string keeps a four-byte length; this one is long enough ' +",
                    "      'to be cut into lines.'",
                    "    WideText = 'Gr\xFC\xDF"
                    "e aus K\xF6ln '#9733",
                    "    Hint = ",
                    "      'A string of more than sixty-four characters starts on a line of ' +",
                    "      'its own.'",
                    "    Ratio = 1.5",
                    "    Angle = 2.5s",
                    "    Price = 123400c",
                    "    Started = 36495.5d",
                    "    FileSize = 5000000000",
                    "    Lines.Strings = (",
                    "      'first line'",
                    "      'second line'",
                    "      3)",
                    "    Options = [soAutoSize, soWordWrap]",
                    "    Columns = <",
                    "      item",
                    "        Caption = 'Name'",
                    "        Width = 120",
                    "      end",
                    "      item",
                    "        Caption = 'Size'",
                    "      end>",
                    "    Picture.Data = {",
                    "      0B30557A9FC4E90E33587DA2C7EC11365B80A5CAEF14395E83A8CDF2173C6186",
                    "      ABD0F51A3F6489AED3F81D42678CB1D6}",
                    "    PopupMenu = nil",
                    "    Value = Null",
                    "    AutoSize = True",
                    "    Visible = False",
                    "  end",
                    "  inline frPreview: TPreviewFrame [3]",
                    "    Left = 8",
                    "    Top = 168",
                    "    Width = 449",
                    "    Height = 57",
                    "    inherited lvItems: TListView",
                    "      Items = <",
                    "        item [0]",
                    "          Caption = 'first'",
                    "        end",
                    "        item [1]",
                    "          Caption = 'second'",
                    "        end>",
                    "    end",
                    "  end",
                    "end",
                });
}

TEST(Examples, MainFormConvertsToTheWindowsFormText) {
  const auto result = test::ConvertResource(ReadExample("main_form.dfm"));
  // Compared before the text, and without stopping the test, so a failed conversion shows its
  // message as well as the text difference.
  EXPECT_EQ(result.ErrorMessage, "");
  EXPECT_EQ(result.Text, test::MainFormText());
}

// The wide string's characters of one byte pass through the core's own ANSI conversion.
TEST(Examples, SampleConvertsCompletely) {
  // Reads the bundled file instead of building the form afresh, so a sample.dfm left behind by a
  // change to its generator fails here once the expected text has moved on.
  const auto result = test::ConvertResource(ReadExample("sample.dfm"));
  EXPECT_EQ(result.ErrorClass, "");
  EXPECT_EQ(result.Text, SampleText());
}

}  // namespace
}  // namespace quillon
