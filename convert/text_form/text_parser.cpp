#include "convert/text_form/text_parser.h"

#include <algorithm>
#include <string>

#include "convert/errors.h"
#include "convert/reader.h"
#include "convert/text_form/byte_strings.h"
#include "convert/text_form/decimal_quick.h"
#include "convert/text_form/hex_pairs.h"

namespace quillon {

namespace {

namespace cc = char_class;

// Pascal's words are the same in any case. They are small letters only, and only a letter
// becomes one of them with bit 5 set.
bool SameText(std::string_view word, std::string_view lowerCase) {
  if (word.size() != lowerCase.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if ((word[i] | 0x20) != lowerCase[i]) return false;
  return true;
}

bool IsObjectKeyword(std::string_view word) {
  return SameText(word, "object") || SameText(word, "inherited") || SameText(word, "inline");
}

std::string Joined(std::string_view a, std::string_view b) {
  std::string text(a);
  text.append(b);
  return text;
}

constexpr int64_t ExponentCeiling = int64_t{1} << 50;

// A decimal's tag and payload at out, which has room for eleven bytes, of which the kind's size
// counts; the bytes it takes.
size_t PutDecimal(uint8_t* out, DecimalKind kind, const DecimalPayload& payload) {
  // Each kind's tag and payload size, in the order of DecimalKind.
  static constexpr uint8_t Tags[] = {svExtended, svSingle, svDate, svCurrency};
  static constexpr size_t Sizes[] = {10, 4, 8, 8};
  const auto k = static_cast<size_t>(kind);
  out[0] = Tags[k];
  StoreEight(out + 1, payload.Low);
  out[9] = static_cast<uint8_t>(payload.High);
  out[10] = static_cast<uint8_t>(payload.High >> 8);
  return 1 + Sizes[k];
}

// What a byte behind a number's digits makes of it, read from one table: the value's end, a
// suffix of a kind, an exponent, or a part of a name that no number this way takes goes on with.
enum NumberEnd : uint8_t {
  EndOfValue,
  SingleSuffix,
  DoubleSuffix,
  CurrencySuffix,
  ExponentMark,
  OtherPart
};
constexpr std::array<uint8_t, 256> NumberEnds = [] {
  std::array<uint8_t, 256> ends{};
  for (size_t c = 0; c < ends.size(); ++c) {
    uint8_t end = (cc::Table[c] & cc::NamePart) != 0 ? OtherPart : EndOfValue;
    switch (c | 0x20) {
      case 's': end = SingleSuffix; break;
      case 'd': end = DoubleSuffix; break;
      case 'c': end = CurrencySuffix; break;
      case 'e': end = ExponentMark; break;
      default: break;
    }
    ends[c] = end;
  }
  return ends;
}();

// A word of up to eight small letters as LoadEight takes it.
constexpr uint64_t Spelled(std::string_view word) {
  uint64_t x = 0;
  for (size_t i = 0; i < word.size(); ++i) x |= uint64_t{static_cast<uint8_t>(word[i])} << (8 * i);
  return x;
}

// The tag of the Pascal word the name of `length` bytes at `name` spells in any case, or
// svIdent; eight bytes are readable there. The bytes behind the name are masked off and no byte
// of a name is zero, so a name never matches a shorter word.
uint8_t WordTag(const uint8_t* name, size_t length) {
  if (length > 5) return svIdent;
  const uint64_t word =
      (scan_detail::LoadEight(name) | 0x2020202020202020u) & ((uint64_t{1} << (8 * length)) - 1);
  if (word == Spelled("true")) return svTrue;
  if (word == Spelled("false")) return svFalse;
  if (word == Spelled("nil")) return svNil;
  if (word == Spelled("null")) return svNull;
  return svIdent;
}

// The most bytes PropertyLinesInPlace writes for one line, or for one name of a set and the
// set's end: a name's length and its window, the tag, an identifier's length and its window; or
// for an object's two list ends and its sibling's header, two names with their windows.
constexpr size_t InPlaceLineBytes = 2 * NameWindow + 4;
constexpr size_t InPlaceRoom = 4096;

// The slot of the line behind a line whose name of `length` bytes is at `name`, from its first
// eight bytes and its length; names that share a slot only find their guesses wrong more often.
// Never the first slot, which is the first line's: a name there would make both guesses wrong in
// every object.
uint32_t NextLineSlot(const uint8_t* name, size_t length, size_t slots) {
  const uint64_t head = scan_detail::LoadEight(name) &
                        (length >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * length)) - 1);
  const uint64_t hash = ((head ^ length) * 0x9E3779B97F4A7C15u) >> 32;
  return static_cast<uint32_t>(hash * (slots - 1) >> 32) + 1;
}

// The names of a child's header "Name: TClass" behind its "object " at `name`, each ending within
// a window, and where the class ends; ClassEnd is nullptr for any other header. A window and a
// name's window behind the class are readable at name.
struct HeaderNames {
  const uint8_t* ClassEnd = nullptr;
  unsigned NameLength = 0;
  unsigned ClassLength = 0;
};

[[gnu::always_inline]] inline HeaderNames HeaderNamesAt(const uint8_t* name) {
  if (!cc::Has(*name, cc::NameStart)) return {};
  // The window's end counts as a name's end, for a name that runs past it.
  const uint64_t ends = NameEndsWithin(name) | uint64_t{1} << NameWindow;
  const auto nameLength = static_cast<unsigned>(std::countr_zero(ends));
  if (nameLength == NameWindow || name[nameLength] != ':' || name[nameLength + 1] != ' ') return {};
  const uint8_t* className = name + nameLength + 2;
  if (!cc::Has(*className, cc::NameStart)) return {};
  // Most classes end within the same window; a longer pair of names is looked at once more.
  auto classLength = static_cast<unsigned>(std::countr_zero(ends >> (nameLength + 2)));
  if (nameLength + 2 + classLength >= NameWindow)
    classLength = static_cast<unsigned>(NamePartsWithin(className));
  if (classLength == NameWindow) return {};
  return {className + classLength, nameLength, classLength};
}

// A header line whose next line, at `next`, holds a child position is not taken in place.
bool ChildPositionAt(const uint8_t* next, const uint8_t* end) {
  return next != end && *next == '[';
}

}  // namespace

