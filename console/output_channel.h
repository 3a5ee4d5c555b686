// The buffered text channel to standard output, and the sink it writes through.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace quillon {

// Where the channel's bytes go; a fake in tests, the process's standard output in the program.
class TextSink {
 public:
  virtual ~TextSink() = default;
  // True when every byte was written.
  virtual bool Write(std::string_view bytes) = 0;
  // A console is written out at every line end, anything else when the buffer fills.
  virtual bool IsCharacterDevice() const = 0;
};

class OutputChannel {
 public:
  static constexpr size_t BufferSize = 128;

  explicit OutputChannel(TextSink& sink);

  void Write(std::string_view text);
  // The text and a carriage return and line feed.
  void WriteLine(std::string_view text);
  // Writes out what is collected; the program does so at its end.
  void Flush();

 private:
  TextSink& sink_;
  bool lineWise_;
  std::array<char, BufferSize> buffer_;
  size_t used_ = 0;
};

}  // namespace quillon
