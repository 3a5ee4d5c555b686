/*
 * Checks when buffered output reaches its sink: at a line end on a character device, otherwise
 * once 128 bytes have gathered or on Flush. A fake sink keeps each write as a separate string, so
 * the tests see the boundaries between writes as well as the bytes. Each test declares the sink
 * before the channel that uses it, so the sink outlives it.
 */
#include "console/output_channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/errors.h"

namespace quillon {
namespace {

// Records each write the channel makes; fails them all once told to.
class FakeSink final : public TextSink {
 public:
  explicit FakeSink(bool characterDevice) : characterDevice_(characterDevice) {}
  bool Write(std::string_view bytes) override {
    if (broken) return false;
    // Copies the bytes, as the view need not stay valid after the call.
    writes.emplace_back(bytes);
    return true;
  }
  bool IsCharacterDevice() const override { return characterDevice_; }

  std::vector<std::string> writes;
  bool broken = false;

 private:
  bool characterDevice_;
};

TEST(OutputChannel, WritesOutAConsoleAtEveryLineEnd) {
  FakeSink console(true);
  OutputChannel out(console);
  out.Write("ab");
  EXPECT_TRUE(console.writes.empty());
  out.WriteLine("c");
  out.WriteLine("");
  EXPECT_EQ(console.writes, (std::vector<std::string>{"abc\r\n", "\r\n"}));
}

TEST(OutputChannel, WritesOutAFileOrPipeIn128BytePiecesAndAtTheEnd) {
  FakeSink file(false);
  OutputChannel out(file);
  std::string all;
  for (char c : std::string("abcde")) {
    const std::string line(60, c);  // 62 bytes with its line end
    out.WriteLine(line);
    all += line + "\r\n";
  }
  // Five lines make 310 bytes: two pieces of 128, the first ending four bytes into the third line,
  // and 54 bytes held back until Flush.
  ASSERT_EQ(file.writes.size(), 2u);
  EXPECT_EQ(file.writes[0], all.substr(0, 128));
  EXPECT_EQ(file.writes[1], all.substr(128, 128));
  out.Flush();
  ASSERT_EQ(file.writes.size(), 3u);
  EXPECT_EQ(file.writes[2], all.substr(256));
  // With nothing left in the buffer, Flush makes no write, not even an empty one.
  out.Flush();
  EXPECT_EQ(file.writes.size(), 3u);
}

TEST(OutputChannel, WritesOutAFullBufferEvenOnAConsole) {
  FakeSink console(true);
  OutputChannel out(console);
  // 302 bytes with the line end: two full pieces, then 46 bytes sent by the line end.
  out.WriteLine(std::string(300, 'y'));
  EXPECT_EQ(console.writes, (std::vector<std::string>{std::string(128, 'y'), std::string(128, 'y'),
                                                      std::string(44, 'y') + "\r\n"}));
}

TEST(OutputChannel, RaisesEInOutErrorWhenAWriteFails) {
  FakeSink console(true);
  console.broken = true;
  OutputChannel out(console);
  try {
    out.WriteLine("text");
    FAIL() << "no exception";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.Message(), "Cannot write to standard output");
    EXPECT_NE(error.RaiseAddress, 0u);
  }
  // What could not be written is dropped, not offered again.
  console.broken = false;
  // Had the failed text been kept, this write would start with it.
  out.WriteLine("next");
  EXPECT_EQ(console.writes, (std::vector<std::string>{"next\r\n"}));
}

TEST(OutputChannel, RaisesOnAFailedWriteOfAFileOnlyWhenItWritesOut) {
  FakeSink file(false);
  file.broken = true;
  OutputChannel out(file);
  // These 7 bytes fit in the buffer, so the broken sink goes unnoticed until Flush.
  out.WriteLine("short");
  EXPECT_THROW(out.Flush(), EInOutError);
}

}  // namespace
}  // namespace quillon