TextFormParser::TextFormParser(std::span<const uint8_t> text, ByteSink& sink,
                               const TextFormOptions& options)
    : begin_(text.data()),
      p_(text.data()),
      end_(text.data() + text.size()),
      sink_(sink),
      options_(options) {}

std::string TextFormParser::PositionText(int64_t offset) const {
  int64_t line = 1;
  const uint8_t* lineStart = begin_;
  const uint8_t* at = begin_ + offset;
  for (const uint8_t* q = begin_; q < at; ++q) {
    const bool lineEnd = *q == '\n' || (*q == '\r' && (q + 1 == end_ || q[1] != '\n'));
    if (lineEnd) {
      ++line;
      lineStart = q + 1;
    }
  }
  // A byte-order mark is no column of the first line.
  int64_t column = at - lineStart + 1;
  if (line == 1 && end_ - begin_ >= 3 && begin_[0] == 0xEF && begin_[1] == 0xBB &&
      begin_[2] == 0xBF)
    column = std::max<int64_t>(1, column - 3);
  return std::to_string(line) + ":" + std::to_string(column);
}

void TextFormParser::Fail(int64_t offset, std::string_view description) const {
  const std::string position = PositionText(offset);
  const size_t colon = position.find(':');
  throw ETextFormError(std::stoll(position.substr(0, colon)),
                       std::stoll(position.substr(colon + 1)), description);
}

std::string_view TextFormParser::ExpectName(std::string_view what) {
  const std::string_view name = TakeName();
  if (name.empty()) FailHere(what);
  return name;
}

void TextFormParser::ExpectChar(uint8_t c, std::string_view what) {
  if (!Is(c)) FailHere(what);
  ++p_;
}

void TextFormParser::EnterLevel(int64_t at) {
  if (depth_ >= MaxNestingDepth)
    Fail(at, Joined(Joined(text_messages::NestingTooDeep, std::to_string(MaxNestingDepth)),
                    text_messages::Levels));
  ++depth_;
}

