#include "convert/compound_text.h"

#include "convert/errors.h"

namespace quillon {

// Not converted yet: refused in an orderly way.
void BytesToHex(const uint8_t*, int, char*) {}
void EmitList(ConversionState&) { Raise<EReadError>(messages::InvalidPropertyValue); }
void EmitSet(ConversionState&) { Raise<EReadError>(messages::InvalidPropertyValue); }
void EmitCollection(ConversionState&) { Raise<EReadError>(messages::InvalidPropertyValue); }
void EmitBinary(ConversionState&) { Raise<EReadError>(messages::InvalidPropertyValue); }

}  // namespace quillon
