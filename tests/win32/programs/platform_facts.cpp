// Prints what the Win32 layer reports about this process, one "name=value" line each, so that
// the host's tests can check it under different locales and standard output kinds.
#include <cstdio>
#include <string>

#include "convert/errors.h"
#include "convert/process_facts.h"
#include "frontend/process_facts.h"
#include "platform/platform.h"

namespace {

std::string LeadRanges(const quillon::LeadBytes& leads) {
  std::string ranges;
  for (unsigned byte = 0; byte < 256; ++byte) {
    if (!leads.test(byte) || (byte > 0 && leads.test(byte - 1))) continue;
    unsigned last = byte;
    while (last < 255 && leads.test(last + 1)) ++last;
    char range[16];
    std::snprintf(range, sizeof range, "%s%02X-%02X", ranges.empty() ? "" : ",", byte, last);
    ranges += range;
  }
  return ranges;
}

std::string Hex(const std::string& bytes) {
  std::string hex;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02X", byte);
    hex += digits;
  }
  return hex;
}

// Where a raise inside this program lies, counted from the module's base.
std::uintptr_t RaiseOffset() {
  try {
    quillon::Raise<quillon::EReadError>(quillon::messages::StreamReadError);
  } catch (const quillon::Exception& error) {
    return error.RaiseAddress - quillon::platform::ModuleBase();
  }
  return 0;
}

}  // namespace

int main() {
  using namespace quillon;
  frontend::InitProcessFacts();
  std::printf("module=%s\n", platform::ModuleFileName().c_str());
  std::printf("raise-offset=%08lX\n", static_cast<unsigned long>(RaiseOffset()));
  std::printf("decimal-mark=%c\n", DecimalMark);
  std::printf("double-byte=%d\n", DoubleByteSystem ? 1 : 0);
  std::printf("lead-bytes=%s\n", LeadRanges(LeadByteSet).c_str());
  // Hiragana a, then a Thai letter that no code page of the tests holds.
  std::printf("ansi-kana=%s\n", Hex(WideToAnsi(u"\u3042\u0e01")).c_str());
  std::printf("ansi-latin=%s\n", Hex(WideToAnsi(u"caf\u00e9")).c_str());
  std::printf("character-device=%d\n", platform::StdoutIsCharacterDevice() ? 1 : 0);
  return 0;
}