void TextFormParser::Parse(bool withResourceHeader) {
  if (end_ - p_ >= 3 && p_[0] == 0xEF && p_[1] == 0xBB && p_[2] == 0xBF) p_ += 3;
  SkipBlanks();
  const int64_t at = Offset();
  const Header root = ParseHeader(TakeName(), at);
  size_t sizeOffset = 0;
  if (withResourceHeader) {
    sink_.Put(0xFF);
    sink_.PutLittleEndian(10, 2);
    // A longer name would leave a reader of the header inside it, so it is cut: the name is a
    // label that nothing else reads.
    const size_t nameLength = std::min(root.ClassName.size(), LongestResourceName);
    uint8_t* name = sink_.Claim(nameLength);
    for (size_t i = 0; i < nameLength; ++i) {
      const char c = root.ClassName[i];
      name[i] = static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    sink_.Put(0);
    sink_.PutLittleEndian(0x1030, 2);
    sizeOffset = sink_.Size();
    sink_.PutLittleEndian(0, 4);
  }
  const size_t streamStart = sink_.Size();
  sink_.Put(FormSignature.data(), FormSignature.size());
  ParseObjectBody(root, at);
  SkipBlanks();
  if (!AtEnd()) FailHere(text_messages::ExpectedNothingAfterEnd);
  if (withResourceHeader)
    sink_.PatchInt32(sizeOffset, static_cast<uint32_t>(sink_.Size() - streamStart));
}

TextFormParser::Header TextFormParser::ParseHeader(std::string_view keyword, int64_t at) {
  Header header;
  if (SameText(keyword, "inherited")) {
    header.Flags = hfInherited;
  } else if (SameText(keyword, "inline")) {
    header.Flags = hfInline;
  } else if (!SameText(keyword, "object")) {
    Fail(at, text_messages::ExpectedObject);
  }
  SkipBlanks();
  const std::string_view first = ExpectName(text_messages::ExpectedClassName);
  SkipBlanks();
  if (Is(':')) {
    ++p_;
    SkipBlanks();
    header.ObjectName = first;
    header.ClassName = ExpectName(text_messages::ExpectedClassNameAfterColon);
    SkipBlanks();
  } else {
    header.ClassName = first;
  }
  if (Is('[')) {
    ++p_;
    SkipBlanks();
    header.ChildPosition = ParseIntegerOnly(text_messages::KindPosition);
    header.Flags |= hfChildPos;
    SkipBlanks();
    ExpectChar(']', text_messages::ExpectedChildPositionEnd);
  }
  return header;
}

void TextFormParser::WriteHeader(const Header& header) {
  // A class name's length byte of 0xF0 or more would be read as a prefix byte, so such a name
  // gets one without flags in front of it, which reads back as no prefix at all.
  if (header.Flags != 0 || header.ClassName.size() >= 0xF0)
    sink_.Put(static_cast<uint8_t>(0xF0 | header.Flags));
  if ((header.Flags & hfChildPos) != 0) WriteInteger(header.ChildPosition);
  WriteName(header.ClassName, OffsetOf(header.ClassName));
  WriteName(header.ObjectName, OffsetOf(header.ObjectName));
}

void TextFormParser::ParseObjectBody(const Header& header, int64_t at) {
  EnterLevel(at);
  WriteHeader(header);
  bool children = false;
  for (;;) {
    p_ = LineBlanksEnd(p_, end_);
    if (!children) PropertyLinesInPlace(at);
    if (AtEnd()) FailHere(Joined(text_messages::ExpectedEndOfObject, PositionText(at)));
    const int64_t wordAt = Offset();
    // The lines that end an object or begin a child as converters write them, with the text going
    // on far behind them, without their words taken apart.
    if (end_ - p_ >= static_cast<ptrdiff_t>(LineWindow)) {
      if (const uint8_t* next = EndLineEnd()) {
        p_ = next;
        break;
      }
      if (Header child; ChildHeaderInPlace(child)) {
        if (!children) sink_.Put(0);
        children = true;
        ParseObjectBody(child, wordAt);
        continue;
      }
    }
    const std::string_view word = TakeName();
    if (word.empty()) FailHere(text_messages::ExpectedPropertyOrEnd);
    // A property line goes on with " = " but for a hand-written text, and its value is most
    // often a number or an identifier, which go to their routines at once.
    if (end_ - p_ >= 4 && std::memcmp(p_, " = ", 3) == 0 && !children) {
      p_ += 3;
      WriteName(word, wordAt);
      ParsePropertyValue(word);
      continue;
    }
    SkipBlanks();
    if (Is('=')) {
      if (children) Fail(wordAt, Joined(text_messages::ExpectedChildOrEnd, word));
      ++p_;
      WriteName(word, wordAt);
      ParseValue(word);
    } else if (SameText(word, "end")) {
      break;
    } else if (IsObjectKeyword(word)) {
      if (!children) sink_.Put(0);
      children = true;
      ParseObjectBody(ParseHeader(word, wordAt), wordAt);
    } else {
      Fail(wordAt, Joined(text_messages::ExpectedEquals, word));
    }
  }
  if (!children) sink_.Put(0);
  sink_.Put(0);
  LeaveLevel();
}

const uint8_t* TextFormParser::EndLineEnd() const {
  if (std::memcmp(p_, "end", 3) != 0 || HasClass(p_[3], cc::NamePart)) return nullptr;
  const uint8_t* next = BlanksEnd(p_ + 3, end_);
  return next != end_ && *next == '=' ? nullptr : next;
}

bool TextFormParser::ChildHeaderInPlace(Header& header) {
  if (std::memcmp(p_, "object ", 7) != 0) return false;
  const uint8_t* name = p_ + 7;
  const HeaderNames names = HeaderNamesAt(name);
  if (names.ClassEnd == nullptr) return false;
  const uint8_t* next = IndentedLineStart(names.ClassEnd, end_);
  if (next == nullptr) next = LineBlanksEnd(names.ClassEnd, end_);
  if (ChildPositionAt(next, end_)) return false;
  header.ObjectName = TextBetween(name, name + names.NameLength);
  const uint8_t* className = name + names.NameLength + 2;
  header.ClassName = TextBetween(className, className + names.ClassLength);
  p_ = next;
  return true;
}

void TextFormParser::ParsePropertyValue(std::string_view property) {
  const uint8_t c = Peek();
  if (HasClass(c, cc::Digit) || c == '-')
    ParseNumber();
  else if (HasClass(c, cc::NameStart))
    ParseIdentifier(property);
  else if (c == '\'')
    ParseString();
  else if (c == '[')
    ParseSet();
  else
    ParseValue(property);
}

// Each line's name, " = " and value are looked for in a window of the text from the name on, so
// no piece needs a check of its own against the text's end, and copied as whole windows of which
// the sink keeps their bytes; the cursors stay in registers from line to line. Values of other
// kinds go to their routines, and the loop goes on behind them. Nothing is reported here: what
// is not as expected is left to the plain way.
void TextFormParser::PropertyLinesInPlace(int64_t& objectAt) {
  const uint8_t* p = p_;
  const uint8_t* const end = end_;
  if (end - p < static_cast<ptrdiff_t>(LineWindow)) return;
  // The last line's first byte that has a window behind it, and the first digit of a number
  // that has 32 bytes before it, which the text holds since it holds a window.
  const uint8_t* const last = end - LineWindow;
  const uint8_t* const early = begin_ + 32;
  uint8_t* start = sink_.Ready(InPlaceRoom);
  uint8_t* out = start;
  // Where the room no longer holds the most a line writes.
  uint8_t* roomFull = start + (InPlaceRoom - InPlaceLineBytes);
  // The slot of the line guessed next; the first line of an object's properties has its own.
  NextLine* slot = nextLines_.data();
  const auto ready = [&] {
    start = out = sink_.Ready(InPlaceRoom);
    roomFull = start + (InPlaceRoom - InPlaceLineBytes);
  };
  const auto room = [&] {
    if (out <= roomFull) return;
    sink_.Commit(static_cast<size_t>(out - start));
    ready();
  };
  // The routine reads on from `at`, behind what is in place.
  const auto plain = [&](const uint8_t* at, const auto& parse) {
    sink_.Commit(static_cast<size_t>(out - start));
    p_ = at;
    parse();
    p = LineBlanksEnd(p_, end);
    ready();
  };
  // The lines are guessed to end and to be indented as the line before the first one.
  size_t spaces = 0;
  while (spaces < 8 && p - spaces > begin_ && p[-1 - static_cast<ptrdiff_t>(spaces)] == ' ')
    ++spaces;
  const bool crlf = p - spaces - 2 >= begin_ && p[-1 - static_cast<ptrdiff_t>(spaces)] == '\n' &&
                    p[-2 - static_cast<ptrdiff_t>(spaces)] == '\r';
  const LineBreak lineBreak = LineBreak::Of(crlf, spaces);
  // A sibling's header at `next`, where the end line at p before it leaves off: its names written
  // behind the object's two list ends, and its lines taken on here. The header's line is most
  // often the second of the end line's window, whose line ends `ends` marks, so that the next
  // line's start does not wait on the names. False where the text ends too near the header or it
  // is no header this way takes.
  const auto sibling = [&](const uint8_t* next, uint32_t ends) __attribute__((always_inline)) {
    if (end - next < static_cast<ptrdiff_t>(LineWindow) || std::memcmp(next, "object ", 7) != 0)
      return false;
    const uint8_t* name = next + 7;
    const HeaderNames names = HeaderNamesAt(name);
    if (names.ClassEnd == nullptr) return false;
    const uint8_t* first = NextLineStart(names.ClassEnd, p, ends & (ends - 1), end, lineBreak);
    if (ChildPositionAt(first, end)) return false;
    room();
    out[0] = 0;
    out[1] = 0;
    out[2] = static_cast<uint8_t>(names.ClassLength);
    std::memcpy(out + 3, name + names.NameLength + 2, NameWindow);
    out += 3 + names.ClassLength;
    out[0] = static_cast<uint8_t>(names.NameLength);
    std::memcpy(out + 1, name, NameWindow);
    out += 1 + names.NameLength;
    objectAt = next - begin_;
    p = first;
    slot = nextLines_.data();
    return true;
  };
  // The lines that came back whole one after another, the first at streakStart and the last
  // ending at streakEnd: the run they are learned into, or where there is none yet the first
  // one's slot, which gets a run once a second line comes back right behind it; neither where the
  // run no longer fits.
  LineRun* streak = nullptr;
  NextLine* streakFirst = nullptr;
  const uint8_t* streakStart = nullptr;
  const uint8_t* streakEnd = nullptr;
  // The line at p that came back whole, the next at `first`: it goes on with the run of those
  // right before it, or begins its own. Most lines come back alone, which only marks them.
  const auto learnRun = [&](NextLine & line, const uint8_t* first) __attribute__((always_inline)) {
    if (streakEnd != p || (streak == nullptr && streakFirst == nullptr)) {
      streak = nullptr;
      streakFirst = &line;
      streakStart = p;
      streakEnd = first;
      return;
    }
    if (streak == nullptr) {
      LineRun& run = RunOf(*streakFirst);
      std::memcpy(run.Bytes.data(), streakStart, 64);
      std::memcpy(run.Given.data(), streakFirst->Given.data(), streakFirst->Given.size());
      run.GivenLength = streakFirst->GivenLength;
      run.Length = 0;
      streak = &run;
      streakFirst = nullptr;
    }
    const auto textAt = static_cast<size_t>(p - streakStart);
    const size_t givenAt = streak->GivenLength;
    if (first - streakStart > static_cast<ptrdiff_t>(LineRun::TextWindow) ||
        givenAt + line.GivenLength > LineRun::GivenWindow) {
      streak = nullptr;
      return;
    }
    std::memcpy(streak->Bytes.data() + textAt, p, 64);
    std::memcpy(streak->Given.data() + givenAt, line.Given.data(), line.Given.size());
    streak->GivenLength += line.GivenLength;
    streak->Length = first - streakStart >= 16 ? static_cast<uint32_t>(first - streakStart) : 0;
    streak->Next = line.Next;
    streakEnd = first;
  };
  // Not the root's end, behind which nothing may follow.
  const bool siblings = depth_ >= 2;
  EndLine& endLine = endLines_[static_cast<size_t>(depth_) % EndLineSlots];
  for (;;) {
    if (p > last) break;
    // The guesses hold lines that begin with a name's first byte, which the line is then found
    // to begin with too; other lines are looked at for it.
    NextLine& guess = *slot;
    const uint32_t same = SameBytes(p, guess.Bytes.data());
    // A run of lines that came back whole one after another, the first of them the one guessed,
    // is looked for first, and goes on being learned behind.
    if (guess.LineMask != 0) {
      if (LineRun* run = guess.Run; run != nullptr && run->Length != 0) {
        if (run->CameBack(p, end)) {
          if (static_cast<size_t>(start + InPlaceRoom - out) < LineRun::GivenWindow + 16) {
            sink_.Commit(static_cast<size_t>(out - start));
            ready();
          }
          for (size_t at = 0; at < run->GivenLength; at += 16)
            std::memcpy(out + at, run->Given.data() + at, 16);
          out += run->GivenLength;
          streak = run;
          streakFirst = nullptr;
          streakStart = p;
          p += run->Length;
          streakEnd = p;
          slot = run->Next;
          continue;
        }
        // One that changed is learned again from its next line that comes back.
        run->Length = 0;
      }
    }
    // The line that followed the last line's name when last met, learned whole then and this
    // line's bytes to its end: it gives what it gave then, where the next line begins as guessed
    // and does not go on with the line's string.
    if (guess.LineMask != 0 && (guess.SameWhole(p, same) & guess.LineMask) == guess.LineMask) {
      const uint8_t* lineEnd = p + guess.LineLength;
      const uint8_t* first = lineEnd + lineBreak.Length;
      if ((scan_detail::LoadEight(lineEnd + 1) & lineBreak.Mask) == lineBreak.Bytes &&
          !HasClass(*first, cc::Blank | cc::Plus)) {
        room();
        std::memcpy(out, guess.Given.data(), guess.Given.size());
        out += guess.GivenLength;
        learnRun(guess, first);
        slot = guess.Next;
        p = first;
        continue;
      }
    }
    // The line's end is looked for apart from its pieces, so that the next line is read while
    // this one still is, not after it.
    const uint32_t ends = LineEndsWithin(p, lineBreak.Lasts);
    // The name and " = " of that line, which are then those of this line; otherwise the name is
    // looked for, and learned. A name that runs past the window is followed by no " = " right
    // behind it, and one that fills the window is copied whole with it.
    size_t nameLength = guess.NameLength;
    bool cameBack = false;
    if ((same & guess.NameMask) == guess.NameWanted) {
      slot = guess.Next;
      cameBack = guess.CameBack(p, ends, same, lineBreak.Lasts);
    } else if (!HasClass(*p, cc::NameStart)) {
      break;
    } else if (const uint32_t atEnd = SameBytes(p, endLine.Bytes.data()) |
                                      SameBytes(p + 16, endLine.Bytes.data() + 16) << 16;
               siblings && (atEnd & endLine.Mask) == endLine.Mask) {
      // The end line and the sibling's "object " as the last ones at this depth were.
      if (!sibling(p + endLine.Length - 7, ends)) break;
      continue;
    } else if (nameLength = NamePartsWithin(p); std::memcmp(p + nameLength, " = ", 3) == 0) {
      guess.NameLength = static_cast<uint32_t>(nameLength);
      guess.Next = &nextLines_[NextLineSlot(p, nameLength, NextLineSlots)];
      std::memcpy(guess.Bytes.data(), p, guess.Bytes.size());
      const bool fits = nameLength + 3 <= 16;
      guess.NameMask = fits ? (uint32_t{1} << (nameLength + 3)) - 1 : 0;
      guess.NameWanted = fits ? guess.NameMask : 1;
      guess.LineMask = 0;
      slot = guess.Next;
    } else {
      // The object, which has no children, ends and a sibling's header follows: the sibling
      // stands at the object's depth, so its lines go on here for the rest of the loop. The end
      // line's blanks are those of a line's last piece; a line at the next that begins with "=",
      // which makes "end" a property's name, is no child's header. The bytes from "end" to the
      // sibling's "object " are learned where they fit a window.
      if (nameLength != 3 || !siblings || std::memcmp(p, "end", 3) != 0) break;
      const uint8_t* const endAt = p;
      const uint8_t* next = NextLineStart(p + 3, p, ends, end, lineBreak);
      if (!sibling(next, ends)) break;
      if (const auto length = static_cast<size_t>(next + 7 - endAt); length <= NameWindow) {
        std::memcpy(endLine.Bytes.data(), endAt, NameWindow);
        endLine.Mask = static_cast<uint32_t>((uint64_t{1} << length) - 1);
        endLine.Length = static_cast<uint32_t>(length);
      }
      continue;
    }
    room();
    uint8_t* lineOut = out;
    // A line that came back is learned whole where it ends in its window right behind its last
    // piece, of which `whole` then holds its length up to its last byte.
    const uint8_t* const line = p;
    size_t whole = 0;
    out[0] = static_cast<uint8_t>(nameLength);
    std::memcpy(out + 1, p, NameWindow);
    out += 1 + nameLength;
    const uint8_t* value = p + nameLength + 3;
    const uint8_t c = *value;
    if (HasClass(c, cc::Digit) || c == '-') {
      // Up to eight digits, with the byte behind them no part of a name; the digits among the
      // first sixteen bytes go on to the longer numbers.
      const uint8_t* digits = value + (c == '-' ? 1 : 0);
      const uint32_t leading = NonDigitsAmongSixteen(digits);
      const auto count = static_cast<unsigned>(std::countr_zero(leading | 0x10000u));
      const uint64_t word = scan_detail::LoadEight(digits);
      // Most are integers of a few digits that end their line, whose last byte, behind them, is
      // then no part of a name.
      if (const uint8_t* lineLast = p + std::countr_zero(ends);
          count - 1 < 4 && ends != 0 && OpaqueTest(digits + count == lineLast)) {
        const auto magnitude = static_cast<int64_t>(scan_detail::ShortDigitsValue(word, count));
        out += PutShortInteger(out, c == '-' ? -magnitude : magnitude);
        if (cameBack) guess.LearnWhole(static_cast<size_t>(lineLast - p), lineOut, out);
        p = LineStartBehind(lineLast, end, lineBreak);
        continue;
      }
      if (count == 0 || count > 8 || HasClass(digits[count], cc::NamePart)) {
        const NumberInPlace number = TakeNumberInPlace(value, leading, early, out);
        if (number.End == nullptr) {
          plain(value, [this] { ParseNumber(); });
          continue;
        }
        // Such numbers seldom come back whole.
        out += number.Bytes;
        p = NextLineStart(number.End, p, ends, end, lineBreak);
        continue;
      }
      const int64_t sign = c == '-' ? -1 : 1;
      if (count <= 4)
        out += PutShortInteger(
            out, sign * static_cast<int64_t>(scan_detail::ShortDigitsValue(word, count)));
      else
        out += PutSmallInteger(
            out,
            sign * static_cast<int64_t>(scan_detail::EightDigitsValue(word << (64 - 8 * count))));
      p = NextLineStart(digits + count, line, ends, end, lineBreak, &whole);
      if (cameBack && whole != 0) guess.LearnWhole(whole, lineOut, out);
      continue;
    }
    const auto property = [&] { return TextBetween(p, p + nameLength); };
    if (HasClass(c, cc::NameStart)) {
      const size_t length = NamePartsWithin(value);
      // INF and NAN with their suffixes go the plain way.
      if (length == NameWindow || (length <= 4 && (c == 'I' || c == 'N'))) {
        plain(value, [&] { ParseIdentifier(property()); });
        continue;
      }
      const uint8_t tag = WordTag(value, length);
      out[0] = tag;
      if (tag != svIdent) {
        out += 1;
      } else {
        out[1] = static_cast<uint8_t>(length);
        std::memcpy(out + 2, value, NameWindow);
        out += 2 + length;
      }
      p = NextLineStart(value + length, line, ends, end, lineBreak, &whole);
      if (cameBack && whole != 0) guess.LearnWhole(whole, lineOut, out);
      continue;
    }
    if (c == '\'') {
      // A short string before a blank is written in the room as it stands, which after the name
      // holds its copy, and ends there unless the next line goes on with a "+". That line's start
      // comes from the line ends found at the line's start, not from the string's end.
      static_assert(InPlaceLineBytes >= 1 + NameWindow + ShortStringBytes);
      if (end - value >= ShortStringMargin) {
        if (const uint8_t* blank = ShortStringBeforeBlank(value, out)) {
          const uint8_t* next = NextLineStart(blank, line, ends, end, lineBreak, &whole);
          if (next == end || *next != '+') {
            out += blank - value;
            if (cameBack && whole != 0) guess.LearnWhole(whole, lineOut, out);
            p = next;
            continue;
          }
        }
      }
      // Most strings are assembled at once; the others are left to their routine, which then
      // takes them from the start.
      sink_.Commit(static_cast<size_t>(out - start));
      const AssembledString assembled =
          AssembleByteString(value, end, sink_, options_.Utf8Strings ? 127 : 255);
      const uint8_t* stringEnd = assembled.End;
      if (stringEnd == nullptr) {
        p_ = value;
        if (assembled.Wide())
          ParseWideString();
        else
          ParseString();
        stringEnd = p_;
      }
      // The line ends looked for are those of the first two windows of the line.
      p = stringEnd - p < static_cast<ptrdiff_t>(2 * NameWindow)
              ? NextLineStart(stringEnd, p, ends, end, lineBreak)
              : LineBlanksEnd(stringEnd, end);
      ready();
      continue;
    }
    if (c != '[' || !HasClass(value[1], cc::NameStart)) {
      plain(value, [&] { ParsePropertyValue(property()); });
      continue;
    }
    // A set's names while each is followed by ", " or the "]" at once; the others from the
    // first that is not.
    *out++ = svSet;
    const uint8_t* name = value + 1;
    for (;;) {
      const size_t length =
          end - name >= static_cast<ptrdiff_t>(NameWindow + 2) && HasClass(*name, cc::NameStart)
              ? NamePartsWithin(name)
              : NameWindow;
      const bool more = length < NameWindow && name[length] == ',' && name[length + 1] == ' ';
      if (!more && (length == NameWindow || name[length] != ']')) {
        plain(name, [&] { ParseSetNames(value - begin_); });
        break;
      }
      // A line that fills the room is not learned whole.
      if (out > roomFull) cameBack = false;
      room();
      out[0] = static_cast<uint8_t>(length);
      std::memcpy(out + 1, name, NameWindow);
      out += 1 + length;
      name += length + (more ? 2 : 1);
      if (!more) {
        *out++ = 0;
        p = NextLineStart(name, line, ends, end, lineBreak, &whole);
        if (cameBack && whole != 0) guess.LearnWhole(whole, lineOut, out);
        break;
      }
    }
  }
  sink_.Commit(static_cast<size_t>(out - start));
  p_ = p;
}

void TextFormParser::FailNameTooLong(std::string_view name, int64_t at) const {
  Fail(at, Joined(text_messages::NameTooLong, name.substr(0, 64)));
}

void TextFormParser::ParseValue(std::string_view property) {
  SkipBlanks();
  if (AtEnd()) {
    if (property.empty()) FailHere(text_messages::ExpectedListValue);
    FailHere(Joined(text_messages::ExpectedValue, property));
  }
  const uint8_t c = Peek();
  switch (c) {
    case '\'':
    case '#': ParseString(); return;
    case '[': ParseSet(); return;
    case '(': ParseList(); return;
    case '<': ParseCollection(); return;
    case '{': ParseBinary(); return;
    case '-':
    case '+':
    case '$': ParseNumber(); return;
    default: break;
  }
  if (HasClass(c, cc::Digit)) {
    ParseNumber();
    return;
  }
  if (!HasClass(c, cc::NameStart)) {
    if (property.empty()) FailHere(text_messages::ExpectedListValue);
    FailHere(Joined(text_messages::ExpectedValue, property));
  }
  ParseIdentifier(property);
}

// A name as a value: one of Pascal's words, INF or NAN, or an identifier, which is written with
// its tag in one piece.
void TextFormParser::ParseIdentifier(std::string_view property) {
  const uint8_t* start = p_;
  if ((*start == 'I' || *start == 'N') && ParseSpecialNumber(false)) return;
  p_ = NamePartsEnd(start + 1, end_);
  const std::string_view name = TextBetween(start, p_);
  uint8_t tag = svIdent;
  if (SameText(name, "true")) {
    tag = svTrue;
  } else if (SameText(name, "false")) {
    tag = svFalse;
  } else if (SameText(name, "nil")) {
    tag = svNil;
  } else if (SameText(name, "null")) {
    // In a list the tag of Null is the list's end.
    if (property.empty()) Fail(start - begin_, text_messages::NullInList);
    tag = svNull;
  }
  if (tag != svIdent) return sink_.Put(tag);
  if (name.size() > 255) FailNameTooLong(name, start - begin_);
  uint8_t* place = sink_.Claim(name.size() + 2);
  place[0] = svIdent;
  place[1] = static_cast<uint8_t>(name.size());
  CopyName(place + 2, name);
}

// A child position or item index: an integer the reader takes as svInt8, svInt16 or svInt32.
int64_t TextFormParser::ParseIntegerOnly(std::string_view what) {
  const int64_t at = Offset();
  bool negative = false;
  if (Is('-') || Is('+')) {
    negative = Peek() == '-';
    ++p_;
  }
  if (AtEnd() || !HasClass(Peek(), cc::Digit)) FailHere(text_messages::ExpectedDigit);
  int64_t magnitude = 0;
  while (!AtEnd() && HasClass(Peek(), cc::Digit)) {
    magnitude = std::min<int64_t>(magnitude * 10 + (Peek() - '0'), int64_t{1} << 40);
    ++p_;
  }
  const int64_t value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) Fail(at, Joined(text_messages::OutOfRange, what));
  return value;
}

