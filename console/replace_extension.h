// The rule by which both programs derive the text file's name from the form file's name.
#pragma once

#include <string>
#include <string_view>

#include "convert/process_facts.h"

namespace quillon {

// Which characters separate directories: on Windows the backslash and the colon of a drive,
// never the forward slash; on POSIX the forward slash as well, where it is the one separator.
enum class NameSyntax { Windows, Posix };
#ifdef _WIN32
inline constexpr NameSyntax BuildNameSyntax = NameSyntax::Windows;
#else
inline constexpr NameSyntax BuildNameSyntax = NameSyntax::Posix;
#endif

// Replaces the name's extension (from its last full stop on) by the given one, or appends it
// when the last full stop or separator is not a full stop. A backslash that is the second
// byte of a double-byte character is no separator.
std::string ReplaceExtension(std::string_view name, std::string_view extension,
                             const LeadBytes& leads, NameSyntax syntax = BuildNameSyntax);

// The same by the process's own lead bytes and the build's syntax.
std::string ReplaceExtension(std::string_view name, std::string_view extension);

}  // namespace quillon
