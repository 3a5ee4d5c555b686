#include "convert/text_form/text_parser.h"

#include <algorithm>
#include <string>

#include "convert/errors.h"
#include "convert/reader.h"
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
    if (AtEnd()) FailHere(Joined(text_messages::ExpectedEndOfObject, PositionText(at)));
    const int64_t wordAt = Offset();
    const std::string_view word = TakeName();
    if (word.empty()) FailHere(text_messages::ExpectedPropertyOrEnd);
    // A property line goes on with " = " but for a hand-written text, and its value is most
    // often a number or an identifier, which go to their routines at once.
    if (end_ - p_ >= 4 && std::memcmp(p_, " = ", 3) == 0 && !children) {
      p_ += 3;
      WriteName(word, wordAt);
      const uint8_t c = Peek();
      if (HasClass(c, cc::Digit) || c == '-')
        ParseNumber();
      else if (HasClass(c, cc::NameStart))
        ParseIdentifier(word);
      else if (c == '\'')
        ParseString();
      else if (c == '[')
        ParseSet();
      else
        ParseValue(word);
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
  // Each kind's tag, payload size and name, in the order of DecimalKind.
  static constexpr uint8_t Tags[] = {svExtended, svSingle, svDate, svCurrency};
  static constexpr size_t Sizes[] = {10, 4, 8, 8};
  static constexpr std::string_view Names[] = {text_messages::KindExtended,
                                               text_messages::KindSingle, text_messages::KindDate,
                                               text_messages::KindCurrency};
  const auto k = static_cast<size_t>(kind);
  if (!payload.Valid) FailOutOfRange(at, Names[k]);
  // Room for the widest payload, of which the kind's size is kept.
  uint8_t* place = sink_.Ready(11);
  place[0] = Tags[k];
  StoreEight(place + 1, payload.Low);
  place[9] = static_cast<uint8_t>(payload.High);
  place[10] = static_cast<uint8_t>(payload.High >> 8);
  sink_.Commit(1 + Sizes[k]);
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
    ParseValue({});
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
