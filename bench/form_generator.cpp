/*
 * Builds binary form files in memory, with values drawn from a pseudo-random sequence that starts
 * from a fixed seed. GenerateForm opens a root object, picks one child writer by mix and calls it
 * with rising numbers until the stream reaches the target size, then closes the root and wraps the
 * result as a resource. The writers append to one shared Form and draw from one shared Random, so
 * an added, dropped or moved draw changes the values after it. A writer must close what it opens,
 * or the next child would land inside it. HostileForms builds its small files without random
 * numbers.
 */
#include "bench/form_generator.h"

#include <array>

#include "convert/reader.h"
#include "tests/support/form_builder.h"

namespace quillon::bench {

namespace {

using test::Form;

// A fixed sequence of pseudo-random numbers, so that every run measures the same bytes.
class Random {
 public:
  // An xorshift step: three shifts and xors give the next state, and bits 16 to 47 of it are the
  // result. A zero state would stay zero for good, so the seed must not be zero.
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<uint32_t>(state_ >> 16);
  }
  // Gives 0 to bound - 1. The bound must be positive: zero would divide by zero.
  int32_t Below(int32_t bound) {
    return static_cast<int32_t>(Next() % static_cast<uint32_t>(bound));
  }

 private:
  uint64_t state_ = 0x9E3779B97F4A7C15u;
};

std::string Numbered(std::string_view stem, int64_t number) {
  return std::string(stem) + std::to_string(number);
}

// The number picks the class and ends the name: 5 % 4 is 1, so control 5 is a TLabel named Label5,
// the T dropped. The first End closes the properties, the second the empty list of children.
void TypicalControl(Form& form, Random& random, int64_t number) {
  static constexpr std::array<std::string_view, 4> Classes = {"TButton", "TLabel", "TEdit",
                                                              "TCheckBox"};
  const std::string_view className = Classes[static_cast<size_t>(number % 4)];
  form.Object(className, Numbered(className.substr(1), number));
  form.Prop("Left").Int(random.Below(1000)).Prop("Top").Int(random.Below(700));
  form.Prop("Width").Int(75 + random.Below(300)).Prop("Height").Int(25);
  form.Prop("Caption").String(Numbered("&Caption ", number));
  form.Prop("Anchors").Set({"akLeft", "akTop", "akRight"});
  form.Prop("Font.Color").Ident("clWindowText").Prop("Font.Height").Int(-11);
  form.Prop("Font.Name").String("Tahoma").Prop("Font.Style").Set({"fsBold"});
  form.Prop("ParentFont").False().Prop("TabOrder").Int(number % 200);
  form.Prop("OnClick").Ident(Numbered("Control", number) + "Click");
  form.End().End();
}

void TypicalChild(Form& form, Random& random, int64_t number) {
  if (number % 20 != 0) return TypicalControl(form, random, number);
  // Every twentieth child is a panel holding a few controls.
  form.Object("TPanel", Numbered("Panel", number));
  form.Prop("Align").Ident("alTop").Prop("BevelOuter").Ident("bvNone").Prop("Height").Int(41);
  form.End();
  // Panel 20 holds controls 201 to 205, written between its two Ends because children follow the
  // properties.
  for (int i = 1; i <= 5; ++i) TypicalControl(form, random, number * 10 + i);
  form.End();
}

void BinaryChild(Form& form, Random& random, int64_t number) {
  // From 16384 to 65535 bytes, with one draw for each byte.
  std::vector<uint8_t> image(static_cast<size_t>(16384 + random.Below(49152)));
  for (auto& byte : image) byte = static_cast<uint8_t>(random.Next());
  form.Object("TImage", Numbered("Image", number));
  form.Prop("Left").Int(8).Prop("Top").Int(random.Below(700));
  form.Prop("Picture.Data").Binary(image);
  form.End().End();
}

std::string LineOfText(Random& random, int32_t length) {
  static constexpr std::string_view Words[] = {"the ",  "form ", "converter ", "writes ",
                                               "text ", "it's ", "quoted\t",   "line ",
                                               "and ",  "value "};
  std::string line;
  while (static_cast<int32_t>(line.size()) < length) line += Words[random.Below(10)];
  // The last word may run past the length, so the line is cut, if need be in mid-word.
  line.resize(static_cast<size_t>(length));
  return line;
}

void StringsChild(Form& form, Random& random, int64_t number) {
  form.Object("TMemo", Numbered("Memo", number));
  form.Prop("Hint").String(LineOfText(random, 200));
  form.Prop("Lines.Strings").List();
  for (int i = 0; i < 20; ++i) {
    const int32_t length = 10 + random.Below(i % 5 == 0 ? 1000 : 100);
    length > 255 ? form.LString(LineOfText(random, length))
                 : form.String(LineOfText(random, length));
  }
  form.End();
  form.Prop("Caption").WString(
      u"Gr\u00FC\u00DFe, \u4E16\u754C \u2014 caf\u00E9 au lait, it's fine");
  form.End().End();
}

Extended80 RandomExtended(Random& random) {
  Extended80 x;
  for (int i = 0; i < 8; ++i) x.Bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(random.Next());
  x.Bytes[7] |= 0x80;  // the integer bit of a normal number
  // Biased exponents 16363 to 16402, which give magnitudes from 2^-20 to just under 2^20.
  const uint32_t exponent = 16383 - 20 + static_cast<uint32_t>(random.Below(40));
  x.Bytes[8] = static_cast<uint8_t>(exponent);
  // The top byte shares the exponent's high seven bits with the sign in bit 7.
  x.Bytes[9] =
      static_cast<uint8_t>((exponent >> 8) | (static_cast<uint32_t>(random.Below(2)) << 7));
  return x;
}

void NumbersChild(Form& form, Random& random, int64_t number) {
  form.Object("TSeriesPoint", Numbered("Point", number));
  form.Prop("X").Extended(RandomExtended(random)).Prop("Y").Extended(RandomExtended(random));
  // 0x3F800000 is 1.0, and the addend stays within the 23 fraction bits, so the ratio is at least
  // 1 and below 2.
  form.Prop("Ratio").Single(0x3F800000u + static_cast<uint32_t>(random.Below(0x7FFFFF)));
  form.Prop("Price").Currency(static_cast<int64_t>(random.Next()) * 37);
  // The base is the double 32768.0; the shifted draw fills only fraction bits 20 to 51, so the
  // date stays below 65536 days.
  form.Prop("When").Date(0x40E0000000000000u + (static_cast<uint64_t>(random.Next()) << 20));
  form.Prop("Id").Int64((static_cast<int64_t>(random.Next()) << 31) + random.Next());
  form.End().End();
}

}  // namespace

