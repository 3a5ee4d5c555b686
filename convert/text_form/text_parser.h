// The parser of the text form. It walks the text once, writing each value into the binary form
// stream as soon as it is read, so memory grows with the output alone, and it recurses once per
// nested object, list or collection, never deeper than the reader accepts.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "convert/reader.h"
#include "convert/text_form/byte_sink.h"
#include "convert/text_form/decimal_binary.h"
#include "convert/text_form/text_form.h"
#include "convert/text_form/text_scan.h"

namespace quillon {

class TextFormParser {
 public:
  TextFormParser(std::span<const uint8_t> text, ByteSink& sink, const TextFormOptions& options);
  // The guesses of the lines point among themselves.
  TextFormParser(const TextFormParser&) = delete;
  TextFormParser& operator=(const TextFormParser&) = delete;

  // The whole text: a resource header when asked, the signature and the root object; then only
  // blanks may follow.
  void Parse(bool withResourceHeader);

 private:
  struct Header {
    uint8_t Flags = 0;
    int64_t ChildPosition = 0;
    std::string_view ClassName;
    std::string_view ObjectName;
  };

  // Scanning.
  bool AtEnd() const { return p_ == end_; }
  uint8_t Peek() const { return *p_; }
  bool Is(uint8_t c) const { return p_ != end_ && *p_ == c; }
  static bool HasClass(uint8_t c, uint8_t kind) { return char_class::Has(c, kind); }
  void SkipBlanks() { p_ = BlanksEnd(p_, end_); }
  // A name, or an empty view where none begins.
  std::string_view TakeName() {
    const uint8_t* start = p_;
    if (p_ == end_ || !HasClass(*p_, char_class::NameStart)) return {};
    p_ = NamePartsEnd(p_ + 1, end_);
    return {reinterpret_cast<const char*>(start), static_cast<size_t>(p_ - start)};
  }
  std::string_view ExpectName(std::string_view what);
  void ExpectChar(uint8_t c, std::string_view what);
  int64_t Offset() const { return p_ - begin_; }
  static std::string_view TextBetween(const uint8_t* from, const uint8_t* to) {
    return {reinterpret_cast<const char*>(from), static_cast<size_t>(to - from)};
  }
  // Where a name taken from the text begins; 0 for an empty one, which never fails.
  int64_t OffsetOf(std::string_view name) const {
    return name.empty() ? 0 : reinterpret_cast<const uint8_t*>(name.data()) - begin_;
  }

  [[noreturn]] void Fail(int64_t offset, std::string_view description) const;
  [[noreturn]] void FailHere(std::string_view description) const { Fail(Offset(), description); }
  std::string PositionText(int64_t offset) const;

  // The object tree.
  Header ParseHeader(std::string_view keyword, int64_t at);
  void WriteHeader(const Header& header);
  void ParseObjectBody(const Header& header, int64_t at);
  void ParseValue(std::string_view property);
  // The value of a property whose name and " = " are behind, from its first byte.
  void ParsePropertyValue(std::string_view property);
  // Property lines one after another from p_, at a line's first byte behind its indentation,
  // while each lies within LineWindow bytes of the text; p_ then at the first line not taken.
  // The object, opened at objectAt, may give way to its siblings, where objectAt then points.
  void PropertyLinesInPlace(int64_t& objectAt);
  void ParseSetNames(int64_t at);
  // Where an "end" line at p_ in small letters leaves the text, past the blanks behind it;
  // nullptr where p_ holds no such word or "=" follows, which makes it a property's name.
  // LineWindow bytes are readable at p_, as for the next.
  const uint8_t* EndLineEnd() const;
  // A child's header "object Name: TClass" in small letters whose names each end within a window
  // and no child position follows: p_ then past the blanks behind it. False, p_ as it was, for any
  // other.
  bool ChildHeaderInPlace(Header& header);
  void ParseIdentifier(std::string_view property);
  void EnterLevel(int64_t at);
  void LeaveLevel() { --depth_; }

