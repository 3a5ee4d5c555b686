#include "platform/posix/locale.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define QUILLON_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLON_LEAK_CHECKED 1
#endif
#endif

#if defined(QUILLON_LEAK_CHECKED)
// glibc's newlocale (2.36) never frees the search list it builds from LOCPATH; the leak checker
// of sanitizer builds is told so instead of failing every run under such a locale.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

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

// The double-byte families of the ANSI code pages by the names the C library gives their sets,
// each with the Windows code page's own table, where the C library has it, so that wide strings
// cut as on Windows: glibc's SHIFT_JIS, for one, lacks the NEC and IBM rows of code page 932.
// Where a table is missing the family's nearest one stands in.
struct DoubleByteFamily {
  std::array<std::string_view, 2> Tables;  // the first the C library can open is taken
  std::array<std::string_view, 8> Names;
};
constexpr std::array<DoubleByteFamily, 4> Families = {{
    {{"CP932", "SHIFT_JIS"}, {"SHIFTJIS", "SJIS", "CP932", "MSKANJI", "WINDOWS31J", "WINDOWS932"}},
    {{"CP936", "GBK"}, {"GBK", "GB2312", "CP936", "WINDOWS936", "GB18030", "MS936", "EUCCN"}},
    {{"CP949", "UHC"}, {"EUCKR", "UHC", "CP949", "WINDOWS949"}},
    {{"CP950", "BIG5"}, {"BIG5", "BIG5HKSCS", "CP950", "WINDOWS950"}},
}};
constexpr const DoubleByteFamily& ShiftJisFamily = Families[0];

const DoubleByteFamily* FamilyOf(std::string_view codeset) {
  const std::string key = Normalized(codeset);
  for (const DoubleByteFamily& family : Families) {
    if (!key.empty() &&
        std::find(family.Names.begin(), family.Names.end(), key) != family.Names.end())
      return &family;
  }
  return nullptr;
}

void SetLeads(CodePageFacts& facts, int first, int last) {
  for (int byte = first; byte <= last; ++byte) facts.Leads.set(static_cast<size_t>(byte));
  facts.DoubleByte = true;
}

// A converter between UTF-16LE and the set, either way.
class Converter {
 public:
  explicit Converter(const std::string& codeset, bool toWide = false)
      : handle_(toWide ? iconv_open("UTF-16LE", codeset.c_str())
                       : iconv_open(codeset.c_str(), "UTF-16LE")) {}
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

// Without a converter for the set only ASCII is known to mean the same in it.
std::string AsciiFromWide(std::u16string_view text) {
  std::string ansi;
  for (char16_t unit : text) ansi.push_back(unit < 128 ? static_cast<char>(unit) : '?');
  return ansi;
}

// Converts into the buffer; false at the first unit the set cannot hold when exact, otherwise
// each such unit (either half of a surrogate pair too) becomes one default character, as
// Windows converts.
bool Convert(iconv_t handle, std::u16string_view text, bool exact, std::string& ansi) {
  std::vector<char> input;
  input.reserve(text.size() * 2);
  for (char16_t unit : text) {
    input.push_back(static_cast<char>(unit & 0xFF));
    input.push_back(static_cast<char>(unit >> 8));
  }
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
    if (exact) return false;
    ansi.push_back('?');
    in += 2;
    inLeft -= 2;
  }
  char* out = block.data();
  size_t outLeft = block.size();
  iconv(handle, nullptr, nullptr, &out, &outLeft);
  ansi.append(block.data(), static_cast<size_t>(out - block.data()));
  return true;
}

std::string Converted(iconv_t handle, std::u16string_view text) {
  std::string ansi;
  Convert(handle, text, false, ansi);
  return ansi;
}

// Without a converter each byte stands for the unit of its value.
void WideFromBytes(std::string_view text, std::u16string& wide) {
  for (char c : text) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
}

void ConvertToWide(iconv_t handle, std::string_view text, std::u16string& wide) {
  std::vector<char> input(text.begin(), text.end());
  std::array<char, 1024> block;
  char* in = input.data();
  size_t inLeft = input.size();
  iconv(handle, nullptr, nullptr, nullptr, nullptr);
  const auto take = [&](const char* from, const char* to) {
    for (const char* unit = from; unit + 1 < to; unit += 2)
      wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(unit[0]) |
                                           static_cast<unsigned char>(unit[1]) << 8));
  };
  while (inLeft > 0) {
    char* out = block.data();
    size_t outLeft = block.size();
    const size_t result = iconv(handle, &in, &inLeft, &out, &outLeft);
    take(block.data(), out);
    if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // A byte the set does not read, or a character cut off at the end.
    wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*in)));
    ++in;
    --inLeft;
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
  }
}

// The character of up to four bytes that begins at p, or nothing (Length 0) where the bytes are
// no whole character: a stray continuation byte, a lead that no character has, a sequence cut
// short, a longer form than the character needs, a surrogate or a code beyond U+10FFFF.
struct Utf8Character {
  uint32_t Code = 0;
  int Length = 0;
};
Utf8Character Utf8CharacterAt(const unsigned char* p, const unsigned char* end) {
  const unsigned lead = *p;
  int length = 0;
  uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return {};
  }
  if (end - p < length) return {};
  for (int i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return {};
    code = code << 6 | (p[i] & 0x3Fu);
  }
  const uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return {};
  return {code, length};
}

