/*
 * Runs the helper under wine and turns its output into a map: each line is cut at its first '=',
 * after the carriage return is dropped, and lines without '=' are skipped.
 */
#include "tests/win32/platform_facts.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quillon::test {

std::map<std::string, std::string> PlatformFacts(const WineOptions& options) {
  const WineRun run = RunUnderWine(HelperExe("platform_facts"), {}, options);
  EXPECT_EQ(run.ExitCode, 0);
  std::map<std::string, std::string> facts;
  std::istringstream lines(run.Output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (auto equals = line.find('='); equals != std::string::npos) {
      facts[line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return facts;
}

}  // namespace quillon::test
