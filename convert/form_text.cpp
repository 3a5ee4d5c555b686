#include "convert/form_text.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "convert/compound_text.h"
#include "convert/conversion_state.h"
#include "convert/number/digit_block.h"
#include "convert/number/number_text.h"
#include "convert/string_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillon {

namespace {
constexpr std::string_view LineEnd = "\r\n";

// Straight into the writer where it has room; the plain way is IntegerDigits and EmitText.
void EmitInteger(ConversionState& state, int32_t n) {
  if (char* out = state.Writer.Room(static_cast<int32_t>(ShortCopyLimit))) {
    state.Writer.Commit(PutIntegerText(out, n));
  } else {
    state.EmitText(IntegerDigits().Of(n));
  }
}

std::string_view Keyword(HeaderFlags flags) {
  if (flags & hfInherited) return "inherited ";
  if (flags & hfInline) return "inline ";
  return "object ";
}
}  // namespace

void ResourceFormToText(TStream& input, TStream& output, const ConversionOptions& options) {
  SkipResourceHeader(input);
  BinaryFormToText(input, output, options);
}

void BinaryFormToText(TStream& input, TStream& output, const ConversionOptions& options) {
  TReader reader(input, FilerBufferSize);
  TWriter writer(output, FilerBufferSize);
  ConversionState state{reader, writer};
  state.SavedDecimalMark = DecimalMark;
  state.Options = options;
  reader.TakeSignature();
  EmitObject(state);
}

namespace {
// Lines are written in place (TWriter::InPlace) where the reader's buffer holds all their bytes
// and they are of the common shapes: indentation of at most FastIndentLevels in one copy of 32
// bytes, names of at most 64 bytes in one or two copies of 32. Every other line, and every line
// that meets the end of the reader's buffer, takes the plain way, which writes the same text.
constexpr int32_t FastIndentLevels = 16;
constexpr size_t FastNameBytes = 64;
constexpr size_t NameCopyBytes = 32;
static_assert(2 * FastIndentLevels <= NameCopyBytes);
static_assert(2 * NameCopyBytes <= ReadSlack && 2 * NameCopyBytes <= TWriter::InPlaceOverrun);

// `indent`: two blanks a level, at most 2 * FastIndentLevels.
char* PutIndent(char* out, size_t indent) {
  std::memcpy(out, LineBreakAndIndent.data() + 2, NameCopyBytes);
  return out + indent;
}

size_t IndentOf(int32_t indentLevel) { return 2 * static_cast<size_t>(indentLevel); }

// 64 bytes may be read at `name` and written at `out`.
char* PutName(char* out, const uint8_t* name, size_t size) {
  std::memcpy(out, name, NameCopyBytes);
  if (size > NameCopyBytes) std::memcpy(out + NameCopyBytes, name + NameCopyBytes, NameCopyBytes);
  return out + size;
}

// A word of a few bytes, its closing zero included, in stores of constants.
template <size_t N>
char* PutWord(char* out, const char (&word)[N]) {
  static_assert(N <= 8);
  std::memcpy(out, word, N);
  return out + N - 1;
}

// Integers of 1000 and more, apart from the loop of lines, as most of a form's integers are
// below 1000: four digits in one word, longer ones digit pair by digit pair.
[[gnu::noinline]] char* PutLongerInteger(char* out, int32_t n) {
  const uint32_t m = n < 0 ? 0 - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  if (m >= 10000) return PutIntegerText(out, n);
  *out = '-';
  out += n < 0 ? 1 : 0;
  StoreFourChars(out, FourDigitValues(m) + 0x30303030u);
  return out + 4;
}

// The text of each number below 1000 in its first bytes and its length in the last.
constexpr size_t SmallIntegers = 1000;
constexpr auto SmallIntegerTexts = [] {
  std::array<std::array<char, 4>, SmallIntegers> texts{};
  for (size_t n = 0; n < SmallIntegers; ++n) {
    const size_t length = n >= 100 ? 3 : n >= 10 ? 2 : 1;
    for (size_t i = 0, rest = n; i < length; ++i, rest /= 10)
      texts[n][length - 1 - i] = static_cast<char>('0' + rest % 10);
    texts[n][3] = static_cast<char>(length);
  }
  return texts;
}();

// An integer as text at `out`, where 32 bytes may be written; those below 1000 from the table.
inline char* PutInteger(char* out, int32_t n) {
  const uint32_t m = n < 0 ? 0 - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  if (m >= SmallIntegers) return PutLongerInteger(out, n);
  *out = '-';
  out += n < 0 ? 1 : 0;
  const std::array<char, 4>& text = SmallIntegerTexts[m];
  std::memcpy(out, text.data(), 4);
  return out + text[3];
}

int32_t Int16At(const uint8_t* bytes) { return static_cast<int16_t>(bytes[0] | (bytes[1] << 8)); }
int32_t Int32At(const uint8_t* bytes) {
  return static_cast<int32_t>(uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) |
                              (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[3]} << 24));
}

