#include "convert/process_facts.h"

namespace quillon {

namespace {
// Without a platform conversion, units of one byte stay themselves and the rest are unmappable.
std::string Latin1FromWide(std::u16string_view text) {
  std::string ansi;
  ansi.reserve(text.size());
  for (char16_t unit : text) ansi.push_back(unit < 256 ? static_cast<char>(unit) : '?');
  return ansi;
}

void WideFromLatin1(std::string_view text, std::u16string& wide) {
  // Sized at once, so that the loop has no check of room and is vectorised.
  const size_t at = wide.size();
  wide.resize(at + text.size());
  char16_t* out = wide.data() + at;
  for (size_t i = 0; i < text.size(); ++i)
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
}
}  // namespace

char DecimalMark = '.';
bool DoubleByteSystem = false;
LeadBytes LeadByteSet;
WideToAnsiFunction WideToAnsi = Latin1FromWide;
LargeBlockAdviceFunction AdviseLargeBlock = nullptr;
MemoryCapFunction MemoryCap = nullptr;
AnsiToWideFunction AnsiToWide = WideFromLatin1;

}  // namespace quillon
