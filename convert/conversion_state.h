// The state of one conversion and the output operations the value routines share.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "convert/conversion_options.h"
#include "convert/errors.h"
#include "convert/reader.h"
#include "convert/writer.h"

namespace quillon {

// The root object is one level of nesting and raises the indentation by one; each further level
// raises it by one, or by two for a collection (its items, and their properties); a string or
// binary value at the deepest level adds one more.
inline constexpr int32_t MaxIndentLevel = 1 + 2 * (MaxNestingDepth - 1) + 1;

// A line break and the deepest indentation: every indentation and every new line is a piece of it.
inline constexpr size_t IndentTableSize = 2 + 2 * static_cast<size_t>(MaxIndentLevel);
inline constexpr std::array<char, IndentTableSize> LineBreakAndIndent = [] {
  std::array<char, IndentTableSize> text{};
  text.fill(' ');
  text[0] = '\r';
  text[1] = '\n';
  return text;
}();
static_assert(2 + 2 * int64_t{MaxIndentLevel} <= int64_t{LineBreakAndIndent.size()},
              "the deepest indentation fits the table");

// Up to this IndentLevel a line break and its indentation are copied as one piece of a fixed
// size, LineBreakBytes, into the line they begin (PutLineBreak).
inline constexpr int32_t InlineBreakLevels = 32;
inline constexpr size_t LineBreakBytes = 2 + 2 * InlineBreakLevels;
static_assert(LineBreakBytes <= LineBreakAndIndent.size());

// The text of EmitNewLine for a level of at most InlineBreakLevels; LineBreakBytes may be
// written at `out`, and what lies behind the break's end is the caller's to overwrite. A shallow
// break, the common one, is a single 16-byte move.
inline char* PutLineBreak(char* out, int32_t indentLevel) {
  constexpr int32_t ShortBreak = 16;
  const int32_t size = 2 + 2 * indentLevel;
  std::memcpy(out, LineBreakAndIndent.data(), ShortBreak);
  if (size > ShortBreak) std::memcpy(out, LineBreakAndIndent.data(), LineBreakBytes);
  return out + size;
}

struct ConversionState {
  TReader& Reader;
  TWriter& Writer;
  int32_t IndentLevel = 0;
  // The process's DecimalMark as it stood when the conversion began. The conversion writes
  // its own mark instead and never changes the process's, so conversions on other threads
  // and the process's own number texts are not disturbed.
  char SavedDecimalMark = '.';
  char TextDecimalMark = '.';
  ConversionOptions Options{};

  void EmitText(std::string_view s) { Writer.PutBytes(s.data(), static_cast<int64_t>(s.size())); }
  void EmitIndent() {
    if (IndentLevel > 0) Writer.PutBytes(LineBreakAndIndent.data() + 2, 2 * int64_t{IndentLevel});
  }
  // Carriage return, line feed and the indentation, in one piece.
  void EmitNewLine() {
    Writer.PutBytes(LineBreakAndIndent.data(), 2 + 2 * int64_t{std::max(IndentLevel, 0)});
  }
};

// Raises IndentLevel for its lifetime, so it is lowered again on every path. The nesting limit
// keeps it within MaxIndentLevel; the check makes a fault there an error, never an over-read.
class IndentScope {
 public:
  explicit IndentScope(ConversionState& state) : state_(state) {
    if (state_.IndentLevel >= MaxIndentLevel) Raise<EReadError>(messages::NestingTooDeep);
    ++state_.IndentLevel;
  }
  ~IndentScope() { --state_.IndentLevel; }
  IndentScope(const IndentScope&) = delete;
  IndentScope& operator=(const IndentScope&) = delete;

 private:
  ConversionState& state_;
};

void EmitObject(ConversionState& state);
void EmitHeader(ConversionState& state, const ObjectHeader& header);
void EmitProperty(ConversionState& state);
void EmitValue(ConversionState& state);

}  // namespace quillon