  // Values.
  void WriteName(std::string_view name, int64_t at) {
    if (name.size() > 255) FailNameTooLong(name, at);
    uint8_t* place = sink_.Claim(name.size() + 1);
    place[0] = static_cast<uint8_t>(name.size());
    CopyName(place + 1, name);
  }
  static void CopyName(uint8_t* to, std::string_view name) {
    CopyShort(to, name.data(), std::min(name.size(), ShortCopyLimit));
    if (name.size() > ShortCopyLimit)
      std::memcpy(to + ShortCopyLimit, name.data() + ShortCopyLimit, name.size() - ShortCopyLimit);
  }
  [[noreturn]] void FailNameTooLong(std::string_view name, int64_t at) const;
  // An integer within 32 bits at out, which has room for nine bytes, as the smallest kind that
  // holds it; the bytes it takes. The kind is reckoned without a branch: forms mix values of
  // one and two bytes at random.
  static size_t PutSmallInteger(uint8_t* out, int64_t value) {
    const unsigned wider = unsigned{static_cast<uint64_t>(value + 128) > 255} +
                           unsigned{static_cast<uint64_t>(value + 32768) > 65535};
    out[0] = static_cast<uint8_t>(svInt8 + wider);
    StoreEight(out + 1, static_cast<uint64_t>(value));
    return 1 + (size_t{1} << wider);
  }
  // The same for an integer within 16 bits, of up to four digits, which is of one of two kinds.
  static size_t PutShortInteger(uint8_t* out, int64_t value) {
    const size_t wider = static_cast<uint64_t>(value + 128) > 255 ? 1 : 0;
    out[0] = static_cast<uint8_t>(svInt8 + wider);
    StoreEight(out + 1, static_cast<uint64_t>(value));
    return 2 + wider;
  }
  // An integer at out, which has room for nine bytes, as the smallest kind that holds it; the
  // bytes it takes.
  static size_t PutInteger(uint8_t* out, int64_t value) {
    if (value >= INT32_MIN && value <= INT32_MAX) return PutSmallInteger(out, value);
    out[0] = svInt64;
    StoreEight(out + 1, static_cast<uint64_t>(value));
    return 9;
  }
  // Room for the widest kind, of which the one chosen is kept.
  void WriteInteger(int64_t value) { sink_.Commit(PutInteger(sink_.Ready(9), value)); }
  // Most numbers of a form are integers, and all but a few of the others begin with digits:
  // those are taken in one pass, the integers written at once and the rest carried on from where
  // their digits end.
  void ParseNumber() {
    const bool negative = *p_ == '-';
    const uint8_t* digits = p_ + (negative ? 1 : 0);
    uint64_t value = 0;
    int64_t count = 0;
    const uint8_t* after = TakeIntegerDigits(digits, end_, value, count);
    if (count == 0 || count > 19) return ParseNumberFromSign();
    if (after == end_ || !HasClass(*after, char_class::NamePart)) {
      if (value > (negative ? uint64_t{1} << 63 : INT64_MAX)) return ParseNumberFromSign();
      p_ = after;
      WriteInteger(negative ? static_cast<int64_t>(0 - value) : static_cast<int64_t>(value));
      return;
    }
    const int64_t at = Offset();
    p_ = after;
    ParseNumberTail(at, negative, digits, value, count);
  }
  // A number on a property line read where it lies, from its sign or first digit at `value` to
  // its suffix, and written at out, which has room for eleven bytes: where it ends and the bytes
  // written. Leading marks the other bytes than digits among the sixteen from the first digit; a
  // digit before `early` has fewer than 32 bytes of the text before it. End is nullptr, and
  // nothing counts as written, for a number this way does not take: one whose bytes lie near the
  // text's start or end, a hexadecimal one, INF, one of more than 19 digits, or one the plain way
  // fails.
  struct NumberInPlace {
    const uint8_t* End = nullptr;
    size_t Bytes = 0;
  };
  static NumberInPlace TakeNumberInPlace(const uint8_t* value, uint32_t leading,
                                         const uint8_t* early, uint8_t* out);
  // A decimal of the kind whose text ends at `end`, its digits × 10^scale, written at out.
  template <DecimalKind kind>
  static NumberInPlace DecimalInPlace(const uint8_t* end, uint8_t* out, bool negative,
                                      uint64_t digits, int64_t scale);
  void ParseNumberFromSign();
  void ParseNumberTail(int64_t at, bool negative, const uint8_t* digits, uint64_t value,
                       int64_t count);
  void FailIfNamePartFollows(int64_t at) const {
    if (!AtEnd() && HasClass(Peek(), char_class::NamePart)) FailAfterNumber(at);
  }
  [[noreturn]] void FailAfterNumber(int64_t at) const;
  [[noreturn]] void FailOutOfRange(int64_t at, std::string_view kind) const;
  bool ParseSpecialNumber(bool negative);
  int64_t ParseIntegerOnly(std::string_view what);
  // A string from its first apostrophe or "#"; returns where the blanks after it end where that
  // was seen on the way, nullptr otherwise.
  const uint8_t* ParseString(bool items = false);
  void ParseWideString();
  void GatherString(bool wide);
  void FlushAnsiRun();
  void WriteByteString(size_t at);
  void WriteWideString();
  void ParseSet();
  void ParseList();
  void ParseCollection();
  void ParseBinary();

