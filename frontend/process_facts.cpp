/*
 * Fills the core's process-wide variables from the platform layer: locale facts are copied as
 * values, the other four are installed as functions for the core to call.
 */
#include "frontend/process_facts.h"

#include "convert/process_facts.h"
#include "platform/platform.h"

namespace quillon::frontend {

void InitProcessFacts() {
  const platform::LocaleFacts locale = platform::UserLocaleFacts();
  DecimalMark = locale.DecimalMark;
  DoubleByteSystem = locale.CodePage.DoubleByte;
  LeadByteSet = locale.CodePage.Leads;
  WideToAnsi = &platform::WideToAnsi;
  AnsiToWide = &platform::AnsiToWide;
  AdviseLargeBlock = &platform::AdviseLargeBlock;
  MemoryCap = &platform::ProcessMemoryCap;
}

}  // namespace quillon::frontend
