#include "frontend/process_facts.h"

#include "convert/process_facts.h"
#include "platform/platform.h"

namespace quillon::frontend {

void InitProcessFacts() {
  DecimalMark = platform::LocaleDecimalMark();
  const platform::CodePageFacts codePage = platform::SystemCodePage();
  DoubleByteSystem = codePage.DoubleByte;
  LeadByteSet = codePage.Leads;
  WideToAnsi = &platform::WideToAnsi;
  AnsiToWide = &platform::AnsiToWide;
  AdviseLargeBlock = &platform::AdviseLargeBlock;
  MemoryCap = &platform::ProcessMemoryCap;
}

}  // namespace quillon::frontend