  const uint8_t* begin_;
  const uint8_t* p_;
  const uint8_t* end_;
  ByteSink& sink_;
  TextFormOptions options_;
  int depth_ = 0;

  // The string being gathered: the highest code it holds, and, for a string that must be wide,
  // its UTF-16 units with the raw run not yet converted and, for a UTF-8 one, its bytes.
  std::string bytes_;
  uint32_t highestCode_ = 0;
  std::u16string units_;
  std::string ansiRun_;
  // Whether the code page gives every ASCII byte its own value, asked once when a wide string
  // first holds a run: -1 until then.
  int8_t asciiKept_ = -1;

  // The property line that followed a line of each name when last met, which the loop of lines
  // looks for first, since the objects of a form repeat their properties in the same order: its
  // first bytes; a bit for each of those of its first sixteen its name and " = " take, with the
  // bits they must match in, which a slot never met has none of; the name's length and the slot
  // of the line behind it. Many lines come back whole, as their values are often the same: where
  // the line was learned whole, what it gave, a bit for each of its bytes up to the byte it ends
  // at, none where it is not known whole, that byte's place, the bytes it gave and the lines to
  // pass before it is looked at again.
  struct LineRun;
  struct alignas(16) NextLine {
    static constexpr size_t WholeWindow = NameWindow + 16;
    std::array<uint8_t, WholeWindow> Bytes{};
    std::array<uint8_t, NameWindow> Given;
    uint64_t LineMask = 0;
    uint32_t NameMask = 0;
    uint32_t NameWanted = 1;
    uint32_t NameLength = 0;
    uint32_t LineLength = 0;
    uint32_t GivenLength = 0;
    uint32_t Skips = 0;
    NextLine* Next = nullptr;
    LineRun* Run = nullptr;
    static constexpr uint32_t ChangingSkips = 15;

    // Given is read only once a line is learned whole, so the parser's start leaves it as it is.
    NextLine() {}  // NOLINT(modernize-use-equals-default): a defaulted one would zero Given.

