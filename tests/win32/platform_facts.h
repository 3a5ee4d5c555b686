// What the platform_facts helper reports under wine, as name=value pairs.
#pragma once

#include <map>
#include <string>

#include "tests/win32/wine_process.h"

namespace quillon::test {

std::map<std::string, std::string> PlatformFacts(const WineOptions& options);

}  // namespace quillon::test
