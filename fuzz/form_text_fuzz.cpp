// Fuzz target: any bytes through ResourceFormToText on memory streams. The core's own
// exceptions are the orderly outcome of a malformed form; anything else (a crash, a
// sanitizer report, a leak, a foreign exception) is a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/form_text.h"

namespace {

// The work one input may cause is bounded, so that the fuzz run's per-input timeout (run_fuzzer)
// stands well above the slowest correct input and only a real hang passes it: the input is taken
// up to InputLimit bytes (the run hands over 16 KB at most; a file replayed by hand may be
// longer), and a text that would grow past OutputLimit (deep nesting makes 515 bytes of text of
// one input byte) ends the conversion as a stream that cannot grow. Each input is converted four
// times, so it makes at most 32 MB of text, a second or so under the sanitizers.
constexpr size_t InputLimit = 64 << 10;
constexpr int64_t OutputLimit = 8 << 20;

struct Outcome {
  bool Converted = true;
  std::string Text;
};

// Bytes that a reader takes through its buffer, as it does those of every stream that lends it
// none in place, where a memory stream's it reads where they lie.
class BufferedBytes final : public quillon::TStream {
 public:
  explicit BufferedBytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  int32_t Read(void* destination, int32_t count) override {
    const size_t left = bytes_.size() - std::min(at_, bytes_.size());
    const size_t delivered = std::min(left, static_cast<size_t>(std::max(count, 0)));
    if (delivered > 0) std::memcpy(destination, bytes_.data() + at_, delivered);
    at_ += delivered;
    return static_cast<int32_t>(delivered);
  }
  int32_t Write(const void*, int32_t) override { return 0; }
  void Seek(int64_t offset) override {
    at_ = static_cast<size_t>(std::max<int64_t>(0, static_cast<int64_t>(at_) + offset));
  }
  int64_t Position() const override { return static_cast<int64_t>(at_); }
  int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

Outcome Convert(std::span<const uint8_t> bytes, const quillon::ConversionOptions& options,
                bool throughBuffer = false) {
  // The stream's block is allocated to the exact size, so AddressSanitizer sees any read past it.
  quillon::TMemoryStream memory;
  memory.SetSize(static_cast<int64_t>(bytes.size()));
  if (!bytes.empty()) std::memcpy(memory.Bytes().data(), bytes.data(), bytes.size());
  BufferedBytes buffered(bytes);
  quillon::TStream& input = throughBuffer ? static_cast<quillon::TStream&>(buffered) : memory;
  quillon::TMemoryStream output(OutputLimit);
  Outcome outcome;
  quillon::DecimalMark = ',';
  try {
    quillon::ResourceFormToText(input, output, options);
  } catch (const quillon::Exception&) {
    outcome.Converted = false;
  }
  // The conversion puts the decimal mark back on every path.
  if (quillon::DecimalMark != ',') __builtin_trap();
  outcome.Text.assign(output.Bytes().begin(), output.Bytes().end());
  return outcome;
}

// A finished text ends with its root's end line, and whatever follows the root object in the
// input is never read, so appending bytes changes nothing; nor does reading them through the
// reader's buffer (the longer input is). Converting the UTF-8 strings of recent versions changes
// nothing for a form that converts without them.
void CheckConversion(std::span<const uint8_t> bytes) {
  const Outcome withUtf8 = Convert(bytes, {.Utf8Strings = true});
  const Outcome outcome = Convert(bytes, {});
  if (outcome.Converted && (!withUtf8.Converted || withUtf8.Text != outcome.Text)) __builtin_trap();
  if (!outcome.Converted) return;
  if (!outcome.Text.ends_with("end\r\n")) __builtin_trap();
  constexpr uint8_t Trailer[] = {0x54, 0x50, 0x46, 0x30, 0x01, 0xFF, 0x00, 0x12};
  std::vector<uint8_t> longer(bytes.begin(), bytes.end());
  longer.insert(longer.end(), std::begin(Trailer), std::end(Trailer));
  const Outcome extended = Convert(longer, {}, true);
  if (!extended.Converted || extended.Text != outcome.Text) __builtin_trap();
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

}  // namespace

// Every input is converted twice: on a single-byte system, then on a double-byte one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size = std::min(size, InputLimit);
  quillon::DoubleByteSystem = false;
  quillon::LeadByteSet.reset();
  const auto singleByteWideToAnsi = quillon::WideToAnsi;
  CheckConversion({data, size});

  quillon::DoubleByteSystem = true;
  for (size_t lead = 0x81; lead <= 0x9F; ++lead) quillon::LeadByteSet.set(lead);
  for (size_t lead = 0xE0; lead <= 0xFC; ++lead) quillon::LeadByteSet.set(lead);
  quillon::WideToAnsi = DoubleByteFromWide;
  CheckConversion({data, size});
  quillon::WideToAnsi = singleByteWideToAnsi;
  return 0;
}
