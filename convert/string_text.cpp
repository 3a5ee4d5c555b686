#include "convert/string_text.h"

#include "convert/errors.h"

namespace quillon {

// Not converted yet: refused in an orderly way.
ByteKind ByteKindAt(std::string_view, int64_t) { return ByteKind::Single; }
void EmitString(ConversionState&) { Raise<EReadError>(messages::InvalidPropertyValue); }
void EmitWideString(ConversionState&) { Raise<EReadError>(messages::InvalidPropertyValue); }

}  // namespace quillon
