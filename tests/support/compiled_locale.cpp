/*
 * Runs localedef to build a locale in a temporary directory shared by all calls, and hands back
 * that directory, or nothing when the tool fails.
 */
#include "tests/support/compiled_locale.h"

#include "tests/support/run_program.h"

namespace quillon::test {

std::optional<std::filesystem::path> CompiledLocale(const std::string& name,
                                                    const std::string& source,
                                                    const std::string& charmap) {
  // Static, so the compiled locales last until the test program ends.
  static const TemporaryDirectory locales;
  const std::filesystem::path target = locales.Path() / name;
  // The name alone decides reuse: a second call with another source or character map needs another
  // name.
  if (std::filesystem::exists(target)) return locales.Path();
  // Character maps that are not ASCII-compatible (Shift_JIS) only draw a warning.
  const ProgramRun run =
      RunProgram({"localedef", "--no-warnings=ascii", "-i", source, "-f", charmap, target.string()},
                 locales.Path());
  if (run.ExitCode != 0) return std::nullopt;
  return locales.Path();
}

}  // namespace quillon::test
