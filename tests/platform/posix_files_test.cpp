#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "convert/errors.h"
#include "platform/platform.h"
#include "tests/support/run_program.h"

namespace quillon::platform {
namespace {

namespace fs = std::filesystem;

std::string Contents(const TMemoryStream& stream) {
  return {stream.Bytes().begin(), stream.Bytes().end()};
}

std::string FileContents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

template <class E>
void ExpectRaised(const auto& action, const std::string& message) {
  try {
    action();
    ADD_FAILURE() << "nothing raised";
  } catch (const E& error) {
    EXPECT_EQ(error.Message(), message);
    EXPECT_NE(error.RaiseAddress, 0u);
  }
}

TEST(LoadFile, LoadsEveryByteAndLeavesThePositionAtTheStart) {
  test::TemporaryDirectory dir;
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>(i * 7));
  std::ofstream(dir.Path() / "big.dfm", std::ios::binary) << bytes;
  TMemoryStream stream;
  LoadFile((dir.Path() / "big.dfm").string(), stream);
  EXPECT_EQ(Contents(stream), bytes);
  EXPECT_EQ(stream.Position(), 0);
}

TEST(LoadFile, ReadsAFileThatDoesNotKnowItsSizeToItsEnd) {
  // The kernel reports no size for it, yet it has content.
  TMemoryStream stream;
  LoadFile("/proc/self/status", stream);
  EXPECT_TRUE(Contents(stream).starts_with("Name:")) << Contents(stream);
  EXPECT_EQ(stream.Position(), 0);
}

TEST(LoadFile, RaisesEFOpenErrorWithTheName) {
  test::TemporaryDirectory dir;
  const std::string missing = (dir.Path() / "missing.dfm").string();
  TMemoryStream stream;
  ExpectRaised<EFOpenError>([&] { LoadFile(missing, stream); }, "Cannot open file " + missing);
  ExpectRaised<EFOpenError>([&] { LoadFile(dir.Path().string(), stream); },
                            "Cannot open file " + dir.Path().string());
}

TEST(LoadFile, RefusesAFileLargerThanTheStreamMayGrow) {
  test::TemporaryDirectory dir;
  std::ofstream(dir.Path() / "form.dfm", std::ios::binary) << std::string(10000, 'x');
  TMemoryStream stream(4096);
  ExpectRaised<EStreamError>([&] { LoadFile((dir.Path() / "form.dfm").string(), stream); },
                             "Out of memory while expanding memory stream");
}

TEST(SaveFile, ReplacesAnExistingFileWithTheStreamsBytes) {
  test::TemporaryDirectory dir;
  const fs::path path = dir.Path() / "form.txt";
  std::ofstream(path, std::ios::binary) << std::string(9000, 'o');
  TMemoryStream stream;
  stream.Write("object\r\n", 8);
  SaveFile(path.string(), stream);
  EXPECT_EQ(FileContents(path), "object\r\n");
  SaveFile(path.string(), TMemoryStream());
  EXPECT_EQ(FileContents(path), "");
}

TEST(SaveFile, RaisesEFCreateErrorWithTheName) {
  test::TemporaryDirectory dir;
  const std::string name = (dir.Path() / "missing" / "form.txt").string();
  TMemoryStream stream;
  ExpectRaised<EFCreateError>([&] { SaveFile(name, stream); }, "Cannot create file " + name);
}

TEST(SaveFile, RaisesEWriteErrorWhenTheBytesDoNotFit) {
  TMemoryStream stream;
  stream.Write("text", 4);
  ExpectRaised<EWriteError>([&] { SaveFile("/dev/full", stream); }, "Stream write error");
}

}  // namespace
}  // namespace quillon::platform
