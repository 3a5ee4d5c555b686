// The code page facts of a named character set, and text conversion into it.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace quillon::platform {

// Lead bytes of the double-byte sets the ANSI code pages know (Shift_JIS, GBK, UHC, Big5 and
// their aliases); every other set counts as single-byte.
CodePageFacts CodePageFactsFor(std::string_view codeset);

// The set wide strings are converted into under the named one: the Windows code page's own
// table for a double-byte family (CP932 for Shift_JIS, CP936, CP949, CP950), the set itself
// otherwise.
std::string ConversionCodeset(std::string_view codeset);

// UTF-16 text in the named set; each unit the set cannot hold becomes the default character '?'.
std::string WideToCodeset(std::u16string_view text, const std::string& codeset);

// Text of the named set as UTF-16; a byte the set does not read stands for the unit of its value,
// as a wide string's units 128 to 255 stand in our text form.
std::u16string CodesetToWide(std::string_view text, const std::string& codeset);

// UTF-8 as CodesetToWide reads it, without iconv, appended to wide: text in a UTF-8 locale often
// holds bytes of another set, at each of which iconv would stop and start again.
void Utf8ToWide(std::string_view text, std::u16string& wide);

// The character set of the user's locale, as nl_langinfo names it.
std::string UserCodeset();

}  // namespace quillon::platform
