#include "platform/posix/locale.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <vector>

namespace quillon::platform {

namespace {

// Upper case without '-' and '_', so that "Shift_JIS", "SHIFT-JIS" and "shiftjis" meet.
std::string Normalized(std::string_view codeset) {
  std::string key;
  for (char c : codeset) {
    if (c != '-' && c != '_')
      key.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return key;
}

template <size_t N>
bool OneOf(const std::string& key, const std::array<std::string_view, N>& names) {
  return std::find(names.begin(), names.end(), key) != names.end();
}

constexpr std::array<std::string_view, 6> ShiftJisNames = {"SHIFTJIS", "SJIS",       "CP932",
                                                           "MSKANJI",  "WINDOWS31J", "WINDOWS932"};
constexpr std::array<std::string_view, 14> WideLeadNames = {
    "GBK",   "GB2312", "CP936",     "WINDOWS936", "GB18030",    "EUCKR",      "UHC",
    "CP949", "BIG5",   "BIG5HKSCS", "CP950",      "WINDOWS949", "WINDOWS950", "MS936"};

void SetLeads(CodePageFacts& facts, int first, int last) {
  for (int byte = first; byte <= last; ++byte) facts.Leads.set(static_cast<size_t>(byte));
  facts.DoubleByte = true;
}

// One converter from UTF-16LE for the process, opened on first use.
class Converter {
 public:
  explicit Converter(const std::string& codeset)
      : handle_(iconv_open(codeset.c_str(), "UTF-16LE")) {}
  ~Converter() {
    if (Usable()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Usable() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Handle() const { return handle_; }

 private:
  iconv_t handle_;
};

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Without a converter for the set only ASCII is known to mean the same in it.
std::string AsciiFromWide(std::u16string_view text) {
  std::string ansi;
  for (char16_t unit : text) ansi.push_back(unit < 128 ? static_cast<char>(unit) : '?');
  return ansi;
}

std::string Convert(iconv_t handle, std::u16string_view text) {
  std::vector<char> input;
  input.reserve(text.size() * 2);
  for (char16_t unit : text) {
    input.push_back(static_cast<char>(unit & 0xFF));
    input.push_back(static_cast<char>(unit >> 8));
  }
  std::string ansi;
  std::array<char, 1024> block;
  char* in = input.data();
  size_t inLeft = input.size();
  iconv(handle, nullptr, nullptr, nullptr, nullptr);
  while (inLeft > 0) {
    char* out = block.data();
    size_t outLeft = block.size();
    const size_t result = iconv(handle, &in, &inLeft, &out, &outLeft);
    ansi.append(block.data(), static_cast<size_t>(out - block.data()));
    if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // An unmappable character or a lone surrogate: one default character in its place.
    const size_t unitIndex = static_cast<size_t>(in - input.data()) / 2;
    const bool pair = unitIndex + 1 < text.size() && IsHighSurrogate(text[unitIndex]) &&
                      IsLowSurrogate(text[unitIndex + 1]);
    const size_t skip = pair ? 4 : 2;
    ansi.push_back('?');
    in += std::min(skip, inLeft);
    inLeft -= std::min(skip, inLeft);
  }
  char* out = block.data();
  size_t outLeft = block.size();
  iconv(handle, nullptr, nullptr, &out, &outLeft);
  ansi.append(block.data(), static_cast<size_t>(out - block.data()));
  return ansi;
}

// Sets the user's locale for as long as it lives, then puts back what was set before.
class UserLocale {
 public:
  UserLocale() : saved_(std::setlocale(LC_ALL, nullptr)) { std::setlocale(LC_ALL, ""); }
  ~UserLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
  UserLocale(const UserLocale&) = delete;
  UserLocale& operator=(const UserLocale&) = delete;

 private:
  std::string saved_;
};

}  // namespace

CodePageFacts CodePageFactsFor(std::string_view codeset) {
  CodePageFacts facts;
  const std::string key = Normalized(codeset);
  if (OneOf(key, ShiftJisNames)) {
    SetLeads(facts, 0x81, 0x9F);
    SetLeads(facts, 0xE0, 0xFC);
  } else if (OneOf(key, WideLeadNames)) {
    SetLeads(facts, 0x81, 0xFE);
  }
  return facts;
}

std::string WideToCodeset(std::u16string_view text, const std::string& codeset) {
  Converter converter(codeset);
  return converter.Usable() ? Convert(converter.Handle(), text) : AsciiFromWide(text);
}

std::string UserCodeset() {
  UserLocale user;
  return nl_langinfo(CODESET);
}

char LocaleDecimalMark() {
  UserLocale user;
  const char* mark = std::localeconv()->decimal_point;
  return mark != nullptr && mark[0] != '\0' ? mark[0] : '.';
}

CodePageFacts SystemCodePage() { return CodePageFactsFor(UserCodeset()); }

std::string WideToAnsi(std::u16string_view text) {
  static const std::string codeset = UserCodeset();
  static Converter converter(codeset);
  return converter.Usable() ? Convert(converter.Handle(), text) : AsciiFromWide(text);
}

}  // namespace quillon::platform