// INF and NAN as our converter writes them for infinities and NaNs, with the letter of their kind.
bool TextFormParser::ParseSpecialNumber(bool negative) {
  const std::string_view name = TakeName();
  const bool infinity = name.starts_with("INF");
  if (!infinity && !name.starts_with("NAN")) return false;
  const std::string_view suffix = name.substr(3);
  if (suffix.size() > 1 || (suffix.size() == 1 && suffix != "s" && suffix != "d")) return false;
  if (negative && !infinity) return false;
  if (suffix.empty()) {
    sink_.Put(svExtended);
    const Extended80 value = ComposeExtended(
        negative, ExtendedMaxExponentField,
        infinity ? ExtendedIntegerBit : ExtendedIntegerBit | ExtendedIntegerBit >> 1);
    sink_.Put(value.Bytes.data(), value.Bytes.size());
  } else if (suffix == "s") {
    sink_.Put(svSingle);
    const uint32_t bits = infinity ? 0x7F800000u | (negative ? 0x80000000u : 0) : 0x7FC00000u;
    sink_.PutLittleEndian(bits, 4);
  } else {
    sink_.Put(svDate);
    const uint64_t bits =
        infinity ? 0x7FF0000000000000u | (negative ? uint64_t{1} << 63 : 0) : 0x7FF8000000000000u;
    sink_.PutLittleEndian(bits, 8);
  }
  return true;
}

