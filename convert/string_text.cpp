#include "convert/string_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>

#include "convert/process_facts.h"

namespace quillon {

namespace {

// Bytes 32 to 255 but the apostrophe go into quoted runs; the rest become # codes.
constexpr std::array<bool, 256> PlainBytes = [] {
  std::array<bool, 256> plain{};
  for (int code = 32; code < 256; ++code) plain[code] = code != '\'';
  return plain;
}();

bool IsPlain(char c) { return PlainBytes[static_cast<uint8_t>(c)]; }
bool IsPlain(char16_t unit) { return unit < 256 && PlainBytes[unit]; }
uint32_t CodeOf(char c) { return static_cast<uint8_t>(c); }
uint32_t CodeOf(char16_t unit) { return unit; }

bool IsLeadByte(char c) { return LeadByteSet[static_cast<uint8_t>(c)]; }

void EmitCode(ConversionState& state, uint32_t code) {
  std::array<char, 8> text{'#'};
  const auto end = std::to_chars(text.data() + 1, text.data() + text.size(), code).ptr;
  state.Writer.PutBytes(text.data(), end - text.data());
}

void EmitRun(ConversionState& state, std::string_view run) {
  state.EmitText("'");
  state.Writer.PutBytes(run.data(), static_cast<int64_t>(run.size()));
  state.EmitText("'");
}

// A run holds code units 32 to 255 and never more than one segment, so it fits a fixed
// buffer; each unit is written as the one byte of its value.
void EmitRun(ConversionState& state, std::u16string_view run) {
  std::array<char, StringSegmentLimit + 2> quoted;
  quoted[0] = '\'';
  std::copy(run.begin(), run.end(), quoted.begin() + 1);
  quoted[run.size() + 1] = '\'';
  state.Writer.PutBytes(quoted.data(), static_cast<int64_t>(run.size() + 2));
}

// The quoted text of a byte or wide string. IsTrailAt answers the trail-byte question at a
// cut, for a position counted from 1.
template <class Char, class TrailQuestion>
void EmitQuoted(ConversionState& state, std::basic_string_view<Char> text,
                TrailQuestion IsTrailAt) {
  const auto n = static_cast<int64_t>(text.size());
  if (n == 0) {
    state.EmitText("''");
    return;
  }
  IndentScope indent(state);
  if (n > StringSegmentLimit) state.EmitNewLine();
  const auto at = [&](int64_t position) { return text[static_cast<size_t>(position - 1)]; };
  int64_t cursor = 1;
  int64_t segmentStart = 1;
  do {
    bool cut = false;
    if (!IsPlain(at(cursor))) {
      EmitCode(state, CodeOf(at(cursor)));
      ++cursor;
      cut = cursor - segmentStart >= StringSegmentLimit;
    } else {
      const int64_t runStart = cursor;
      ++cursor;
      while (cursor <= n && IsPlain(at(cursor)) && cursor - segmentStart < StringSegmentLimit) {
        ++cursor;
      }
      if (cursor - segmentStart >= StringSegmentLimit) {
        cut = true;
        if (IsTrailAt(cursor)) --cursor;
      }
      EmitRun(state, text.substr(static_cast<size_t>(runStart - 1),
                                 static_cast<size_t>(cursor - runStart)));
    }
    if (cut && cursor <= n) {
      state.EmitText(" +");
      state.EmitNewLine();
      segmentStart = cursor;
    }
  } while (cursor <= n);
}

}  // namespace

int64_t ByteKinds::LeadBytesBefore(int64_t position) {
  if (position < knownPosition_) {
    knownPosition_ = 1;
    knownLeads_ = 0;
  }
  int64_t before = position - 1;
  while (before >= knownPosition_ && IsLeadByte(text_[static_cast<size_t>(before - 1)])) --before;
  const int64_t leads =
      before < knownPosition_ ? position - knownPosition_ + knownLeads_ : position - 1 - before;
  knownPosition_ = position;
  knownLeads_ = leads;
  return leads;
}

ByteKind ByteKinds::At(int64_t position) {
  if (!DoubleByteSystem) return ByteKind::Single;
  if (position < 1 || position > static_cast<int64_t>(text_.size())) return ByteKind::Single;
  const char byte = text_[static_cast<size_t>(position - 1)];
  if (byte == '\0') return ByteKind::Single;
  if (LeadBytesBefore(position) % 2 == 1) return ByteKind::Trail;
  return IsLeadByte(byte) ? ByteKind::Lead : ByteKind::Single;
}

ByteKind ByteKindAt(std::string_view text, int64_t position) {
  return ByteKinds(text).At(position);
}

void EmitString(ConversionState& state) {
  const std::string text = state.Reader.TakeString();
  ByteKinds kinds(text);
  EmitQuoted<char>(state, text,
                   [&](int64_t position) { return kinds.At(position) == ByteKind::Trail; });
}

// The trail-byte question is asked of the whole string in the ANSI code page, at the
// cursor's own position number: converted once, and only when a cut needs it.
void EmitWideString(ConversionState& state) {
  const std::u16string text = state.Reader.TakeWideString();
  std::optional<std::string> ansi;
  std::optional<ByteKinds> kinds;
  EmitQuoted<char16_t>(state, text, [&](int64_t position) {
    if (!DoubleByteSystem) return false;
    if (!kinds) kinds.emplace(ansi.emplace(WideToAnsi(text)));
    return kinds->At(position) == ByteKind::Trail;
  });
}

}  // namespace quillon
