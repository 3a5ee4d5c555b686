/*
 * Drives TReader and SkipResourceHeader over small hand-made byte sequences and checks the values
 * taken, the place reached and the exact error. Failure runs one operation on a fresh reader and
 * turns its exception into text, and ReadBothWays repeats a check on a stream read in place and on
 * one read through the buffer. Several tests let the reader go out of scope before looking at the
 * stream, because its destructor puts the stream back to the first byte not taken.
 */
#include "convert/reader.h"

#include <gtest/gtest.h>

#include "convert/errors.h"
#include "convert/form_text.h"
#include "tests/support/form_builder.h"

namespace quillon {
namespace {

using test::Form;
using test::MemoryStreamOf;

// Runs the operation on a reader over the bytes and reports the failure's class and message.
template <class Operation>
std::string Failure(const std::vector<uint8_t>& bytes, Operation operation) {
  // The stream is declared first so that it outlives the reader, whose destructor still moves its
  // position.
  TMemoryStream stream = MemoryStreamOf(bytes);
  TReader reader(stream, FilerBufferSize);
  try {
    operation(reader);
  } catch (const Exception& error) {
    // Class and message are joined as in "EReadError: Stream read error", so one comparison checks
    // both.
    return std::string(error.ClassName()) + ": " + error.Message();
  }
  return "no failure";
}

// A header has to begin with 0xFF 0x0A. The inputs are an empty stream, plain text, and a wrong
// value in each of those two bytes.
TEST(SkipResourceHeader, RefusesWhatIsNoResourceHeader) {
  const std::vector<std::vector<uint8_t>> inputs = {
      {}, {'o', 'b', 'j', 'e', 'c', 't'}, {0xFF, 0x0B, 0x00, 'A', 0}, {0xFE, 0x0A, 0x00}};
  for (const auto& input : inputs) {
    TMemoryStream stream = MemoryStreamOf(input);
    EXPECT_THROW(SkipResourceHeader(stream), EInvalidImage);
  }
}

TEST(SkipResourceHeader, PassesOverNamesUpToSeventySixBytesExactly) {
  for (size_t length : {0u, 1u, 6u, 75u, 76u}) {
    SCOPED_TRACE(length);
    // The 4 is the length of the data that follows, here just the form signature, so this header
    // matches the one that Resource puts in front.
    const auto header = test::ResourceHeader(std::string(length, 'N'), 4);
    TMemoryStream stream = MemoryStreamOf(Form().Signature().Resource(std::string(length, 'N')));
    SkipResourceHeader(stream);
    // The stream must stand on the first byte after the header, where the signature begins.
    EXPECT_EQ(stream.Position(), static_cast<int64_t>(header.size()));
  }
}

TEST(SkipResourceHeader, CountsLongerNamesAsSeventySixBytes) {
  // A 77-byte name leaves the stream on the last byte of the size field.
  const auto header = test::ResourceHeader(std::string(77, 'N'), 4);
  TMemoryStream stream = MemoryStreamOf(header);
  SkipResourceHeader(stream);
  EXPECT_EQ(stream.Position(), static_cast<int64_t>(header.size()) - 1);
  // With the stream one byte short of the data, the signature check starts on that leftover size
  // byte and fails as an invalid format.
  auto result = test::ConvertResource(
      Form().Signature().Object("T", "A").End().End().Resource(std::string(77, 'N')));
  EXPECT_EQ(result.ErrorClass, "EReadError");
  EXPECT_EQ(result.ErrorMessage, "Invalid stream format");
}

// The zeros taken for missing bytes also end the name at once, so the header counts as one with an
// empty name, 10 bytes long. The position ends up past the two bytes present, and the conversion
// then finds nothing to read.
TEST(SkipResourceHeader, TreatsMissingBytesAsZero) {
  TMemoryStream stream = MemoryStreamOf({0xFF, 0x0A});
  SkipResourceHeader(stream);
  EXPECT_EQ(stream.Position(), 10);
  auto result = test::ConvertResource({0xFF, 0x0A});
  EXPECT_EQ(result.ErrorMessage, "Stream read error");
}

// Payloads are little-endian and sign-extended from their own width: 0xDC 0x01 is 0x01DC, or 476,
// and the single byte 0xF5 is -11.
TEST(TReader, TakesIntegersOfEachWidth) {
  TMemoryStream stream = MemoryStreamOf({svInt8, 0xF5, svInt16, 0xDC, 0x01, svInt32, 0xFF, 0xFF,
                                         0xFF, 0xFF, svInt32, 0x00, 0x00, 0x00, 0x80});
  TReader reader(stream, FilerBufferSize);
  EXPECT_EQ(reader.TakeInteger(), -11);
  EXPECT_EQ(reader.TakeInteger(), 476);
  EXPECT_EQ(reader.TakeInteger(), -1);
  EXPECT_EQ(reader.TakeInteger(), INT32_MIN);
}

// A prefix byte has 0xF in its high half and the flags in its low half. With hfChildPos a tagged
// integer follows as the position. A byte such as 0x05 is no prefix and must be left for the next
// take, so two bytes remain there.
TEST(TReader, TakesPrefixes) {
  struct Case {
    std::vector<uint8_t> bytes;
    HeaderFlags flags;
    int32_t position;
    int64_t left;  // bytes not taken
  };
  const Case cases[] = {
      {{0xF3, svInt8, 0x02, 'x'}, hfInherited | hfChildPos, 2, 1},
      {{0xF1, 'x'}, hfInherited, 0, 1},
      {{0xF0, 'x'}, 0, 0, 1},
      {{0x05, 'x'}, 0, 0, 2},
      {{0xF2, svInt8, 0xFF}, hfChildPos, -1, 0},
  };
  for (const auto& c : cases) {
    TMemoryStream stream = MemoryStreamOf(c.bytes);
    TReader reader(stream, FilerBufferSize);
    // Starts with all bits set, so a case expecting 0 shows that TakePrefix clears the flags even
    // when there is no prefix.
    HeaderFlags flags = 0xFF;
    int32_t position = 0;
    reader.TakePrefix(flags, position);
    EXPECT_EQ(flags, c.flags);
    EXPECT_EQ(position, c.position);
    EXPECT_EQ(reader.Remaining(), c.left);
  }
  // The position is read like any other integer, so a string in its place is refused.
  EXPECT_EQ(Failure({0xF2, svString, 1, 'a'},
                    [](TReader& r) {
                      HeaderFlags f;
                      int32_t p;
                      r.TakePrefix(f, p);
                    }),
            "EReadError: Invalid property value");
}

// Narrow and wide strings do not stand in for each other, and the integer and string takers
// compare the whole tag byte: 0x82 and 0x86 are refused for their high bit.
TEST(TReader, RefusesTagsItDoesNotAccept) {
  const auto invalid = "EReadError: Invalid property value";
  EXPECT_EQ(Failure(Form().WString(u"ab").Stream(), [](TReader& r) { r.TakeString(); }), invalid);
  EXPECT_EQ(Failure(Form().String("ab").Stream(), [](TReader& r) { r.TakeWideString(); }), invalid);
  EXPECT_EQ(Failure({0x82, 0x01}, [](TReader& r) { r.TakeInteger(); }), invalid);
  EXPECT_EQ(Failure({svString, 0}, [](TReader& r) { r.TakeInteger(); }), invalid);
  EXPECT_EQ(Failure({svInt8, 0}, [](TReader& r) { r.TakeIdent(); }), invalid);
  EXPECT_EQ(Failure({0x86, 1, 'a'}, [](TReader& r) { r.TakeString(); }), invalid);
}

// Identifier tags are matched without their high bit, unlike integers and strings: 0x87 still
// introduces a name and 0x88 still reads as False.
TEST(TReader, TakesIdentifiersByTheLowSevenBits) {
  TMemoryStream stream = MemoryStreamOf(
      Form().Byte(0x87).Name("clRed").False().True().Nil().Null().Byte(0x88).Stream());
  TReader reader(stream, FilerBufferSize);
  for (auto expected : {"clRed", "False", "True", "nil", "Null", "False"})
    EXPECT_EQ(reader.TakeIdent(), expected);
}

// An integer tag is accepted where another numeric kind is asked for and converted to it. Currency
// counts ten-thousandths, so 1000 becomes 10000000; dates and singles come back as the raw bits of
// 7.0 and 5.0.
TEST(TReader, FallsBackToIntegersForNumericKinds) {
  TMemoryStream stream =
      MemoryStreamOf(Form().Int8(-3).Int16(1000).Int8(7).Int8(5).Int32(-2).Stream());
  TReader reader(stream, FilerBufferSize);
  EXPECT_EQ(reader.TakeInt64(), -3);
  EXPECT_EQ(reader.TakeCurrency(), 10000000);
  EXPECT_EQ(reader.TakeDate(), 0x401C000000000000u);  // 7.0
  EXPECT_EQ(reader.TakeSingle(), 0x40A00000u);        // 5.0f
  const Extended80 minusTwo = reader.TakeExtended();
  // Little-endian bytes: the significand is 2^63, and the top word 0xC000 is the sign bit with
  // exponent field 16384, one above the bias, which makes -2.
  const Extended80 expected{{0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0}};
  EXPECT_EQ(minusTwo.Bytes, expected.Bytes);
}

TEST(TReader, ExpectTagPassesOverTheWholeValueBeforeFailing) {
  TMemoryStream stream = MemoryStreamOf(Form().String("abc").Int8(1).Stream());
  {
    TReader reader(stream, FilerBufferSize);
    // The string is skipped before the exception leaves, so the reader stands on the integer
    // behind it and can go on.
    EXPECT_THROW(reader.ExpectTag(svList), EReadError);
    EXPECT_EQ(reader.TakeInteger(), 1);
  }
  // When the unwanted value is itself cut short, skipping it fails first and the read error
  // replaces the complaint about the tag.
  EXPECT_EQ(Failure({svString, 10, 'a'}, [](TReader& r) { r.ExpectTag(svList); }),
            "EReadError: Stream read error");
  // Nested lists and collections are passed over whole too.
  const auto nested = Form()
                          .List()
                          .Int8(1)
                          .List()
                          .String("x")
                          .End()
                          .Collection()
                          .Int8(2)
                          .Item()
                          .Prop("A")
                          .Binary({1, 2, 3})
                          .End()
                          .Item()
                          .End()
                          .End()
                          .End()
                          .Int8(9)
                          .Stream();
  TMemoryStream stream2 = MemoryStreamOf(nested);
  TReader reader(stream2, FilerBufferSize);
  // Meeting a value where the list should end, the reader skips the outer list with the list,
  // collection and items inside it; stopping at an inner end marker would leave it short of the 9.
  EXPECT_THROW(reader.TakeListEnd(), EReadError);
  EXPECT_EQ(reader.TakeInteger(), 9);
}

// A signature cut short is a read error, while four bytes that are all there but wrong are an
// invalid format.
TEST(TReader, FailsAtTheEndOfTheInput) {
  const auto readError = "EReadError: Stream read error";
  EXPECT_EQ(Failure({svInt8, 5},
                    [](TReader& r) {
                      r.TakeInteger();
                      r.TakeTag();
                    }),
            readError);
  EXPECT_EQ(Failure({svInt32, 1, 2}, [](TReader& r) { r.TakeInteger(); }), readError);
  EXPECT_EQ(Failure({'T', 'P', 'F'}, [](TReader& r) { r.TakeSignature(); }), readError);
  EXPECT_EQ(Failure({'T', 'P', 'F', '1'}, [](TReader& r) { r.TakeSignature(); }),
            "EReadError: Invalid stream format");
}

// 0x3FFFFFFF units take 0x7FFFFFFE bytes, which still fits a signed 32-bit size, so that count
// fails for lack of input. One more unit would need 0x80000000 bytes and is refused as an invalid
// value, as are negative lengths.
TEST(TReader, RefusesHostileLengthsWithoutTakingMemory) {
  // Lengths far beyond the input must fail before anything of that size is allocated.
  EXPECT_EQ(Failure(Form().Byte(svLString).Int32Raw(INT32_MAX).Raw("ab").Stream(),
                    [](TReader& r) { r.TakeString(); }),
            "EReadError: Stream read error");
  EXPECT_EQ(Failure(Form().Byte(svWString).Int32Raw(0x3FFFFFFF).Raw("ab").Stream(),
                    [](TReader& r) { r.TakeWideString(); }),
            "EReadError: Stream read error");
  const auto invalid = "EReadError: Invalid property value";
  EXPECT_EQ(
      Failure(Form().Byte(svLString).Int32Raw(-1).Stream(), [](TReader& r) { r.TakeString(); }),
      invalid);
  EXPECT_EQ(
      Failure(Form().Byte(svWString).Int32Raw(-5).Stream(), [](TReader& r) { r.TakeWideString(); }),
      invalid);
  EXPECT_EQ(Failure(Form().Byte(svWString).Int32Raw(0x40000000).Stream(),
                    [](TReader& r) { r.TakeWideString(); }),
            invalid);
}

// The reader may have fetched all six bytes, but only the four of the two integers were taken, so
// the position must go back to 4.
TEST(TReader, GivesBackUnreadBufferedBytesWhenDestroyed) {
  TMemoryStream stream = MemoryStreamOf({svInt8, 1, svInt8, 2, 0xAA, 0xBB});
  {
    TReader reader(stream, FilerBufferSize);
    reader.TakeInteger();
    reader.TakeInteger();
  }
  EXPECT_EQ(stream.Position(), 4);
}

// The check run on a reader over the bytes of a memory stream, which it reads in place but for
// their last ReadSlack, and on one over a stream it reads through its buffer.
template <class Check>
void ReadBothWays(const std::vector<uint8_t>& bytes, Check check) {
  // The check runs twice, on two readers over the same bytes, so it must not use up anything it
  // captures.
  TMemoryStream inPlace = MemoryStreamOf(bytes);
  {
    SCOPED_TRACE("in place");
    TReader reader(inPlace, FilerBufferSize);
    check(reader);
  }
  test::BufferedReads buffered(bytes);
  SCOPED_TRACE("through the buffer");
  TReader reader(buffered, FilerBufferSize);
  check(reader);
}

// The string is longer than two buffers, so it cannot be handed out whole from one, and the
// integer behind it shows that the reader ends at the right byte.
TEST(TReader, ReadsValuesAcrossBufferRefills) {
  Form form;
  form.LString(std::string(10000, 'q'));
  form.Int8(42);
  ReadBothWays(form.Stream(), [](TReader& reader) {
    EXPECT_EQ(reader.TakeString(), std::string(10000, 'q'));
    EXPECT_EQ(reader.TakeInteger(), 42);
  });
}

// A memory stream is read in place up to ReadSlack bytes before its end, and the rest through
// the buffer: with bytes of every count behind them, values meet that end at every place, and a
// reader destroyed after them gives back to the stream what it has not taken.
TEST(TReader, ReadsAMemoryStreamInPlaceAndItsLastBytesThroughTheBuffer) {
  constexpr size_t padding = 300;
  for (size_t behind = 0; behind <= static_cast<size_t>(ReadSlack); ++behind) {
    SCOPED_TRACE(behind);
    Form form;
    form.Raw(std::string(padding, 'p')).String("abcdef").Int32(-7).WString(u"xy").Int8(5);
    // Measured before the trailing bytes are added, this is the position the stream must have once
    // the reader is gone.
    const auto taken = static_cast<int64_t>(form.Stream().size());
    TMemoryStream stream = MemoryStreamOf(form.Raw(std::string(behind, 'z')).Stream());
    {
      TReader reader(stream, FilerBufferSize);
      std::string skipped(padding, '\0');
      reader.TakeBytes(skipped.data(), padding);
      EXPECT_EQ(reader.TakeStringView(), "abcdef");
      EXPECT_EQ(reader.TakeInteger(), -7);
      EXPECT_EQ(reader.TakeWideStringView(), u"xy");
      EXPECT_EQ(reader.TakeInteger(), 5);
      // Counts all bytes not yet taken, whether the reader has fetched them or not.
      EXPECT_EQ(reader.Remaining(), static_cast<int64_t>(behind));
    }
    EXPECT_EQ(stream.Position(), taken);
  }
}

// Strings lying whole in the buffer are handed out in place, the others gathered across
// refills; wherever a string meets the end of the buffer both must give its characters, and
// the reader must stand at the next value afterwards.
TEST(TReader, TakesStringsWhereverTheyMeetTheEndOfTheBuffer) {
  std::string bytes;
  std::u16string units;
  // Neighbouring characters differ, so a byte lost, doubled or moved at a refill shows up. The
  // units wrap past 65535 and still do not repeat, as 331 is odd.
  for (int i = 0; i < 300; ++i) {
    bytes.push_back(static_cast<char>(i * 7 + 1));
    units.push_back(static_cast<char16_t>(i * 331 + 1));
  }
  // 255 is the most that a one-byte length can state; the full 300 bytes need the long form.
  const std::string shortBytes = bytes.substr(0, 255);
  // With their tags and lengths the strings take 257, 305 and 605 bytes. At the smallest padding,
  // offset FilerBufferSize falls 48 bytes into the wide string; as the padding grows it moves back
  // through the long and the short string until it lies before all three.
  for (int64_t padding = FilerBufferSize - 610; padding <= FilerBufferSize + 1; ++padding) {
    SCOPED_TRACE(padding);
    Form form;
    form.Raw(std::string(static_cast<size_t>(padding), 'p'));
    form.String(shortBytes).LString(bytes).WString(units).Int8(42);
    ReadBothWays(form.Stream(), [&](TReader& reader) {
      std::string skipped(static_cast<size_t>(padding), '\0');
      reader.TakeBytes(skipped.data(), padding);
      EXPECT_EQ(reader.TakeStringView(), shortBytes);
      EXPECT_EQ(reader.TakeStringView(), bytes);
      EXPECT_EQ(reader.TakeWideStringView(), units);
      EXPECT_EQ(reader.TakeInteger(), 42);
    });
  }
}

// The block that gathers strings is kept from one to the next and grows when a longer one comes.
TEST(TReader, GathersLongerAndShorterStringsOneAfterAnother) {
  // 5000 and 12000 make the block grow, and the shorter lengths after them must not bring along
  // characters left from before.
  const std::vector<size_t> lengths = {5000, 300, 12000, 4097, 1};
  Form form;
  for (size_t length : lengths) {
    // The letter depends on the length: 5000 gives 'i' and 300 gives 'o', so leftovers of the
    // first string would show in the second.
    form.LString(std::string(length, static_cast<char>('a' + length % 26)));
    form.WString(std::u16string(length, static_cast<char16_t>(0x400 + length % 26)));
  }
  ReadBothWays(form.Stream(), [&](TReader& reader) {
    for (size_t length : lengths) {
      SCOPED_TRACE(length);
      // Each view is compared before the next string is taken, since that may overwrite or replace
      // the block it points into.
      EXPECT_EQ(reader.TakeStringView(), std::string(length, static_cast<char>('a' + length % 26)));
      EXPECT_EQ(reader.TakeWideStringView(),
                std::u16string(length, static_cast<char16_t>(0x400 + length % 26)));
    }
  });
}

}  // namespace
}  // namespace quillon
