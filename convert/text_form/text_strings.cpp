// String values: quoted runs and # codes joined, across lines by "+", into one string whose
// kind follows from its length and its codes.
#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "convert/errors.h"
#include "convert/process_facts.h"
#include "convert/reader.h"
#include "convert/text_form/byte_strings.h"
#include "convert/text_form/hex_pairs.h"
#include "convert/text_form/quoted_runs.h"
#include "convert/text_form/string_codes.h"
#include "convert/text_form/text_parser.h"
#include "convert/text_form/text_scan.h"

namespace quillon {

namespace {

constexpr size_t ShortStringMost = 255;

// After a piece that ends at p: where the string's next piece begins, or Ends when the string
// ends at p; neither for a "+" that no piece follows.
struct Next {
  const uint8_t* Piece = nullptr;
  bool Ends = false;
};
Next NextPiece(const uint8_t* p, const uint8_t* end) {
  if (p == end) return {nullptr, true};
  if (*p == '\'' || *p == '#') return {p, false};
  if (*p != '+' && !char_class::Has(*p, char_class::Blank)) return {nullptr, true};
  const uint8_t* plus = BlanksEnd(p, end);
  if (plus == end || *plus != '+') return {nullptr, true};
  const uint8_t* piece = BlanksEnd(plus + 1, end);
  if (piece == end || (*piece != '\'' && *piece != '#')) return {nullptr, false};
  return {piece, false};
}

// The sink's room as the string fills it: the tag at block, the bytes from start on (two bytes
// after the tag while the string may be short, five once it is long), out the next free place.
// Up to limit the room holds a block copy; there it is looked at again.
class Assembly {
 public:
  explicit Assembly(ByteSink& sink) : sink_(sink) {
    origin_ = block_ = sink_.Ready(2 + ShortStringMost + 1 + Slack);
    start_ = out_ = block_ + 2;
    // All the room the sink has: a string that turns out long within it moves its bytes once at
    // the end, and the walk over its runs goes on without a stop where it passes the short most.
    limit_ = block_ + sink_.Room() - Slack;
  }
  uint8_t*& Out() { return out_; }
  const uint8_t* Limit() const { return limit_; }
  // Items of a list before this one, already whole at origin, and where this one's bytes begin
  // behind room for the short string's tag and length.
  bool MayBeShort() const { return start_ == block_ + 2; }
  uint8_t* Start() const { return start_; }
  void BeginAt(uint8_t* start) {
    block_ = start - 2;
    start_ = start;
  }
  // The items before this one go to the sink as they are, as where this one fails.
  void KeepItemsBefore() {
    sink_.Commit(static_cast<size_t>(block_ - origin_));
    origin_ = block_;
  }
  void Put(uint8_t byte) {
    if (out_ >= limit_) Extend();
    *out_++ = byte;
  }
  // A string past the short one's most moves its bytes once for the four-byte length; a long one
  // that outgrows the room has the sink grow.
  void Extend() {
    KeepItemsBefore();
    const auto length = static_cast<size_t>(out_ - start_);
    if (MayBeShort()) std::memmove(block_ + 5, block_ + 2, length);
    block_ = sink_.Ready(5 + length + Slack + 1);
    origin_ = block_;
    start_ = block_ + 5;
    out_ = start_ + length;
    limit_ = block_ + sink_.Room() - Slack;
  }
  bool Finish() {
    KeepItemsBefore();
    if (static_cast<size_t>(out_ - start_) > INT32_MAX) return false;
    PutStringHead(start_, out_, !MayBeShort());
    sink_.Commit(static_cast<size_t>(out_ - block_));
    return true;
  }