    // A bit for each byte of the line at p that is as it was, the first sixteen in `same`.
    [[gnu::always_inline]] uint64_t SameWhole(const uint8_t* p, uint32_t same) const {
      return same | uint64_t{SameBytes(p + 16, Bytes.data() + 16)} << 16 |
             uint64_t{SameBytes(p + 32, Bytes.data() + 32)} << 32;
    }
    // Whether the line at p, which ends at the first of `ends` or of the lasts of the window
    // behind, is the one last met, as its first sixteen bytes in `same` and the others tell: a
    // line that came back once most often comes back again, and one that changed does not, whose
    // copy of what it gave would only wait for that to be written. Otherwise its bytes are kept,
    // for a later line to be told against; and the lines that change are not looked at for a
    // while, as they most often go on changing.
    [[gnu::always_inline]] bool CameBack(const uint8_t* p, uint32_t ends, uint32_t same,
                                         const SixteenBytes& lasts) {
      if (Skips != 0) {
        --Skips;
        return false;
      }
      uint64_t wide = ends;
      if (ends == 0) wide = uint64_t{LineEndsWithin(p + NameWindow, lasts)} << NameWindow;
      const auto length = static_cast<unsigned>(std::countr_zero(wide));
      if (length < WholeWindow) {
        const uint64_t mask = (uint64_t{2} << length) - 1;
        if ((SameWhole(p, same) & mask) == mask) return true;
      }
      std::memcpy(Bytes.data(), p, Bytes.size());
      LineMask = 0;
      Skips = ChangingSkips;
      return false;
    }
    // The line that came back, which ends at `length` bytes, learned whole with what it gave from
    // lineOut to out, where those fit their windows.
    [[gnu::always_inline]] void LearnWhole(size_t length, const uint8_t* lineOut,
                                           const uint8_t* out) {
      const auto given = static_cast<size_t>(out - lineOut);
      if (given > Given.size() || length >= Bytes.size()) return;
      std::memcpy(Given.data(), lineOut, Given.size());
      LineLength = static_cast<uint32_t>(length);
      LineMask = (uint64_t{2} << length) - 1;
      GivenLength = static_cast<uint32_t>(given);
    }
  };
  static constexpr size_t NextLineSlots = 128;
  std::array<NextLine, NextLineSlots> nextLines_{};

  // The lines that came back whole one after another behind the line of a slot when last met,
  // from that line on: their bytes up to the first of the line behind them, what they gave, and
  // the slot of that line. Most objects repeat several such lines together, which are then told
  // and given in one go. Length is zero where fewer than two lines are known; the slot the run
  // belongs to points to it.
  struct alignas(16) LineRun {
    static constexpr size_t TextWindow = 192;
    static constexpr size_t GivenWindow = 160;
    // The most a run holds, with room behind for a line's window or what it gave as it is learned.
    std::array<uint8_t, TextWindow + 64> Bytes;
    std::array<uint8_t, GivenWindow + 32> Given;
    NextLine* Owner = nullptr;
    NextLine* Next = nullptr;
    uint32_t Length = 0;
    uint32_t GivenLength = 0;

    // The bytes are read only behind where a run is learned, so the parser's start leaves them.
    LineRun() {}  // NOLINT(modernize-use-equals-default): a defaulted one would zero them.

    // Whether the text at p holds the run's lines as they were and the line behind them begins
    // with no blank or "+", which would change where it begins or what the last line gives. The
    // last sixteen bytes are told from the run's end back, so that no byte past it is; a run is
    // never shorter.
    [[gnu::always_inline]] bool CameBack(const uint8_t* p, const uint8_t* end) const {
      if (end - p <= static_cast<ptrdiff_t>(Length)) return false;
      uint32_t same = 0xFFFF;
      for (size_t at = 0; at + 16 < Length; at += 16) same &= SameBytes(p + at, Bytes.data() + at);
      same &= SameBytes(p + Length - 16, Bytes.data() + Length - 16);
      return same == 0xFFFF && !char_class::Has(p[Length], char_class::Blank | char_class::Plus);
    }
  };
  static constexpr size_t LineRunSlots = 16;
  std::array<LineRun, LineRunSlots> lineRuns_{};
  size_t nextRun_ = 0;
  // The run the slot's line begins, taken from the oldest owner where it has none.
  LineRun& RunOf(NextLine& line) {
    if (line.Run != nullptr) return *line.Run;
    LineRun& run = lineRuns_[nextRun_++ % LineRunSlots];
    if (run.Owner != nullptr) run.Owner->Run = nullptr;
    run.Owner = &line;
    line.Run = &run;
    return run;
  }

  // The bytes from an end line's "end" to the "object " of the sibling behind it when last met
  // at a depth, which the loop of lines looks for where a line's name is not guessed, since the
  // siblings of an object share their indentation and line ends: a bit for each of them and
  // their count. A slot never met holds a zero byte no line begins with.
  struct alignas(16) EndLine {
    std::array<uint8_t, NameWindow> Bytes{};
    uint32_t Mask = 1;
    uint32_t Length = 0;
  };
  static constexpr size_t EndLineSlots = 8;
  std::array<EndLine, EndLineSlots> endLines_{};
};

}  // namespace quillon
