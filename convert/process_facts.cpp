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
}  // namespace

char DecimalMark = '.';
bool DoubleByteSystem = false;
LeadBytes LeadByteSet;
WideToAnsiFunction WideToAnsi = Latin1FromWide;
LargeBlockAdviceFunction AdviseLargeBlock = nullptr;
MemoryCapFunction MemoryCap = nullptr;

}  // namespace quillon