std::string_view MixName(FormMix mix) {
  switch (mix) {
    case FormMix::Typical: return "typical";
    case FormMix::Binary: return "binary";
    case FormMix::Strings: return "strings";
    case FormMix::Numbers: return "numbers";
  }
  return "";
}

std::optional<FormMix> MixNamed(std::string_view name) {
  for (FormMix mix : AllMixes) {
    if (MixName(mix) == name) return mix;
  }
  return std::nullopt;
}

std::vector<uint8_t> GenerateForm(FormMix mix, int64_t targetBytes) {
  Random random;
  Form form;
  form.Signature().Object("TMainForm", "MainForm");
  form.Prop("Left").Int(192).Prop("Top").Int(107).Prop("Caption").String("Generated form");
  form.Prop("Color").Ident("clBtnFace").End();
  using ChildWriter = void (*)(Form&, Random&, int64_t);
  // In the order of FormMix.
  constexpr ChildWriter Writers[] = {TypicalChild, BinaryChild, StringsChild, NumbersChild};
  // The enumerator's value is the index, so a new mix needs its writer at the same place here.
  const ChildWriter writeChild = Writers[static_cast<size_t>(mix)];
  // The size is tested before each child, so the last one may overshoot, and a target of zero
  // gives a root without children.
  for (int64_t number = 1; static_cast<int64_t>(form.Stream().size()) < targetBytes; ++number) {
    writeChild(form, random, number);
  }
  return form.End().Resource("TMAINFORM");
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> HostileForms() {
  const std::string filler(4096, 'x');
  // Returns a Form by value, moved out of the temporary chain before that dies. It stops after a
  // property name, so each caller supplies the value.
  auto root = [] { return std::move(Form().Signature().Object("TForm1", "Form1").Prop("Data")); };
  std::vector<std::pair<std::string, std::vector<uint8_t>>> forms;
  forms.emplace_back("lstring_2gb",
                     root().Byte(svLString).Int32Raw(INT32_MAX).Raw(filler).Resource());
  // The length counts two-byte units: 0x3FFFFFFF of them claim 2,147,483,646 bytes, while 4096
  // follow.
  forms.emplace_back("wstring_2gb",
                     root().Byte(svWString).Int32Raw(0x3FFFFFFF).Raw(filler).Resource());
  forms.emplace_back("binary_2gb",
                     root().Byte(svBinary).Int32Raw(INT32_MAX).Raw(filler).Resource());
  // The length hides in a value that ExpectTag passes over: a collection item without its list tag.
  forms.emplace_back("skipped_2gb",
                     root().Collection().Byte(svBinary).Int32Raw(INT32_MAX).Raw(filler).Resource());
  forms.emplace_back("deepest_text", DeepestText(4096).Resource());
  return forms;
}

}  // namespace quillon::bench