// Whether one of the `size` bytes at `chars` is written as a code, by CodeMask's rule. Strings
// of up to 16 bytes, most of a form's, are looked at in one block where the processor has
// byte-wise compares; 64 bytes can be read at `chars`.
bool HasCodes(const char* chars, size_t size) {
#if defined(__SSE2__)
  if (size <= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars));
    const __m128i controls = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(31)), bytes);
    const __m128i codes = _mm_or_si128(controls, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\'')));
    return (static_cast<uint32_t>(_mm_movemask_epi8(codes)) & ((uint32_t{1} << size) - 1)) != 0;
  }
#endif
  return CodeMask(chars, size) != 0;
}

// A line with a set may not grow past this before one more name, so it stays within
// TWriter::InPlaceLineBytes whatever that name: ", ", the name, "]" and the line end.
constexpr ptrdiff_t SetLineLimit =
    TWriter::InPlaceLineBytes - static_cast<ptrdiff_t>(2 + FastNameBytes + 1 + 2);

enum class LineWritten { Whole, Head, None };

// Every property that PutPropertyLine writes whole takes at most this many bytes: its name's
// length and bytes, its tag, and a value of at most a line's size, as a set's bytes are no more
// than its text. (What it reads to decide lies within them.)
constexpr size_t LongestInPlaceProperty =
    2 + FastNameBytes + static_cast<size_t>(TWriter::InPlaceLineBytes);