// Every number from its sign on: the hexadecimal ones, INF and NAN, and the integers that are
// too long or out of range.
void TextFormParser::ParseNumberFromSign() {
  const int64_t at = Offset();
  bool negative = false;
  if (Is('-') || Is('+')) {
    negative = Peek() == '-';
    ++p_;
    if (negative && Is('I')) {
      if (ParseSpecialNumber(true)) return;
      Fail(at + 1, text_messages::ExpectedDigit);
    }
  }
  if (Is('$')) {
    ++p_;
    const uint8_t* digits = p_;
    uint64_t magnitude = 0;
    bool tooLarge = false;
    while (!AtEnd() && HasClass(Peek(), cc::Hex)) {
      const uint8_t h = Peek();
      const unsigned nibble = h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10;
      tooLarge = tooLarge || (magnitude >> 60) != 0;
      magnitude = magnitude << 4 | nibble;
      ++p_;
    }
    if (p_ == digits) FailHere(text_messages::ExpectedHexDigit);
    FailIfNamePartFollows(at);
    if (tooLarge || magnitude > (negative ? uint64_t{1} << 63 : INT64_MAX))
      FailOutOfRange(at, text_messages::KindInteger);
    WriteInteger(negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude));
    return;
  }
  const uint8_t* digits = p_;
  uint64_t value = 0;
  int64_t count = 0;
  p_ = TakeIntegerDigits(p_, end_, value, count);
  if (count == 0) FailHere(text_messages::ExpectedDigit);
  // Every mark, exponent or suffix is a name's part, so an integer ends where none follows.
  if (!AtEnd() && HasClass(Peek(), cc::NamePart))
    return ParseNumberTail(at, negative, digits, value, count);
  if (count > 19) {
    std::string_view text = TextBetween(digits, p_);
    while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
    if (text.size() > 19) FailOutOfRange(at, text_messages::KindInteger);
    value = 0;
    TakeDigitsPlain(reinterpret_cast<const uint8_t*>(text.data()), p_, value, count);
  }
  if (value > (negative ? uint64_t{1} << 63 : INT64_MAX))
    FailOutOfRange(at, text_messages::KindInteger);
  WriteInteger(negative ? static_cast<int64_t>(0 - value) : static_cast<int64_t>(value));
}

