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

std::string WideToAnsi(std::u16string_view text) {
  if (text.empty()) return {};
  const std::wstring wide(text.begin(), text.end());
  const auto units = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_ACP, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) {
    WideCharToMultiByte(CP_ACP, 0, wide.data(), units, ansi.data(), length, nullptr, nullptr);
  }
  return ansi;
}

}  // namespace quillon::platform
