// Fuzz target: any bytes through TextToBinaryForm. A malformed text fails with ETextFormError;
// a text that parses gives a stream that converts back, and that text is canonical: read and
// written again it comes out the same. A crash, a sanitizer report, a foreign exception or a
// broken round trip is a finding.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "convert/form_text.h"
#include "convert/text_form/text_form.h"

namespace {

// The binary form of a small text stays small; its text may grow with deep nesting.
constexpr int64_t OutputLimit = 64 << 20;

std::optional<std::string> ToText(const quillon::TMemoryStream& binary, bool utf8) {
  quillon::TMemoryStream input;
  input.SetSize(binary.Size());
  if (binary.Size() > 0)
    std::memcpy(input.Bytes().data(), binary.Bytes().data(), input.Bytes().size());
  quillon::TMemoryStream output(OutputLimit);
  try {
    quillon::BinaryFormToText(input, output, {.Utf8Strings = utf8});
  } catch (const quillon::EStreamError& error) {
    // Only a text too large for the limit; the reader refusing the stream is a finding.
    if (std::string_view(error.ClassName()) != "EStreamError") __builtin_trap();
    return std::nullopt;
  }
  return std::string(output.Bytes().begin(), output.Bytes().end());
}

// Nothing when the text is malformed or too large.
std::optional<quillon::TMemoryStream> ToBinary(std::span<const uint8_t> text,
                                               const quillon::TextFormOptions& options) {
  quillon::TMemoryStream binary(OutputLimit);
  try {
    quillon::TextToBinaryForm(text, binary, options);
  } catch (const quillon::ETextFormError&) {
    return std::nullopt;
  } catch (const quillon::EStreamError& error) {
    if (std::string_view(error.ClassName()) != "EStreamError") __builtin_trap();
    return std::nullopt;  // a stream too large for the limit
  }
  return binary;
}

std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

void CheckRoundTrip(std::span<const uint8_t> text, bool utf8) {
  const quillon::TextFormOptions options{.Utf8Strings = utf8};
  const auto binary = ToBinary(text, options);
  if (!binary) return;
  // Whatever the parser writes, the reader takes: an exception here is a finding.
  const auto canonical = ToText(*binary, utf8);
  if (!canonical) return;
  const auto again = ToBinary(Bytes(*canonical), options);
  if (!again) __builtin_trap();
  const auto text2 = ToText(*again, utf8);
  if (!text2 || *text2 != *canonical) __builtin_trap();
}

}  // namespace

// On a single-byte system, then with the lead bytes of a double-byte one, which move the cuts
// of long strings; and once with the UTF-8 strings of recent versions.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Its own allocation of exactly the input's size, so AddressSanitizer sees any read past it.
  const std::string text(reinterpret_cast<const char*>(data), size);
  quillon::DoubleByteSystem = false;
  quillon::LeadByteSet.reset();
  CheckRoundTrip(Bytes(text), false);
  CheckRoundTrip(Bytes(text), true);
  quillon::DoubleByteSystem = true;
  for (int lead = 0x81; lead <= 0x9F; ++lead) quillon::LeadByteSet.set(static_cast<size_t>(lead));
  CheckRoundTrip(Bytes(text), false);
  quillon::DoubleByteSystem = false;
  quillon::LeadByteSet.reset();
  return 0;
}