 private:
  // Room beyond limit for the last block copy of up to 64 bytes and the codes of a joint after
  // it, and for the short string's bytes moved by three when it turns out long.
  static constexpr size_t Slack = 96;
  ByteSink& sink_;
  uint8_t* origin_;
  uint8_t* block_;
  uint8_t* start_;
  uint8_t* out_;
  uint8_t* limit_;
};

// The end of a quoted run: its closing apostrophe, a line end (which leaves the string
// unterminated) or the end of the text. The apostrophe is found with memchr, and the bytes
// before it are checked for line ends eight at a time, a word with no byte below 14 (carriage
// return and line feed are 13 and 10) passed over whole.
const uint8_t* RunEnd(const uint8_t* p, const uint8_t* end) {
  const auto* quote =
      static_cast<const uint8_t*>(std::memchr(p, '\'', static_cast<size_t>(end - p)));
  const uint8_t* stop = quote != nullptr ? quote : end;
  constexpr uint64_t Ones = 0x0101010101010101u;
  // The test looks at every byte alike, whatever their order in the word.
  const auto clear = [&](const uint8_t* at) {
    uint64_t word;
    std::memcpy(&word, at, 8);
    return ((word - Ones * 14) & ~word & Ones * 0x80) == 0;
  };
  const uint8_t* q = p;
  if (stop - p >= 8) {
    while (stop - q >= 8 && clear(q)) q += 8;
    // The last word overlaps the one before: read it whole rather than byte by byte.
    if (stop - q < 8 && clear(stop - 8)) return stop;
  }
  for (; q < stop; ++q)
    if (*q == '\r' || *q == '\n') return q;
  return stop;
}

// UTF-16 as UTF-8; false for a lone surrogate, which UTF-8 cannot hold.
bool AppendUtf8(std::u16string_view units, std::string& utf8) {
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDFFF) {
      if (c >= 0xDC00 || i + 1 == units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
        return false;
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00u);
    }
    if (c < 0x80) {
      utf8.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      utf8.push_back(static_cast<char>(0xC0 | c >> 6));
      utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      utf8.push_back(static_cast<char>(0xE0 | c >> 12));
      utf8.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      utf8.push_back(static_cast<char>(0xF0 | c >> 18));
      utf8.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
      utf8.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return true;
}

// The string whose last piece ends at end, or nothing where it is too long.
AssembledString Finished(Assembly& string, const uint8_t* end, const uint8_t* blanksEnd = nullptr) {
  if (!string.Finish()) return {};
  return {end, blanksEnd};
}

// With Items, the walk goes on to the list's next items; itemText is where the item being
// assembled began.
template <bool Items>
AssembledString Assemble(const uint8_t* p, const uint8_t* end, Assembly& string,
                         uint32_t narrowCeiling, const uint8_t*& itemText) {
  const auto joinedRuns = [&](const uint8_t* at) {
    if constexpr (Items) {
      ListItems items{string.Start(), itemText, !string.MayBeShort()};
      const RunsStop stop =
          JoinedRuns<true>(at, end, string.Out(), string.Limit(), narrowCeiling, &items);
      if (items.Bytes != string.Start()) string.BeginAt(items.Bytes);
      itemText = items.Text;
      return stop;
    }
    return JoinedRuns(at, end, string.Out(), string.Limit(), narrowCeiling);
  };
  for (;;) {
    if (*p == '\'') {
      ++p;
      for (;;) {
        const RunsStop stop = joinedRuns(p);
        p = stop.At;
        if (stop.Ends) return Finished(string, p, stop.Next);
        if (!stop.InRun) break;
        p = CopyQuotedRun(p, end, string.Out(), string.Limit());
        if (p == end) return {};
        if (!EndsQuotedRun(*p)) {
          string.Extend();
          continue;
        }
        if (*p != '\'') return {};
        // A doubled apostrophe inside the quotes stands for one.
        if (++p == end || *p != '\'') break;
        string.Put('\'');
        ++p;
      }
    } else {
      const Code code = TakeCode(p + 1, end);
      if (code.End == nullptr) return {};
      if (code.Value > narrowCeiling) return {nullptr, p};
      string.Put(static_cast<uint8_t>(code.Value));
      p = code.End;
    }
    const Next next = NextPiece(p, end);
    if (next.Ends) break;
    if (next.Piece == nullptr) return {};
    p = next.Piece;
  }
  return Finished(string, p);
}

}  // namespace

AssembledString AssembleByteString(const uint8_t* p, const uint8_t* end, ByteSink& sink,
                                   uint32_t narrowCeiling) {
  Assembly string(sink);
  const uint8_t* itemText = p;
  return Assemble<false>(p, end, string, narrowCeiling, itemText);
}

AssembledString AssembleStringItems(const uint8_t* p, const uint8_t* end, ByteSink& sink,
                                    uint32_t narrowCeiling, const uint8_t*& itemText) {
  Assembly string(sink);
  itemText = p;
  const AssembledString assembled = Assemble<true>(p, end, string, narrowCeiling, itemText);
  if (assembled.End == nullptr) string.KeepItemsBefore();
  return assembled;
}

AssembledString AssembleByteStringPlain(const uint8_t* p, const uint8_t* end, ByteSink& sink,
                                        uint32_t narrowCeiling) {
  std::string bytes;
  for (;;) {
    while (p != end && (*p == '\'' || *p == '#')) {
      if (*p == '#') {
        const Code code = TakeCodePlain(p + 1, end);
        if (code.End == nullptr) return {};
        if (code.Value > narrowCeiling) return {nullptr, p};
        bytes.push_back(static_cast<char>(code.Value));
        p = code.End;
        continue;
      }
      for (++p;; ++p) {
        if (p == end || *p == '\r' || *p == '\n') return {};
        if (*p == '\'') {
          if (p + 1 == end || p[1] != '\'') break;
          ++p;
        }
        bytes.push_back(static_cast<char>(*p));
      }
      ++p;
    }
    const uint8_t* plus = ClassEndPlain(p, end, char_class::Blank);
    if (plus == end || *plus != '+') break;
    p = ClassEndPlain(plus + 1, end, char_class::Blank);
    if (p == end || (*p != '\'' && *p != '#')) return {};
  }
  if (bytes.size() > INT32_MAX) return {};
  if (bytes.size() <= ShortStringMost) {
    sink.Put(svString);
    sink.Put(static_cast<uint8_t>(bytes.size()));
  } else {
    sink.Put(svLString);
    sink.PutLittleEndian(bytes.size(), 4);
  }
  sink.Put(bytes.data(), bytes.size());
  return {p};
}

// A string that must be wide, gathered as units at once, which reports any fault further on as
// the bytes would.
void TextFormParser::ParseWideString() {
  units_.clear();
  ansiRun_.clear();
  GatherString(true);
  WriteWideString();
}

// Most strings hold no code above 255 and are gathered once as bytes; one that must be wide is
// gathered again as UTF-16 units. With items, a list's items of strings after it are taken too.
const uint8_t* TextFormParser::ParseString(bool items) {
  const uint32_t ceiling = options_.Utf8Strings ? 127 : 255;
  const uint8_t* itemText = p_;
  const AssembledString assembled = items ? AssembleStringItems(p_, end_, sink_, ceiling, itemText)
                                          : AssembleByteString(p_, end_, sink_, ceiling);
  if (assembled.End != nullptr) {
    p_ = assembled.End;
    return assembled.BlanksEnd();
  }
  // The items before the one left here are already written.
  p_ = itemText;
  if (assembled.Wide()) {
    ParseWideString();
    return nullptr;
  }
  const uint8_t* start = p_;
  const size_t at = sink_.Size();
  sink_.Claim(2);  // the tag and the length of a short string
  highestCode_ = 0;
  GatherString(false);
  const bool wide = highestCode_ > 255 || (options_.Utf8Strings && highestCode_ > 127);
  if (!wide) {
    WriteByteString(at);
    return nullptr;
  }
  sink_.Shrink(at);
  const uint8_t* after = p_;
  p_ = start;
  units_.clear();
  ansiRun_.clear();
  GatherString(true);
  p_ = after;
  WriteWideString();
  return nullptr;
}

void TextFormParser::GatherString(bool wide) {
  const auto raw = [&](const uint8_t* bytes, size_t count) {
    if (wide)
      ansiRun_.append(reinterpret_cast<const char*>(bytes), count);
    else
      sink_.Put(bytes, count);
  };
  for (;;) {
    for (;;) {
      if (Is('\'')) {
        const int64_t quoteAt = Offset();
        ++p_;
        for (;;) {
          const uint8_t* run = p_;
          p_ = RunEnd(p_, end_);
          if (p_ == end_ || *p_ != '\'') Fail(quoteAt, text_messages::UnterminatedString);
          raw(run, static_cast<size_t>(p_ - run));
          ++p_;
          // A doubled apostrophe inside the quotes stands for one.
          if (!Is('\'')) break;
          raw(p_, 1);
          ++p_;
        }
      } else if (Is('#')) {
        const int64_t hashAt = Offset();
        const Code taken = TakeCode(p_ + 1, end_);
        if (taken.End == nullptr) {
          // Where the digits should begin: after the "#", or after its "$".
          p_ += p_ + 1 != end_ && p_[1] == '$' ? 2 : 1;
          FailHere(text_messages::ExpectedDigit);
        }
        p_ = taken.End;
        const uint32_t code = taken.Value;
        if (code > 0xFFFF) Fail(hashAt, text_messages::CodeOutOfRange);
        if (wide) {
          FlushAnsiRun();
          units_.push_back(static_cast<char16_t>(code));
        } else {
          highestCode_ = std::max(highestCode_, code);
          sink_.Put(static_cast<uint8_t>(code));
        }
      } else {
        break;
      }
    }
    // A "+" joins the next line's pieces; anything else ends the string.
    const uint8_t* after = p_;
    SkipBlanks();
    if (!Is('+')) {
      p_ = after;
      if (wide) FlushAnsiRun();
      return;
    }
    ++p_;
    SkipBlanks();
    if (!Is('\'') && !Is('#')) FailHere(text_messages::ExpectedStringAfterPlus);
  }
}

// A run of ASCII bytes is widened as it is where the code page keeps all 128 of them, tested by
// converting them once in a row: a conversion with shift states or another mapping of any of
// them fails the test and converts every run.
void TextFormParser::FlushAnsiRun() {
  if (ansiRun_.empty()) return;
  const bool ascii = std::all_of(ansiRun_.begin(), ansiRun_.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii && asciiKept_ < 0) {
    std::string all(128, '\0');
    std::u16string widened(128, u'\0');
    for (size_t c = 0; c < 128; ++c) {
      all[c] = static_cast<char>(c);
      widened[c] = static_cast<char16_t>(c);
    }
    std::u16string converted;
    AnsiToWide(all, converted);
    asciiKept_ = converted == widened ? 1 : 0;
  }
  if (ascii && asciiKept_ == 1) {
    // Widened in place: append from a range of bytes builds a temporary string of units first.
    const size_t at = units_.size();
    units_.resize(at + ansiRun_.size());
    std::copy(ansiRun_.begin(), ansiRun_.end(), units_.begin() + static_cast<ptrdiff_t>(at));
  } else {
    AnsiToWide(ansiRun_, units_);
  }
  ansiRun_.clear();
}

// The bytes stand in the sink behind room for a tag and a one-byte length; a longer string
// moves them by three bytes for its four-byte length.
void TextFormParser::WriteByteString(size_t at) {
  const size_t length = sink_.Size() - at - 2;
  if (length <= 255) {
    sink_.Data()[at] = svString;
    sink_.Data()[at + 1] = static_cast<uint8_t>(length);
    return;
  }
  if (length > INT32_MAX) FailHere(text_messages::TooLarge);
  sink_.Claim(3);
  uint8_t* place = sink_.Data() + at;
  std::memmove(place + 5, place + 2, length);
  place[0] = svLString;
  sink_.PatchInt32(at + 1, static_cast<uint32_t>(length));
}

void TextFormParser::WriteWideString() {
  if (options_.Utf8Strings) {
    bytes_.clear();
    if (AppendUtf8(units_, bytes_)) {
      if (bytes_.size() > INT32_MAX) FailHere(text_messages::TooLarge);
      sink_.Put(svUtf8String);
      sink_.PutLittleEndian(bytes_.size(), 4);
      sink_.Put(bytes_.data(), bytes_.size());
      return;
    }
  }
  if (units_.size() > INT32_MAX / 2) FailHere(text_messages::TooLarge);
  sink_.Put(svWString);
  sink_.PutLittleEndian(units_.size(), 4);
  uint8_t* place = sink_.Claim(2 * units_.size());
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(place, units_.data(), 2 * units_.size());
  } else {
    for (size_t i = 0; i < units_.size(); ++i) {
      place[2 * i] = static_cast<uint8_t>(units_[i]);
      place[2 * i + 1] = static_cast<uint8_t>(units_[i] >> 8);
    }
  }
}

}  // namespace quillon
