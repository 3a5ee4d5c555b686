// The state of one conversion and the output operations the value routines share.
#pragma once

#include <cstdint>
#include <string_view>

#include "convert/reader.h"
#include "convert/writer.h"

namespace quillon {

struct ConversionState {
  TReader& Reader;
  TWriter& Writer;
  int32_t IndentLevel = 0;
  char SavedDecimalMark = '.';
  int NestingDepth = 0;

  void EmitText(std::string_view s) { Writer.PutBytes(s.data(), static_cast<int64_t>(s.size())); }
  // The usual few levels in one short piece; deeper ones in blocks.
  void EmitIndent() {
    static constexpr std::string_view Blanks = "                ";
    if (IndentLevel <= static_cast<int32_t>(Blanks.size() / 2)) {
      EmitText(Blanks.substr(0, 2 * static_cast<size_t>(IndentLevel)));
    } else {
      EmitDeepIndent();
    }
  }
  void EmitNewLine();

 private:
  void EmitDeepIndent();
};

// Raises IndentLevel for its lifetime, so it is lowered again on every path.
class IndentScope {
 public:
  explicit IndentScope(ConversionState& state) : state_(state) { ++state_.IndentLevel; }
  ~IndentScope() { --state_.IndentLevel; }
  IndentScope(const IndentScope&) = delete;
  IndentScope& operator=(const IndentScope&) = delete;

 private:
  ConversionState& state_;
};

// Counts one level of objects, lists or collections and refuses to go past MaxNestingDepth.
class NestingScope {
 public:
  explicit NestingScope(ConversionState& state);
  ~NestingScope() { --state_.NestingDepth; }
  NestingScope(const NestingScope&) = delete;
  NestingScope& operator=(const NestingScope&) = delete;

 private:
  ConversionState& state_;
};

void EmitObject(ConversionState& state);
void EmitHeader(ConversionState& state);
void EmitProperty(ConversionState& state);
void EmitValue(ConversionState& state);

}  // namespace quillon