// The property at `in` as one line at `out`, where its `available` bytes from `in` hold all of
// it. A value of the common kinds (an integer, an identifier, a set, a string of one segment
// without codes, a number that does not fail, with `mark` as its decimal mark) is written too:
// Whole, `in` and `out` moved past the property and its line. For one of any other kind only the
// line's head is: Head, `in` moved to the value's tag and `out` past " = ". None where even the
// name is not buffered whole or longer than FastNameBytes, having moved nothing. What was written
// past `out` is not text yet. Checked false: the caller has seen LongestInPlaceProperty bytes
// buffered, so no piece of the property needs a check of its own. Inlined into the loop of lines,
// so that the cursors stay in registers.
template <bool Checked>
[[gnu::always_inline]] inline LineWritten PutPropertyLine(const uint8_t*& in, size_t available,
                                                          char*& out, size_t indent, char mark) {
  // Whether the first `count` bytes at `in` are buffered.
  const auto buffered = [available](size_t count) { return !Checked || count <= available; };
  const size_t nameSize = in[0];
  size_t at = 1 + nameSize;  // the value's tag
  if (nameSize > FastNameBytes || !buffered(at + 1)) return LineWritten::None;
  char* text = PutName(PutIndent(out, indent), in + 1, nameSize);
  std::memcpy(text, " = ", 4);
  text += 3;
  char* const head = text;
  const auto headOnly = [&] {
    in += 1 + nameSize;
    out = head;
    return LineWritten::Head;
  };
  // A length byte at `at`, and the `size` bytes behind it, all buffered.
  const auto sizedRun = [&](size_t& size) {
    if (!buffered(at + 1)) return false;
    size = in[at];
    return buffered(at + 1 + size);
  };
  size_t size = 0;
  switch (in[at++]) {
    case svInt8:
      if (!buffered(at + 1)) return headOnly();
      text = PutInteger(text, static_cast<int8_t>(in[at]));
      at += 1;
      break;
    case svInt16:
      if (!buffered(at + 2)) return headOnly();
      text = PutInteger(text, Int16At(in + at));
      at += 2;
      break;
    case svInt32:
      if (!buffered(at + 4)) return headOnly();
      text = PutInteger(text, Int32At(in + at));
      at += 4;
      break;
    case svIdent:
    case svIdent | 0x80:
      if (!sizedRun(size) || size > FastNameBytes) return headOnly();
      text = PutName(text, in + at + 1, size);
      at += 1 + size;
      break;
    case svFalse:
    case svFalse | 0x80: text = PutWord(text, "False"); break;
    case svTrue:
    case svTrue | 0x80: text = PutWord(text, "True"); break;
    case svNil:
    case svNil | 0x80: text = PutWord(text, "nil"); break;
    case svNull:
    case svNull | 0x80: text = PutWord(text, "Null"); break;
    case svString: {
      // One segment on the property's own line: quoted whole, or '' when empty.
      if (!sizedRun(size) || size > static_cast<size_t>(StringSegmentLimit)) return headOnly();
      const char* chars = reinterpret_cast<const char*>(in + at + 1);
      if (HasCodes(chars, size)) return headOnly();
      *text = '\'';
      std::memcpy(text + 1, chars, StringSegmentLimit);
      text[size + 1] = '\'';
      text += size + 2;
      at += 1 + size;
      break;
    }
    case svExtended:
    case svSingle:
    case svCurrency:
    case svDate:
    case svInt64: {
      const uint8_t* value = in + at - 1;
      char* const end = PutNumberInPlace(text, value, available - (at - 1), mark);
      if (end == nullptr) return headOnly();
      text = end;
      at = static_cast<size_t>(value - in);
      break;
    }
    case svSet:
    case svSet | 0x80:
      *text++ = '[';
      for (bool first = true;; first = false) {
        if (!sizedRun(size)) return headOnly();
        ++at;
        if (size == 0) break;
        if (size > FastNameBytes || text - out > SetLineLimit) return headOnly();
        if (!first) text = PutWord(text, ", ");
        text = PutName(text, in + at, size);
        at += size;
      }
      *text++ = ']';
      break;
    default: return headOnly();
  }
  std::memcpy(text, "\r\n", 2);
  in += at;
  out = text + 2;
  return LineWritten::Whole;
}

// The header line of an object without a prefix byte whose names lie whole in the `available`
// bytes at `in`, written at `out`: answers the header's size and moves `out` past the line. 0
// for every other header, having moved nothing.
size_t PutHeaderLine(const uint8_t* in, size_t available, char*& out, size_t indent) {
  if (available == 0 || IsPrefixByte(in[0])) return 0;
  const size_t classSize = in[0];
  const size_t objectAt = 1 + classSize;
  if (classSize > FastNameBytes || objectAt >= available) return 0;
  const size_t objectSize = in[objectAt];
  if (objectSize > FastNameBytes || objectAt + 1 + objectSize > available) return 0;
  char* text = PutWord(PutIndent(out, indent), "object ");
  if (objectSize != 0) text = PutWord(PutName(text, in + objectAt + 1, objectSize), ": ");
  text = PutName(text, in + 1, classSize);
  std::memcpy(text, "\r\n", 2);
  out = text + 2;
  return objectAt + 1 + objectSize;
}

char* PutEndLine(char* out, size_t indent) { return PutWord(PutIndent(out, indent), "end\r\n"); }