// A number from the end of its integer digits, which value and count hold: the fraction goes on
// into the same word, then come the exponent and the suffix.
void TextFormParser::ParseNumberTail(int64_t at, bool negative, const uint8_t* digits,
                                     uint64_t value, int64_t count) {
  DecimalText decimal;
  decimal.Negative = negative;
  decimal.IntegerDigits = TextBetween(digits, p_);
  if (Is('.')) {
    const uint8_t* fraction = ++p_;
    p_ = TakeDigits(p_, end_, value, count);
    decimal.FractionDigits = TextBetween(fraction, p_);
  }
  if (Is('E') || Is('e')) {
    ++p_;
    bool negativeExponent = false;
    if (Is('-') || Is('+')) {
      negativeExponent = Peek() == '-';
      ++p_;
    }
    if (AtEnd() || !HasClass(Peek(), cc::Digit)) FailHere(text_messages::ExpectedDigit);
    int64_t exponent = 0;
    while (!AtEnd() && HasClass(Peek(), cc::Digit)) {
      exponent = std::min(exponent * 10 + (Peek() - '0'), ExponentCeiling);
      ++p_;
    }
    decimal.Exponent = negativeExponent ? -exponent : exponent;
  }
  DecimalKind kind = DecimalKind::Extended;
  if (!AtEnd()) {
    const uint8_t letter = static_cast<uint8_t>(Peek() | 0x20);
    if (letter == 's' || letter == 'c' || letter == 'd') {
      kind = letter == 's' ? DecimalKind::Single
                           : (letter == 'd' ? DecimalKind::Double : DecimalKind::Currency);
      ++p_;
    }
  }
  FailIfNamePartFollows(at);
  // The digits are mostly in the word; those of a longer number are looked at once more.
  const int64_t scale = decimal.Exponent - static_cast<int64_t>(decimal.FractionDigits.size());
  DecimalPayload payload;
  if (count <= 19) {
    payload = NearestPayloadOfWord(kind, negative, WordOf(value, scale));
  } else {
    decimal.Word = GatherWord(decimal);
    payload = NearestPayloadOf(kind, decimal);
  }
  // Each kind's name, in the order of DecimalKind.
  static constexpr std::string_view Names[] = {text_messages::KindExtended,
                                               text_messages::KindSingle, text_messages::KindDate,
                                               text_messages::KindCurrency};
  if (!payload.Valid) FailOutOfRange(at, Names[static_cast<size_t>(kind)]);
  // Room for the widest payload, of which the kind's size is kept.
  sink_.Commit(PutDecimal(sink_.Ready(11), kind, payload));
}

