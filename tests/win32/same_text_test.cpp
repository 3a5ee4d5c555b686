// Quillon.exe writes the same text as the core built for the host. The 32-bit build does its
// wide arithmetic in 32-bit pieces and finds string codes without SSE2, so forms full of
// pseudo-random numbers of every magnitude and strings of every byte check those paths on the
// target itself; the host's own tests pin what the text must be.
#include <gtest/gtest.h>

#include <random>

#include "tests/support/form_builder.h"
#include "tests/win32/quillon_scratch.h"

namespace quillon::test {
namespace {

constexpr int ValuesPerKind = 4000;

// A finite extended value: any significand with its integer bit, any exponent but the
// infinite one.
Extended80 AnyFiniteExtended(std::mt19937_64& random) {
  Extended80 x;
  const uint64_t significand = random() | (uint64_t{1} << 63);
  const auto exponent = static_cast<uint32_t>(1 + random() % 32766) | ((random() & 1) << 15);
  for (int i = 0; i < 8; ++i)
    x.Bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(significand >> (8 * i));
  x.Bytes[8] = static_cast<uint8_t>(exponent);
  x.Bytes[9] = static_cast<uint8_t>(exponent >> 8);
  return x;
}

// Bits of a single or double whose exponent field is not all ones: no NaN, which a signalling
// one would end the conversion.
template <typename Bits>
Bits AnyFinite(std::mt19937_64& random, Bits exponentMask) {
  Bits bits;
  do {
    bits = static_cast<Bits>(random());
  } while ((bits & exponentMask) == exponentMask);
  return bits;
}

std::vector<uint8_t> NumbersForm() {
  std::mt19937_64 random(20261222);
  Form form;
  form.Signature().Object("TForm1", "Form1");
  form.Prop("Extended").List();
  for (int i = 0; i < ValuesPerKind; ++i) form.Extended(AnyFiniteExtended(random));
  form.End().Prop("Single").List();
  for (int i = 0; i < ValuesPerKind; ++i) form.Single(AnyFinite<uint32_t>(random, 0x7F800000u));
  form.End().Prop("Date").List();
  for (int i = 0; i < ValuesPerKind; ++i) {
    form.Date(AnyFinite<uint64_t>(random, 0x7FF0000000000000u));
  }
  form.End().Prop("Currency").List();
  for (int i = 0; i < ValuesPerKind; ++i) form.Currency(static_cast<int64_t>(random()));
  form.End().Prop("Int64").List();
  for (int i = 0; i < ValuesPerKind; ++i) form.Int64(static_cast<int64_t>(random()));
  return form.End().End().End().Resource();
}

std::vector<uint8_t> StringsForm() {
  std::mt19937_64 random(1999);
  Form form;
  form.Signature().Object("TForm1", "Form1").Prop("Strings").List();
  for (int i = 0; i < ValuesPerKind; ++i) {
    std::string text(random() % 400, '\0');
    for (char& c : text) c = static_cast<char>(random() % 4 == 0 ? random() : 'a' + random() % 26);
    text.size() > 255 ? form.LString(text) : form.String(text);
  }
  form.End().Prop("Wide").List();
  for (int i = 0; i < ValuesPerKind / 4; ++i) {
    std::u16string text(random() % 200, u'\0');
    for (char16_t& unit : text) {
      unit = static_cast<char16_t>(random() % 4 == 0 ? random() : u'a' + random() % 26);
    }
    form.WString(text);
  }
  return form.End().End().End().Resource();
}

TEST(QuillonSameText, AsTheHostCoreForEveryKindOfNumberAndString) {
  const std::pair<const char*, std::vector<uint8_t>> forms[] = {{"numbers", NumbersForm()},
                                                                {"strings", StringsForm()}};
  for (const auto& [name, bytes] : forms) {
    SCOPED_TRACE(name);
    const Conversion host = ConvertResource(bytes);
    ASSERT_EQ(host.ErrorClass, "") << host.ErrorMessage;
    QuillonScratch scratch;
    scratch.Put(std::string(name) + ".dfm", bytes);
    const WineRun run = scratch.Run(std::string(name) + ".dfm");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, "");
    const std::string text = scratch.Get(std::string(name) + ".txt");
    EXPECT_EQ(text.size(), host.Text.size());
    EXPECT_TRUE(text == host.Text)
        << "the texts first differ at byte "
        << std::mismatch(text.begin(), text.end(), host.Text.begin(), host.Text.end()).first -
               text.begin();
  }
}

}  // namespace
}  // namespace quillon::test
