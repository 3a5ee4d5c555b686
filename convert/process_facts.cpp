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

std::u16string WideFromLatin1(std::string_view text) {
  // Sized at once, so that the loop has no check of room and is vectorised.
  std::u16string wide(text.size(), u'\0');
  for (size_t i = 0; i < text.size(); ++i)
    wide[i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
  return wide;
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