// The quick way decides most; the rest, and those beyond the kind's range, take the full one.
template <DecimalKind kind>
[[gnu::always_inline]] inline TextFormParser::NumberInPlace TextFormParser::DecimalInPlace(
    const uint8_t* end, uint8_t* out, bool negative, uint64_t digits, int64_t scale) {
  DecimalPayload payload = QuickPayloadOfWord<kind>(negative, digits, scale);
  if (!payload.Valid) [[unlikely]] {
    payload = NearestPayloadOfWord(kind, negative, {digits, scale});
    if (!payload.Valid) return {};
  }
  return {end, PutDecimal(out, kind, payload)};
}

[[gnu::always_inline]] inline TextFormParser::NumberInPlace TextFormParser::TakeNumberInPlace(
    const uint8_t* value, uint32_t leading, const uint8_t* early, uint8_t* out) {
  const bool negative = *value == '-';
  const uint8_t* d = value + (negative ? 1 : 0);
  // The loop's window holds the 32 bytes from the first digit; the digits' value is taken from
  // the 33 before their end.
  if (d < early) return {};
  // The integer digits, the mark and the fraction's digits in one look at the digits' bits.
  // A bit past the window counts as another byte, so that every run of digits ends by it.
  const uint64_t others = uint64_t{leading | NonDigitsAmongSixteen(d + 16) << 16} | uint64_t{1}
                                                                                        << 32;
  const auto integers = static_cast<unsigned>(std::countr_zero(others));
  if (integers == 0 || integers > 19) return {};
  const bool mark = d[integers] == '.';
  const unsigned fractionAt = integers + (mark ? 1 : 0);
  const auto fractions = static_cast<unsigned>(std::countr_zero(others >> fractionAt));
  const unsigned count = integers + fractions;
  if (count > 19) return {};
  // The digits end where the number does but for an exponent or a suffix.
  const uint8_t* const digitsEnd = d + fractionAt + fractions;
  const unsigned behind = mark ? fractions : count;
  const uint8_t* end = digitsEnd;
  int64_t scale = -static_cast<int64_t>(fractions);
  bool decimal = mark;
  uint8_t ending = NumberEnds[*end];
  if (ending == ExponentMark) [[unlikely]] {
    const bool sign = end[1] == '-' || end[1] == '+';
    const auto digitsAt = static_cast<unsigned>(end + 1 - d) + (sign ? 1 : 0);
    const auto digits = static_cast<unsigned>(std::countr_zero(others >> digitsAt));
    if (digits == 0 || digits > 4) return {};
    const auto magnitude = static_cast<int64_t>(
        scan_detail::EightDigitsValue(scan_detail::LoadEight(d + digitsAt) << (64 - 8 * digits)));
    scale += end[1] == '-' ? -magnitude : magnitude;
    end = d + digitsAt + digits;
    decimal = true;
    ending = NumberEnds[*end];
  }
  const uint64_t digits = MarkedDigitsValue(digitsEnd, count, behind);
  // A suffix ends the number where no part of a name follows it.
  switch (ending) {
    case EndOfValue:
      if (!decimal) {
        if (digits > (negative ? uint64_t{1} << 63 : INT64_MAX)) return {};
        return {end, PutInteger(out, negative ? static_cast<int64_t>(0 - digits)
                                              : static_cast<int64_t>(digits))};
      }
      return DecimalInPlace<DecimalKind::Extended>(end, out, negative, digits, scale);
    case SingleSuffix:
      if (HasClass(end[1], cc::NamePart)) return {};
      return DecimalInPlace<DecimalKind::Single>(end + 1, out, negative, digits, scale);
    case DoubleSuffix:
      if (HasClass(end[1], cc::NamePart)) return {};
      return DecimalInPlace<DecimalKind::Double>(end + 1, out, negative, digits, scale);
    case CurrencySuffix:
      if (HasClass(end[1], cc::NamePart)) return {};
      return DecimalInPlace<DecimalKind::Currency>(end + 1, out, negative, digits, scale);
    default: return {};
  }
}

