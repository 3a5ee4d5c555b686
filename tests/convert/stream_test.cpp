#include "convert/stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "convert/errors.h"
#include "convert/process_facts.h"

namespace quillon {
namespace {

TEST(TMemoryStream, ReadsWhatIsThereAndNothingPastTheEnd) {
  TMemoryStream stream;
  EXPECT_EQ(stream.Write("abcdef", 6), 6);
  stream.Seek(-4);
  std::array<char, 8> buffer{};
  EXPECT_EQ(stream.Read(buffer.data(), 8), 4);
  EXPECT_EQ(std::string(buffer.data(), 4), "cdef");
  EXPECT_EQ(stream.Read(buffer.data(), 8), 0);
  stream.Seek(100);  // positions past the end are allowed and deliver nothing
  EXPECT_EQ(stream.Position(), 106);
  EXPECT_EQ(stream.Read(buffer.data(), 8), 0);
}

// Bytes are lent in place as Read would deliver them, never the last `keep` of them.
TEST(TMemoryStream, LendsItsBytesInPlaceButTheLastOnesKept) {
  TMemoryStream stream;
  stream.Write("abcdefghij", 10);
  stream.Seek(-10);
  const auto text = [](std::span<const uint8_t> bytes) {
    return std::string(bytes.begin(), bytes.end());
  };
  EXPECT_EQ(text(stream.ReadInPlace(4, 3)), "abcd");
  EXPECT_EQ(text(stream.ReadInPlace(100, 3)), "efg");
  EXPECT_TRUE(stream.ReadInPlace(100, 3).empty());
  EXPECT_EQ(stream.Position(), 7);
  std::array<char, 8> rest{};
  EXPECT_EQ(stream.Read(rest.data(), 8), 3);
  EXPECT_TRUE(stream.ReadInPlace(100, 0).empty());
  stream.Seek(5);  // past the end
  EXPECT_TRUE(stream.ReadInPlace(100, 0).empty());
  EXPECT_EQ(stream.Position(), 15);
}

TEST(TMemoryStream, FillsAGapWithZerosWhenWrittenPastTheEnd) {
  TMemoryStream stream;
  stream.Write("ab", 2);
  stream.Seek(3);
  stream.Write("z", 1);
  ASSERT_EQ(stream.Size(), 6);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Bytes().data()), 6),
            std::string("ab\0\0\0z", 6));
}

TEST(TMemoryStream, SetSizeZerosWhatItAddsEvenWhereOldBytesLay) {
  TMemoryStream stream;
  stream.Write("abcdef", 6);
  stream.SetSize(2);
  EXPECT_EQ(stream.Position(), 2);
  stream.SetSize(6);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Bytes().data()), 6),
            std::string("ab\0\0\0\0", 6));
}

TEST(TMemoryStream, KeepsItsBytesWhileGrowing) {
  TMemoryStream stream;
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    const char byte = static_cast<char>('a' + i % 26);
    stream.Write(&byte, 1);
    expected.push_back(byte);
  }
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Bytes().data()), expected.size()),
            expected);
}

// A block built elsewhere is taken whole by an empty stream only, and within the stream's limit;
// a refused one stays with the caller.
TEST(TMemoryStream, AdoptsABlockOnlyWhenEmptyAndWithinItsLimit) {
  const auto block = [](const char* bytes, size_t size, size_t capacity) {
    auto* memory = static_cast<uint8_t*>(std::malloc(capacity));
    std::memcpy(memory, bytes, size);
    return memory;
  };
  TMemoryStream empty;
  ASSERT_TRUE(empty.TryAdopt(block("abc", 3, 64), 3, 64));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(empty.Bytes().data()), 3), "abc");
  EXPECT_EQ(empty.Position(), 3);
  empty.Write("de", 2);  // the room behind the bytes is the stream's own
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(empty.Bytes().data()), 5), "abcde");

  uint8_t* refused = block("xyz", 3, 8);
  TMemoryStream holding;
  holding.Write("q", 1);
  EXPECT_FALSE(holding.TryAdopt(refused, 3, 8));
  TMemoryStream small(2);
  EXPECT_FALSE(small.TryAdopt(refused, 3, 8));
  EXPECT_EQ(holding.Size(), 1);
  EXPECT_EQ(small.Size(), 0);
  std::free(refused);
}

TEST(TMemoryStream, FailsInItsOwnWayWhenItCannotGrow) {
  TMemoryStream stream(10000);
  const std::string block(4096, 'x');
  stream.Write(block.data(), 4096);
  stream.Write(block.data(), 4096);
  try {
    stream.Write(block.data(), 4096);
    FAIL() << "no failure";
  } catch (const EStreamError& error) {
    EXPECT_STREQ(error.ClassName(), "EStreamError");
    EXPECT_EQ(error.Message(), "Out of memory while expanding memory stream");
  }
  EXPECT_EQ(stream.Size(), 8192);
  EXPECT_THROW(stream.SetSize(int64_t{1} << 62), EStreamError);
}

