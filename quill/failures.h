// The message a failure gives, whoever raised it.
#pragma once

#include <string>

namespace quillon::quill {

// The message of the exception being handled; call only inside a catch block. The core's
// exceptions give their fixed messages, quill's own InputError its text.
std::string CurrentFailureMessage();

}  // namespace quillon::quill