void TextFormParser::FailAfterNumber(int64_t at) const {
  FailHere(Joined(text_messages::UnexpectedAfterNumber, TextBetween(begin_ + at, p_ + 1)));
}

void TextFormParser::FailOutOfRange(int64_t at, std::string_view kind) const {
  Fail(at, Joined(Joined(text_messages::OutOfRange, kind),
                  Joined(": ", TextBetween(begin_ + at, p_).substr(0, 64))));
}

void TextFormParser::ParseSet() {
  const int64_t at = Offset();
  ++p_;
  sink_.Put(svSet);
  SkipBlanks();
  if (Is(']')) {
    ++p_;
    sink_.Put(0);
    return;
  }
  ParseSetNames(at);
}

// A set's names from the first or one behind a separator on, and its end.
void TextFormParser::ParseSetNames(int64_t at) {
  for (;;) {
    SkipBlanks();
    if (AtEnd()) FailHere(Joined(text_messages::UnclosedSet, PositionText(at)));
    const int64_t nameAt = Offset();
    const std::string_view name = TakeName();
    if (name.empty()) FailHere(text_messages::ExpectedSetName);
    WriteName(name, nameAt);
    // Names are mostly followed by ", " or the "]" at once.
    if (end_ - p_ >= 2 && p_[0] == ',' && p_[1] == ' ') {
      p_ += 2;
      continue;
    }
    SkipBlanks();
    if (AtEnd()) FailHere(Joined(text_messages::UnclosedSet, PositionText(at)));
    if (Is(',')) {
      ++p_;
    } else if (Is(']')) {
      ++p_;
      break;
    } else {
      FailHere(text_messages::ExpectedSetSeparator);
    }
  }
  sink_.Put(0);
}

void TextFormParser::ParseList() {
  const int64_t at = Offset();
  EnterLevel(at);
  ++p_;
  sink_.Put(svList);
  for (;;) {
    SkipBlanks();
    if (AtEnd()) FailHere(Joined(text_messages::UnclosedList, PositionText(at)));
    if (Is(')')) {
      ++p_;
      break;
    }
    // Most lists are of strings: those go to their routine at once, not through the choice of a
    // value's kind, whose blanks are already passed; the blanks after one are passed at once where
    // the string's end was told from the next line.
    if (Is('\'') || Is('#')) {
      if (const uint8_t* next = ParseString(true)) p_ = next;
    } else {
      ParseValue({});
    }
  }
  sink_.Put(0);
  LeaveLevel();
}

void TextFormParser::ParseCollection() {
  const int64_t at = Offset();
  EnterLevel(at);
  ++p_;
  sink_.Put(svCollection);
  for (;;) {
    SkipBlanks();
    if (AtEnd()) FailHere(Joined(text_messages::UnclosedCollection, PositionText(at)));
    if (Is('>')) {
      ++p_;
      break;
    }
    const int64_t itemAt = Offset();
    if (!SameText(TakeName(), "item")) Fail(itemAt, text_messages::ExpectedItem);
    SkipBlanks();
    if (Is('[')) {
      ++p_;
      SkipBlanks();
      WriteInteger(ParseIntegerOnly(text_messages::KindPosition));
      SkipBlanks();
      ExpectChar(']', text_messages::ExpectedIndexEnd);
    }
    sink_.Put(svList);
    for (;;) {
      SkipBlanks();
      if (AtEnd()) FailHere(Joined(text_messages::UnclosedItem, PositionText(itemAt)));
      const int64_t nameAt = Offset();
      const std::string_view name = TakeName();
      if (name.empty()) FailHere(text_messages::ExpectedItemPropertyOrEnd);
      SkipBlanks();
      if (Is('=')) {
        ++p_;
        WriteName(name, nameAt);
        ParseValue(name);
      } else if (SameText(name, "end")) {
        break;
      } else {
        Fail(nameAt, Joined(text_messages::ExpectedEquals, name));
      }
    }
    sink_.Put(0);
  }
  sink_.Put(0);
  LeaveLevel();
}

// Rows of digit pairs: each unbroken run of digits is decoded into the sink in one piece; a pair
// split by a blank is joined.
void TextFormParser::ParseBinary() {
  const int64_t at = Offset();
  ++p_;
  sink_.Put(svBinary);
  const size_t lengthAt = sink_.Size();
  sink_.PutLittleEndian(0, 4);
  const size_t dataStart = sink_.Size();
  const auto nibble = [](uint8_t h) { return HexValues[h]; };
  int pending = -1;  // the high nibble of a pair split by a blank
  for (;;) {
    if (pending >= 0 && !AtEnd() && HasClass(Peek(), cc::Hex)) {
      sink_.Put(static_cast<uint8_t>(pending << 4 | nibble(*p_++)));
      pending = -1;
    }
    // Whole pairs straight into the sink, row after row while the pairs are whole.
    p_ = DecodeHexRows(p_, end_, sink_);
    // A digit whose pair was not whole: the blanks after it and then its other half.
    if (!AtEnd() && HasClass(Peek(), cc::Hex)) pending = nibble(*p_++);
    SkipBlanks();
    if (AtEnd()) FailHere(Joined(text_messages::UnclosedBinary, PositionText(at)));
    if (Is('}')) {
      ++p_;
      break;
    }
    if (!HasClass(Peek(), cc::Hex)) FailHere(text_messages::ExpectedHexDigit);
  }
  if (pending >= 0) FailHere(text_messages::OddHexDigits);
  const size_t length = sink_.Size() - dataStart;
  if (length > INT32_MAX) FailHere(text_messages::TooLarge);
  sink_.PatchInt32(lengthAt, static_cast<uint32_t>(length));
}

}  // namespace quillon
