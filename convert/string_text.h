// Text of the string kinds: quoted runs, # codes and segments of at most 64 characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "convert/conversion_state.h"

namespace quillon {

inline constexpr int StringSegmentLimit = 64;

enum class ByteKind { Single, Lead, Trail };

// The kind of the byte at a position counted from 1, by the process's lead-byte facts.
ByteKind ByteKindAt(std::string_view text, int64_t position);

// Answers ByteKindAt for one text. Asked at positions that move forward, it remembers how
// far the lead bytes before the last position reach, so a whole string costs linear time
// however many cuts fall into one long run of lead bytes.
class ByteKinds {
 public:
  explicit ByteKinds(std::string_view text) : text_(text) {}
  ByteKind At(int64_t position);

 private:
  int64_t LeadBytesBefore(int64_t position);

  std::string_view text_;
  int64_t knownPosition_ = 1;  // the lead bytes directly before it number knownLeads_
  int64_t knownLeads_ = 0;
};

// Bit i set where byte i of the first `count` (at most 64) is written as a code: below 32 or
// an apostrophe. The bytes are read in whole blocks, so 64 must be readable from `chars`.
// CodeMask uses the processor's byte-wise compares where it has them; PortableCodeMask is the
// arithmetic it falls back on elsewhere, declared here so that it is tested on every machine.
uint64_t CodeMask(const char* chars, size_t count);
uint64_t PortableCodeMask(const char* chars, size_t count);

void EmitString(ConversionState& state);
// The byte strings at the reader's cursor, each a list's item on a line of its own, written
// while they lie whole in the reader's buffer: answers whether it wrote any. It stops before
// anything else (a list's end, another kind, a string that meets the buffer's end, a tag or
// length the plain way refuses) and leaves it to the plain way.
bool EmitStringItems(ConversionState& state);
void EmitWideString(ConversionState& state);
// The UTF-8 strings of recent versions, written as their UTF-16 units like a wide string but
// with every unit above 127 as a code.
void EmitUtf8String(ConversionState& state);

}  // namespace quillon
