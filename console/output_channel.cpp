/*
 * Collects text in a fixed 128-byte buffer and hands it to the sink when the buffer fills, at each
 * line end on a console, or on an explicit Flush. A failed sink write surfaces as EInOutError.
 */
#include "console/output_channel.h"

#include <algorithm>

#include "console/console_texts.h"
#include "convert/errors.h"

namespace quillon {

OutputChannel::OutputChannel(TextSink& sink) : sink_(sink), lineWise_(sink.IsCharacterDevice()) {}

void OutputChannel::Write(std::string_view text) {
  while (!text.empty()) {
    // With 120 bytes held and 20 to write, 8 are taken, the full buffer goes out and 12 begin the
    // next one.
    const size_t taken = std::min(text.size(), BufferSize - used_);
    std::copy_n(text.begin(), taken, buffer_.begin() + static_cast<std::ptrdiff_t>(used_));
    used_ += taken;
    text.remove_prefix(taken);
    if (used_ == BufferSize) Flush();
  }
}

void OutputChannel::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
  if (lineWise_) Flush();
}

// Bytes that could not be written are dropped: a second attempt would only fail again.
void OutputChannel::Flush() {
  if (used_ == 0) return;
  const bool written = sink_.Write({buffer_.data(), used_});
  // Emptied before the raise, so the channel can be used again after a failure.
  used_ = 0;
  if (!written) Raise<EInOutError>(console::texts::StandardOutputFailed);
}

}  // namespace quillon
