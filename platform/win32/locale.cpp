// The user's locale and the ANSI code page, read once at start into the core's process facts.
#include <windows.h>

#include <array>

#include "platform/platform.h"

namespace quillon::platform {

namespace {
// The lead-byte table holds up to six (first, last) ranges, ended early by a pair of zeros.
LeadBytes LeadBytesOf(const BYTE (&table)[MAX_LEADBYTES]) {
  LeadBytes leads;
  for (size_t pair = 0; pair + 1 < MAX_LEADBYTES; pair += 2) {
    const BYTE first = table[pair];
    const BYTE last = table[pair + 1];
    if (first == 0 && last == 0) break;
    for (unsigned byte = first; byte <= last; ++byte) leads.set(byte);
  }
  return leads;
}
}  // namespace

char LocaleDecimalMark() {
  std::array<char, 8> separator{};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator.data(),
                     static_cast<int>(separator.size())) == 0 ||
      separator[0] == '\0') {
    return '.';
  }
  return separator[0];
}

CodePageFacts SystemCodePage() {
  CodePageFacts facts;
  facts.DoubleByte = GetSystemMetrics(SM_DBCSENABLED) != 0;
  CPINFO information;
  if (facts.DoubleByte && GetCPInfo(CP_ACP, &information)) {
    facts.Leads = LeadBytesOf(information.LeadByte);
  }
  return facts;
}

LocaleFacts UserLocaleFacts() { return {LocaleDecimalMark(), SystemCodePage()}; }

namespace {
// The text as WideCharToMultiByte converts it with the given flags; usedDefault, where given, is
// set when a character had no code of its own.
std::string ConvertedToAnsi(std::u16string_view text, DWORD flags, BOOL* usedDefault) {
  if (text.empty()) return {};
  const std::wstring wide(text.begin(), text.end());
  const auto units = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_ACP, flags, wide.data(), units, nullptr, 0, nullptr, usedDefault);
  std::string ansi(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) {
    WideCharToMultiByte(CP_ACP, flags, wide.data(), units, ansi.data(), length, nullptr,
                        usedDefault);
  }
  return ansi;
}
}  // namespace

std::string WideToAnsi(std::u16string_view text) { return ConvertedToAnsi(text, 0, nullptr); }

// UTF-8 as the ANSI code page holds every character and takes no default-character question.
std::optional<std::string> ExactAnsiText(std::u16string_view text) {
  if (GetACP() == CP_UTF8) {
    SetLastError(NO_ERROR);
    std::string ansi = ConvertedToAnsi(text, WC_ERR_INVALID_CHARS, nullptr);
    if (GetLastError() == ERROR_NO_UNICODE_TRANSLATION) return std::nullopt;
    return ansi;
  }
  BOOL usedDefault = FALSE;
  std::string ansi = ConvertedToAnsi(text, WC_NO_BEST_FIT_CHARS, &usedDefault);
  if (usedDefault) return std::nullopt;
  return ansi;
}

// The units written straight behind those wide holds: a wchar_t is a UTF-16 unit here.
void AnsiToWide(std::string_view text, std::u16string& wide) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t));
  if (text.empty()) return;
  const auto bytes = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), bytes, nullptr, 0);
  if (length <= 0) return;
  const size_t at = wide.size();
  wide.resize(at + static_cast<size_t>(length));
  MultiByteToWideChar(CP_ACP, 0, text.data(), bytes, reinterpret_cast<wchar_t*>(wide.data() + at),
                      length);
}

}  // namespace quillon::platform
