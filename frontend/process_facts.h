// The start-up every program shares: the core's process-wide facts, fixed once from the system.
#pragma once

namespace quillon::frontend {

// Sets the decimal mark, the code page facts, the wide-to-ANSI conversion, the large-block
// advice and the memory cap of the core from the platform. Called once at start, before any
// conversion.
void InitProcessFacts();

}  // namespace quillon::frontend