// The character set and the numbers of the user's locale, loaded on their own for as long as
// this lives and never made the process's locale: setlocale(LC_ALL, "") would load every
// category, a dozen files. Where the environment names no locale that can be loaded, the
// facts are those of the process's own locale, as setlocale would have left it.
class UserLocale {
 public:
  UserLocale() : locale_(::newlocale(LC_CTYPE_MASK | LC_NUMERIC_MASK, "", nullptr)) {}
  ~UserLocale() {
    if (locale_ != nullptr) ::freelocale(locale_);
  }
  UserLocale(const UserLocale&) = delete;
  UserLocale& operator=(const UserLocale&) = delete;
  // Asked through the thread's locale: a statically linked C library answers nl_langinfo_l
  // from the C locale instead, whatever locale it is given.
  const char* Item(nl_item item) const {
    if (locale_ == nullptr) return ::nl_langinfo(item);
    const locale_t saved = ::uselocale(locale_);
    const char* value = ::nl_langinfo(item);
    ::uselocale(saved);
    return value;
  }
  char DecimalMark() const {
    const char* mark = Item(RADIXCHAR);
    return mark != nullptr && mark[0] != '\0' ? mark[0] : '.';
  }

 private:
  locale_t locale_;
};

}  // namespace

CodePageFacts CodePageFactsFor(std::string_view codeset) {
  CodePageFacts facts;
  const DoubleByteFamily* family = FamilyOf(codeset);
  if (family == &ShiftJisFamily) {
    SetLeads(facts, 0x81, 0x9F);
    SetLeads(facts, 0xE0, 0xFC);
  } else if (family != nullptr) {
    SetLeads(facts, 0x81, 0xFE);
  }
  return facts;
}

std::string ConversionCodeset(std::string_view codeset) {
  if (const DoubleByteFamily* family = FamilyOf(codeset)) {
    for (std::string_view table : family->Tables) {
      if (Converter(std::string(table)).Usable()) return std::string(table);
    }
  }
  return std::string(codeset);
}

std::string WideToCodeset(std::u16string_view text, const std::string& codeset) {
  Converter converter(codeset);
  return converter.Usable() ? Converted(converter.Handle(), text) : AsciiFromWide(text);
}

std::u16string CodesetToWide(std::string_view text, const std::string& codeset) {
  Converter converter(codeset, true);
  std::u16string wide;
  if (converter.Usable())
    ConvertToWide(converter.Handle(), text, wide);
  else
    WideFromBytes(text, wide);
  return wide;
}

// No more units than bytes come out, so the room for them is made once.
void Utf8ToWide(std::string_view text, std::u16string& wide) {
  const size_t at = wide.size();
  wide.resize(at + text.size());
  char16_t* out = wide.data() + at;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* end = p + text.size();
  while (p != end) {
    if (*p < 0x80) {
      *out++ = *p++;
      continue;
    }
    const Utf8Character character = Utf8CharacterAt(p, end);
    if (character.Length == 0) {
      *out++ = *p++;
    } else if (character.Code < 0x10000) {
      *out++ = static_cast<char16_t>(character.Code);
      p += character.Length;
    } else {
      *out++ = static_cast<char16_t>(0xD800 + ((character.Code - 0x10000) >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + (character.Code & 0x3FF));
      p += character.Length;
    }
  }
  wide.resize(static_cast<size_t>(out - wide.data()));
}

std::string UserCodeset() {
  const UserLocale user;
  return user.Item(CODESET);
}

char LocaleDecimalMark() { return UserLocale().DecimalMark(); }

CodePageFacts SystemCodePage() { return CodePageFactsFor(UserCodeset()); }

LocaleFacts UserLocaleFacts() {
  const UserLocale user;
  return {user.DecimalMark(), CodePageFactsFor(user.Item(CODESET))};
}

namespace {
// One converter each way of use for the process, opened on first use; iconv keeps a state, so
// each thread has its own.
Converter& UserConverter() {
  static const std::string codeset = ConversionCodeset(UserCodeset());
  thread_local Converter converter(codeset);
  return converter;
}
}  // namespace

std::string WideToAnsi(std::u16string_view text) {
  Converter& converter = UserConverter();
  return converter.Usable() ? Converted(converter.Handle(), text) : AsciiFromWide(text);
}

std::optional<std::string> ExactAnsiText(std::u16string_view text) {
  Converter& converter = UserConverter();
  std::string ansi;
  if (converter.Usable()) {
    if (!Convert(converter.Handle(), text, true, ansi)) return std::nullopt;
    return ansi;
  }
  for (char16_t unit : text) {
    if (unit >= 128) return std::nullopt;
    ansi.push_back(static_cast<char>(unit));
  }
  return ansi;
}

void AnsiToWide(std::string_view text, std::u16string& wide) {
  static const std::string codeset = ConversionCodeset(UserCodeset());
  static const bool utf8 = Normalized(codeset) == "UTF8";
  thread_local Converter converter(codeset, true);
  if (!converter.Usable())
    WideFromBytes(text, wide);
  else if (utf8)
    Utf8ToWide(text, wide);
  else
    ConvertToWide(converter.Handle(), text, wide);
}

}  // namespace quillon::platform
