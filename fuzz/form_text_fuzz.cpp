// Fuzz target: any bytes through ResourceFormToText on memory streams. The core's own
// exceptions are the orderly outcome of a malformed form; anything else (a crash, a
// sanitizer report, a leak, a foreign exception) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "convert/form_text.h"

namespace {

// The output may grow far beyond the input (indentation of deep nesting), but never past this.
constexpr int64_t OutputLimit = 64 << 20;

bool EndsWithEndLine(const quillon::TMemoryStream& output) {
  constexpr std::string_view EndLine = "end\r\n";
  const auto bytes = output.Bytes();
  return bytes.size() >= EndLine.size() && std::memcmp(bytes.data() + bytes.size() - EndLine.size(),
                                                       EndLine.data(), EndLine.size()) == 0;
}

// A double-byte code page in the manner of Shift-JIS: units above 255 take two bytes, so the
// ANSI text is longer than the wide string and cuts look at other characters' bytes.
std::string DoubleByteFromWide(std::u16string_view text) {
  std::string ansi;
  for (char16_t unit : text) {
    if (unit > 0xFF) ansi.push_back(static_cast<char>(0x81 + unit % 0x1F));
    ansi.push_back(static_cast<char>(unit > 0xFF ? 0x40 + unit % 0xBC : unit));
  }
  return ansi;
}

void Convert(const uint8_t* data, size_t size) {
  // The stream's block is allocated to the exact size, so AddressSanitizer sees any read past it.
  quillon::TMemoryStream input;
  input.SetSize(static_cast<int64_t>(size));
  if (size > 0) std::memcpy(input.Bytes().data(), data, size);
  quillon::TMemoryStream output(OutputLimit);

  quillon::DecimalMark = ',';
  bool converted = true;
  try {
    quillon::ResourceFormToText(input, output);
  } catch (const quillon::Exception&) {
    converted = false;
  }
  // The conversion puts the decimal mark back on every path, and a finished text ends its root.
  if (quillon::DecimalMark != ',') __builtin_trap();
  if (converted && !EndsWithEndLine(output)) __builtin_trap();
}

}  // namespace

// Every input is converted twice: on a single-byte system, then on a double-byte one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quillon::DoubleByteSystem = false;
  quillon::LeadByteSet.reset();
  const auto singleByteWideToAnsi = quillon::WideToAnsi;
  Convert(data, size);

  quillon::DoubleByteSystem = true;
  for (int lead = 0x81; lead <= 0x9F; ++lead) quillon::LeadByteSet.set(lead);
  for (int lead = 0xE0; lead <= 0xFC; ++lead) quillon::LeadByteSet.set(lead);
  quillon::WideToAnsi = DoubleByteFromWide;
  Convert(data, size);
  quillon::WideToAnsi = singleByteWideToAnsi;
  return 0;
}