// Reserved room keeps the bytes and the size, and the block does not move while it is written
// up to there; a request beyond the limit is refused quietly and the stream grows as before.
TEST(TMemoryStream, WritesIntoReservedRoomWithoutMovingTheBlock) {
  TMemoryStream stream(100000);
  stream.Write("ab", 2);
  stream.TryReserve(65536);
  EXPECT_EQ(stream.Size(), 2);
  const uint8_t* block = stream.Bytes().data();
  const std::string piece(4096, 'x');
  for (int i = 0; i < 15; ++i) stream.Write(piece.data(), 4096);
  EXPECT_EQ(stream.Bytes().data(), block);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block), 3), "abx");
  stream.TryReserve(200000);
  stream.TryReserve(int64_t{1} << 62);
  EXPECT_EQ(stream.Size(), 2 + 15 * 4096);
  stream.Write(piece.data(), 4096);
  EXPECT_EQ(stream.Size(), 2 + 16 * 4096);
  EXPECT_EQ(stream.Bytes()[2 + 16 * 4096 - 1], 'x');
}

TEST(TMemoryStream, RefusesByDefaultWhatA32BitPositionCannotAddress) {
  TMemoryStream stream;
  EXPECT_THROW(stream.SetSize(int64_t{INT32_MAX} + 1), EStreamError);
  stream.Seek(INT32_MAX);
  EXPECT_THROW(stream.Write("z", 1), EStreamError);
  EXPECT_EQ(stream.Size(), 0);
}

// Bytes that differ from place to place and from one test to the next.
std::vector<uint8_t> Pattern(size_t count, size_t seed) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 131 + i / 251 + seed);
  return bytes;
}

// Streaming stores need a destination of 16-byte alignment: every offset of it, every length
// about the block and tail sizes, each byte copied and none beside them touched.
TEST(StreamingCopy, CopiesLikeMemcpyAtEveryAlignment) {
  const std::vector<uint8_t> source = Pattern(4203, 1);  // read from its fourth byte on
  std::vector<size_t> counts;
  for (size_t count = 0; count <= 150; ++count) counts.push_back(count);
  counts.insert(counts.end(), {4095, 4096, 4097, 4200});
  for (size_t offset = 0; offset < 16; ++offset) {
    for (const size_t count : counts) {
      alignas(16) std::array<uint8_t, 4300> target;
      target.fill(0xEE);
      StreamingCopy(target.data() + offset, source.data() + 3, count);
      std::array<uint8_t, 4300> expected;
      expected.fill(0xEE);
      std::memcpy(expected.data() + offset, source.data() + 3, count);
      if (target != expected) ADD_FAILURE() << "offset " << offset << ", count " << count;
    }
  }
}

// A block reserved large takes its writes by the streaming copy: written at an odd place and
// across a gap, it holds what plain writes would have left.
TEST(TMemoryStream, WritesIntoALargeBlockAsIntoASmallOne) {
  const std::vector<uint8_t> block = Pattern(4096, 7);
  for (const int64_t reserve : {int64_t{0}, TMemoryStream::StreamingBlockBytes}) {
    SCOPED_TRACE(reserve);
    TMemoryStream stream;
    stream.TryReserve(reserve);
    std::vector<uint8_t> expected;
    stream.Write("abc", 3);
    expected.insert(expected.end(), {'a', 'b', 'c'});
    for (int i = 0; i < 3; ++i) {
      stream.Write(block.data(), 4096 - i);
      expected.insert(expected.end(), block.begin(), block.end() - i);
    }
    stream.Seek(5);
    expected.insert(expected.end(), 5, 0);
    stream.Write(block.data(), TMemoryStream::StreamingWriteBytes);
    expected.insert(expected.end(), block.begin(),
                    block.begin() + TMemoryStream::StreamingWriteBytes);
    ASSERT_EQ(stream.Size(), static_cast<int64_t>(expected.size()));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), stream.Bytes().begin()));
  }
}

// The platform's answers, in order, as the process takes memory; 0 once they run out.
std::vector<int64_t> CapAnswers;
size_t CapQuestions = 0;
int64_t FakeCap() {
  return CapQuestions < CapAnswers.size() ? CapAnswers[CapQuestions++] : (++CapQuestions, 0);
}

class CappedMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = MemoryCap;
    MemoryCap = FakeCap;
    CapQuestions = 0;
  }
  void TearDown() override { MemoryCap = saved_; }

 private:
  MemoryCapFunction saved_ = nullptr;
};

TEST_F(CappedMemory, ALargeBlockGrowsNoFurtherThanTheCapAllows) {
  const int64_t large = TMemoryStream::LargeBlockBytes;
  CapAnswers = {3 * large, large, 0, large / 2, 0};
  TMemoryStream stream;
  stream.SetSize(2 * large);
  stream.SetSize(3 * large);
  EXPECT_THROW(stream.SetSize(3 * large + 1), EStreamError);
  EXPECT_EQ(stream.Size(), 3 * large);
  // Growth by writing takes what room there is, then fails in the stream's own way.
  stream.Seek(stream.Size());
  const std::vector<char> block(4096, 'w');
  try {
    for (;;) stream.Write(block.data(), static_cast<int32_t>(block.size()));
  } catch (const EStreamError& error) {
    EXPECT_EQ(error.Message(), "Out of memory while expanding memory stream");
  }
  EXPECT_EQ(stream.Size(), 3 * large + large / 2);
  EXPECT_EQ(CapQuestions, 5u);
}

TEST_F(CappedMemory, SmallBlocksDoNotAsk) {
  CapAnswers = {};
  TMemoryStream stream;
  stream.SetSize(TMemoryStream::LargeBlockBytes - 1);
  EXPECT_EQ(CapQuestions, 0u);
  EXPECT_THROW(stream.SetSize(TMemoryStream::LargeBlockBytes), EStreamError);
  EXPECT_EQ(CapQuestions, 1u);
}

}  // namespace
}  // namespace quillon
