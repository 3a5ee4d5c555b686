#include "convert/number_text.h"

#include "convert/errors.h"

namespace quillon {

// Not converted yet: refused in an orderly way.
std::string FloatText(const Extended80&) { Raise<EReadError>(messages::InvalidPropertyValue); }
void EmitNumber(ConversionState&, uint8_t) { Raise<EReadError>(messages::InvalidPropertyValue); }

}  // namespace quillon
