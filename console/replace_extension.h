// The rule by which both programs derive the text file's name from the form file's name.
#pragma once

#include <string>
#include <string_view>

#include "convert/process_facts.h"

namespace quillon {

// Replaces the name's extension (from its last full stop on) by the given one, or appends it
// when the last full stop, backslash or colon is not a full stop. A backslash that is the second
// byte of a double-byte character is no separator.
std::string ReplaceExtension(std::string_view name, std::string_view extension,
                             const LeadBytes& leads);

// The same by the process's own lead bytes.
std::string ReplaceExtension(std::string_view name, std::string_view extension);

}  // namespace quillon
