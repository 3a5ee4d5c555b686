// Locales for tests, compiled from the system's locale sources into a directory of this test
// program, so that a test can run under a locale the machine has not installed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quillon::test {

// The directory to name in LOCPATH, holding the locale `name` compiled from the source `source`
// with the character map `charmap`; nullopt where localedef or the sources are missing.
std::optional<std::filesystem::path> CompiledLocale(const std::string& name,
                                                    const std::string& source,
                                                    const std::string& charmap);

}  // namespace quillon::test