// At the end of a child's property list, where the child has no children and a sibling follows
// whose header lies whole in the `available` bytes at `in`: the child's end line and the
// sibling's header line written at `out`, answering the bytes they took (`out` moved past the
// lines). The sibling stands at the child's depth, so whatever serves the child serves its
// properties and children too. 0 elsewhere, having moved nothing.
size_t PutSiblingLines(const uint8_t* in, size_t available, char*& out, size_t indent) {
  // The child's two list ends, and not a third for the end of its parent's children.
  if (available < 3 || in[1] != 0 || in[2] == 0) return 0;
  char* text = PutEndLine(out, indent - 2);
  const size_t header = PutHeaderLine(in + 2, available - 2, text, indent - 2);
  if (header == 0) return 0;
  out = text;
  return 2 + header;
}

// Where EmitLinesInPlace stopped: at the end of the list, at a value that takes the plain way
// behind the head written in place, at a line that takes the plain way, after its one line.
enum class LinesStop { ListEnd, Value, Line, OneLine };

// Writes property lines in place while they can be, or just one, and with `siblings` goes on
// from a child without children to the sibling behind it.
template <bool OneLine>
LinesStop EmitLinesInPlace(ConversionState& state, bool siblings) {
  if (state.IndentLevel > FastIndentLevels) return LinesStop::Line;
  TReader& reader = state.Reader;
  TWriter& writer = state.Writer;
  const uint8_t* in = reader.Next();
  const uint8_t* const inEnd = reader.BufferedEnd();
  char* out = writer.InPlace();
  const char* const spillPoint = writer.InPlaceLimit();
  LinesStop stop = LinesStop::OneLine;
  // In a local, as the stores of text would have the state's read again.
  const size_t indent = IndentOf(state.IndentLevel);
  const char mark = state.TextDecimalMark;
  for (;;) {
    // Most lines are properties with the longest one's bytes buffered; the rest is looked at
    // only when they are not.
    const auto available = static_cast<size_t>(inEnd - in);
    LineWritten written = LineWritten::Whole;
    if (available >= LongestInPlaceProperty && in[0] != 0) {
      written = PutPropertyLine<false>(in, available, out, indent, mark);
    } else if (available == 0) {
      stop = LinesStop::Line;
      break;
    } else if (in[0] != 0) {
      written = PutPropertyLine<true>(in, available, out, indent, mark);
    } else {
      const size_t taken = siblings ? PutSiblingLines(in, available, out, indent) : 0;
      if (taken == 0) {
        stop = LinesStop::ListEnd;
        break;
      }
      in += taken;
    }
    if (written != LineWritten::Whole) {
      stop = written == LineWritten::Head ? LinesStop::Value : LinesStop::Line;
      break;
    }
    if (OneLine) break;
    if (out > spillPoint) {
      reader.TakeUpTo(in);
      writer.CommitInPlace(out);
      out = writer.InPlace();
    }
  }
  reader.TakeUpTo(in);
  writer.CommitInPlace(out);
  return stop;
}

void EmitValueAndLineEnd(ConversionState& state) {
  EmitValue(state);
  state.Writer.PutFixed<2>(LineEnd.data());
}

void EmitPropertyPlain(ConversionState& state) {
  state.EmitIndent();
  state.EmitText(state.Reader.TakeNameView());
  state.EmitText(" = ");
  EmitValueAndLineEnd(state);
}

// The property list and the zero byte that ends it. A child's list may run on into its
// siblings' lists (PutSiblingLines); the root's never does, as nothing behind it is read.
void EmitProperties(ConversionState& state) {
  const bool child = state.IndentLevel > 1;
  for (;;) {
    switch (EmitLinesInPlace<false>(state, child)) {
      case LinesStop::ListEnd: return state.Reader.TakeListEnd();
      case LinesStop::Value: EmitValueAndLineEnd(state); break;
      case LinesStop::Line:
      case LinesStop::OneLine:
        if (state.Reader.AtListEnd()) return state.Reader.TakeListEnd();
        EmitPropertyPlain(state);
        break;
    }
  }
}

