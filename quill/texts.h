// quill's own words: its messages and the parts of its summary.
#pragma once

#include <string_view>

namespace quillon::quill::texts {

// Holds the program's fixed wording as views of string literals, which last for the whole run, so
// other objects may keep a view of them. Joining one to a std::string takes an explicit conversion
// first.
inline constexpr std::string_view Program = "quill";
inline constexpr std::string_view Description =
    "Converts Delphi/C++Builder form files: text on standard output, whole trees at once.";
inline constexpr std::string_view StandardInputName = "standard input";
inline constexpr std::string_view StandardInputArgument = "-";

inline constexpr std::string_view NotAFormFile = "not a form file or program";
inline constexpr std::string_view NoFormResources = "no form resources";
inline constexpr std::string_view InTextForm = "in text form";
inline constexpr std::string_view FailedMarker = "failed: ";
inline constexpr std::string_view CannotRead = "cannot be read";
inline constexpr std::string_view NotFound = "no such file or directory";
inline constexpr std::string_view IsDirectory = "is a directory (use -r to descend into it)";
inline constexpr std::string_view TooDeep = "directories nested too deep";
inline constexpr std::string_view SameFile = "input and output are the same file";
// Ends in a blank because the owner's name is appended directly, giving "its text would replace
// that of a.dfm".
inline constexpr std::string_view SameOutputAs = "its text would replace that of ";
inline constexpr std::string_view SameBinaryOutputAs = "its binary form would replace that of ";
inline constexpr std::string_view NotATextForm = "not a text form";
// "Its" refers to the file name that the failure line puts before the message.
inline constexpr std::string_view CannotCreateDirectory = "its output directory cannot be created";
// The target's path follows the closing blank directly.
inline constexpr std::string_view WouldReplaceNonText =
    "its text would replace a file not in text form: ";
inline constexpr std::string_view CannotWrite = "cannot be written";
// Reported with an empty name, since it concerns the whole run: "quill: standard output cannot be
// written".
inline constexpr std::string_view StandardOutputFailed = "standard output cannot be written";
inline constexpr std::string_view Interrupted = "interrupted";

}  // namespace quillon::quill::texts
