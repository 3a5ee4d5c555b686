/*
 * Checks how files are loaded into memory streams, saved from them and probed, and how two file
 * identities are compared. Ordinary files are prepared and read back with the standard library, so
 * that the functions under test do not vouch for each other; device and proc files supply a
 * failing write and a file without a size. ExpectRaised checks the class and message of a failure,
 * which tell open, create, write and stream errors apart. LockedFile plays a second run, and its
 * lifetime decides when saving can succeed.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "convert/errors.h"
#include "platform/platform.h"
#include "platform/posix/file_identity.h"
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

// The caller names E, and the action's type is deduced. A class derived from E passes too; an
// exception of another class leaves the function and fails the test in GoogleTest.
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
  // As 7 is odd, the low bytes take all 256 values before they repeat (0, 7, ... 252, 3, ...), so
  // zeros and line ends are among them.
  for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>(i * 7));
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(dir.Path() / "big.dfm", std::ios::binary) << bytes;
  TMemoryStream stream;
  LoadFile((dir.Path() / "big.dfm").string(), stream);
  EXPECT_EQ(Contents(stream), bytes);
  EXPECT_EQ(stream.Position(), 0);
}

TEST(LoadFile, ReadsAFileThatDoesNotKnowItsSizeToItsEnd) {
  // The kernel reports no size for it, yet it has content.
  TMemoryStream stream;
  // A loader that relied on the reported size would return nothing here. Only the start is
  // compared, because the rest differs from run to run.
  LoadFile("/proc/self/status", stream);
  EXPECT_TRUE(Contents(stream).starts_with("Name:")) << Contents(stream);
  EXPECT_EQ(stream.Position(), 0);
}

TEST(LoadFile, RaisesEFOpenErrorWithTheName) {
  test::TemporaryDirectory dir;
  const std::string missing = (dir.Path() / "missing.dfm").string();
  TMemoryStream stream;
  ExpectRaised<EFOpenError>([&] { LoadFile(missing, stream); }, "Cannot open file " + missing);
  // Linux lets a directory be opened for reading, yet it has to be reported as the same open
  // failure.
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
  // The old text is longer than the new: without truncation 8992 of its 9000 bytes would remain
  // behind the 8 written.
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
  // This device opens for writing but fails each write for lack of space, so the error arises
  // after the create step and has a class of its own.
  ExpectRaised<EWriteError>([&] { SaveFile("/dev/full", stream); }, "Stream write error");
}

TEST(SameFile, AgreesOnDeviceAndInodeOrOnInodeSizeAndTime) {
  // The inode must agree in every case. Beyond that either the device agrees, whatever the other
  // facts, or the size and both parts of the time do.
  const FileIdentity file{10, 500, 4096, 1700000000, 123456789};
  const auto with = [&](auto change) {
    FileIdentity other = file;
    change(other);
    return other;
  };
  const struct {
    const char* title;
    FileIdentity other;
    bool same;
  } cases[] = {
      {"the same identity", file, true},
      {"one device, one inode, other facts", with([](auto& f) { f.Size = 1; }), true},
      // An overlay mount shows its upper layer's file under a device of its own.
      {"another device, all else alike", with([](auto& f) { f.Device = 41; }), true},
      {"another device and size", with([](auto& f) {
         f.Device = 41;
         f.Size = 4095;
       }),
       false},
      {"another device, a nanosecond later", with([](auto& f) {
         f.Device = 41;
         f.ModifiedNanoseconds += 1;
       }),
       false},
      {"another device, a second later", with([](auto& f) {
         f.Device = 41;
         f.ModifiedSeconds += 1;
       }),
       false},
      {"another inode on the same device", with([](auto& f) { f.Inode = 501; }), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(SameFile(file, c.other), c.same);
    // The answer must not depend on which of the two files comes first.
    EXPECT_EQ(SameFile(c.other, file), c.same);
  }
}

TEST(ProbeInput, RefusesAFileThatGrantsNobodyWritingEvenToRoot) {
  test::TemporaryDirectory dir;
  const fs::path path = dir.Path() / "form.dfm";
  std::ofstream(path, std::ios::binary) << "form";
  EXPECT_TRUE(ProbeInput(path.string()));
  // Root may write despite the permission bits, so trying to open the file would not show this;
  // the probe has to go by the mode, here 0444.
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_FALSE(ProbeInput(path.string()));
  // Any one write permission is enough for those who hold it.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(ProbeInput(path.string()));
  EXPECT_EQ(FileContents(path), "form");
}

// What another run that is saving holds on the file.
class LockedFile {
 public:
  // A flock lock belongs to the open file, not to the process, so it conflicts with a separate
  // open in this same test. Reading access is enough to take it, and close-on-exec keeps a child
  // program from holding it on.
  explicit LockedFile(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    // Without LOCK_NB a lock held elsewhere would hang the test instead of failing it.
    EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
  }
  ~LockedFile() { ::close(fd_); }
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

 private:
  int fd_;
};

TEST(SaveFile, FailsAsACreateFailureWhileAnotherRunSavesTheFile) {
  test::TemporaryDirectory dir;
  const fs::path path = dir.Path() / "form.txt";
  std::ofstream(path, std::ios::binary) << "the other run's text";
  TMemoryStream stream;
  stream.Write("object\r\n", 8);
  {
    LockedFile other(path);
    ExpectRaised<EFCreateError>([&] { SaveFile(path.string(), stream); },
                                "Cannot create file " + path.string());
    // The output probe does not empty it either.
    EXPECT_FALSE(ProbeOutput(path.string()));
    // Both calls must find the lock before they truncate, or the other run's text would be gone.
    EXPECT_EQ(FileContents(path), "the other run's text");
  }
  // Closing the descriptor released the lock. A probe that succeeds does empty the file, unlike
  // ProbeInput.
  EXPECT_TRUE(ProbeOutput(path.string()));
  EXPECT_EQ(FileContents(path), "");
  SaveFile(path.string(), stream);
  EXPECT_EQ(FileContents(path), "object\r\n");
}

}  // namespace
}  // namespace quillon::platform