void EmitEndLine(ConversionState& state) {
  if (state.IndentLevel > FastIndentLevels) {
    state.EmitIndent();
    state.EmitText("end\r\n");
    return;
  }
  state.Writer.CommitInPlace(PutEndLine(state.Writer.InPlace(), IndentOf(state.IndentLevel)));
}

// Properties, children and the end line.
void EmitObjectBody(ConversionState& state) {
  {
    IndentScope indent(state);
    EmitProperties(state);
    while (!state.Reader.AtListEnd()) EmitObject(state);
    state.Reader.TakeListEnd();
  }
  EmitEndLine(state);
}

// An object without a prefix byte whose names lie whole in the reader's buffer: its header line
// written in place, then its body. False, having done nothing, for every other object.
bool EmitObjectWithHeaderInPlace(ConversionState& state) {
  if (state.IndentLevel > FastIndentLevels) return false;
  const uint8_t* in = state.Reader.Next();
  char* out = state.Writer.InPlace();
  const size_t header = PutHeaderLine(in, static_cast<size_t>(state.Reader.BufferedEnd() - in), out,
                                      IndentOf(state.IndentLevel));
  if (header == 0) return false;
  const NestingLevel level(state.Reader);  // before the header is taken, as an ObjectHeader
  state.Reader.TakeUpTo(in + header);
  state.Writer.CommitInPlace(out);
  EmitObjectBody(state);
  return true;
}
}  // namespace

void EmitObject(ConversionState& state) {
  if (EmitObjectWithHeaderInPlace(state)) return;
  const ObjectHeader header = state.Reader.TakeObjectHeader();
  EmitHeader(state, header);
  EmitObjectBody(state);
}

// The whole header has been read before anything of it is written.
void EmitHeader(ConversionState& state, const ObjectHeader& header) {
  state.EmitIndent();
  state.EmitText(Keyword(header.Flags));
  if (!header.ObjectName.Empty()) {
    state.EmitText(header.ObjectName.View());
    state.EmitText(": ");
  }
  state.EmitText(header.ClassName.View());
  if (header.Flags & hfChildPos) {
    state.EmitText(" [");
    EmitInteger(state, header.ChildPosition);
    state.EmitText("]");
  }
  state.EmitText(LineEnd);
}

void EmitProperty(ConversionState& state) {
  switch (EmitLinesInPlace<true>(state, false)) {
    case LinesStop::OneLine: return;
    case LinesStop::Value: return EmitValueAndLineEnd(state);
    case LinesStop::ListEnd:
    case LinesStop::Line: return EmitPropertyPlain(state);
  }
}

void EmitValue(ConversionState& state) {
  const StreamValueKind kind = KindOf(state.Reader.PeekTag());
  switch (kind) {
    case svNull:
    case svIdent:
    case svFalse:
    case svTrue:
    case svNil: state.EmitText(state.Reader.TakeIdent()); break;
    case svInt8:
    case svInt16:
    case svInt32: EmitInteger(state, state.Reader.TakeInteger()); break;
    case svString:
    case svLString: EmitString(state); break;
    case svWString: EmitWideString(state); break;
    case svExtended:
    case svSingle:
    case svCurrency:
    case svDate:
    case svInt64: EmitNumber(state, kind); break;
    case svList: EmitList(state); break;
    case svSet: EmitSet(state); break;
    case svCollection: EmitCollection(state); break;
    case svBinary: EmitBinary(state); break;
    case svUtf8String:
      if (state.Options.Utf8Strings) {
        EmitUtf8String(state);
        break;
      }
      [[fallthrough]];
    default: Raise<EReadError>(messages::InvalidPropertyValue);  // tags of no kind
  }
}

std::string IntegerText(int64_t n) {
  IntegerDigits digits;
  return std::string(digits.Of(n));
}

}  // namespace quillon
