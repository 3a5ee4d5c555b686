#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "convert/errors.h"
#include "platform/platform.h"
#include "platform/posix/file_identity.h"

namespace quillon::platform {

namespace {

// Owns one descriptor; closing reports whether the system accepted it.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Valid() const { return fd_ >= 0; }
  int Get() const { return fd_; }
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

Descriptor Open(const std::string& name, int flags) {
  int fd;
  do {
    fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  return Descriptor(fd);
}

// Saving holds an exclusive lock from opening to closing, and the output probe holds it while it
// empties the file, so that runs writing one name at once cannot mix their texts: a run that
// finds the file locked fails, as the unshared handle of saving makes it fail on Windows. A
// file system that has no locks is written without one.
bool LockExclusively(int fd) {
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result == 0 || errno != EWOULDBLOCK;
}

// Reads until the end of the data or the destination is full; -1 on a read error.
int64_t ReadFully(int fd, uint8_t* destination, int64_t count) {
  int64_t done = 0;
  while (done < count) {
    const ssize_t got = ::read(fd, destination + done, static_cast<size_t>(count - done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += got;
  }
  return done;
}

// Loads the size the file reports in one piece, then whatever it delivers beyond that (a file
// that grew meanwhile, or one that does not know its size).
void ReadInto(int fd, int64_t reportedSize, TMemoryStream& stream) {
  stream.SetSizeForOverwrite(reportedSize);
  const int64_t got = ReadFully(fd, stream.Bytes().data(), reportedSize);
  if (got < 0) Raise<EReadError>(messages::StreamReadError);
  stream.SetSize(got);
  if (got < reportedSize) return;
  stream.Seek(got);
  std::array<uint8_t, 64 * 1024> block;
  for (;;) {
    const int64_t more = ReadFully(fd, block.data(), block.size());
    if (more < 0) Raise<EReadError>(messages::StreamReadError);
    if (more == 0) break;
    stream.Write(block.data(), static_cast<int32_t>(more));
  }
  stream.Seek(-stream.Position());
}

// The file creation mask, read once while the program starts alone: reading it means setting
// it, which other threads must not see.
const mode_t CreationMask = [] {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}();

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes = bytes.subspan(static_cast<size_t>(put));
  }
  return true;
}

// The name itself, or the file a symbolic link leads to, so that the file is replaced and not
// the link.
std::string FileBehind(const std::string& name) {
  struct stat facts {};
  if (::lstat(name.c_str(), &facts) != 0 || !S_ISLNK(facts.st_mode)) return name;
  struct FreeName {
    void operator()(char* p) const { std::free(p); }
  };
  const std::unique_ptr<char, FreeName> resolved(::realpath(name.c_str(), nullptr));
  return resolved ? std::string(resolved.get()) : name;
}

// Removes the temporary file unless it has been renamed.
class TemporaryName {
 public:
  explicit TemporaryName(std::string name) : name_(std::move(name)) {}
  TemporaryName(const TemporaryName&) = delete;
  TemporaryName& operator=(const TemporaryName&) = delete;
  ~TemporaryName() {
    if (!kept_) ::unlink(name_.c_str());
  }
  const std::string& Name() const { return name_; }
  void Keep() { kept_ = true; }

 private:
  std::string name_;
  bool kept_ = false;
};

// Drops whatever the file holds beyond length bytes.
bool CutAfter(int fd, off_t length) {
  struct stat facts {};
  if (::fstat(fd, &facts) != 0) return false;
  return !S_ISREG(facts.st_mode) || facts.st_size <= length || ::ftruncate(fd, length) == 0;
}

}  // namespace

// Root may open any file for writing, so the mode is asked as well: a file that grants nobody
// the right to write is read-only for every user, as the read-only attribute is on Windows.
bool ProbeInput(const std::string& name) {
  Descriptor file = Open(name, O_RDWR);
  struct stat facts {};
  return file.Valid() && ::fstat(file.Get(), &facts) == 0 &&
         (facts.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && file.Close();
}

// Emptied only once locked: emptying on opening would cut a text that another run is saving.
bool ProbeOutput(const std::string& name) {
  Descriptor file = Open(name, O_RDWR | O_CREAT);
  return file.Valid() && LockExclusively(file.Get()) && CutAfter(file.Get(), 0) && file.Close();
}

std::optional<FileIdentity> IdentityOf(const std::string& name) {
  struct stat facts {};
  if (::stat(name.c_str(), &facts) != 0) return std::nullopt;
  return FileIdentity{facts.st_dev, facts.st_ino, facts.st_size, facts.st_mtim.tv_sec,
                      facts.st_mtim.tv_nsec};
}

bool SameFile(const FileIdentity& first, const FileIdentity& second) {
  const bool sameInode = first.Inode == second.Inode;
  return sameInode &&
         (first.Device == second.Device ||
          (first.Size == second.Size && first.ModifiedSeconds == second.ModifiedSeconds &&
           first.ModifiedNanoseconds == second.ModifiedNanoseconds));
}

bool SameExistingFile(const std::string& first, const std::string& second) {
  const auto a = IdentityOf(first);
  const auto b = IdentityOf(second);
  return a && b && SameFile(*a, *b);
}

void ReplaceFileAtomically(const std::string& name, std::span<const uint8_t> bytes) {
  const std::string target = FileBehind(name);
  const size_t slash = target.find_last_of('/');
  const std::string directory = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string pattern = JoinPath(directory, "." + leaf + ".quill-XXXXXX");
  Descriptor file(::mkostemp(pattern.data(), O_CLOEXEC));
  if (!file.Valid()) Raise<EFCreateError>(WithName(messages::CannotCreateFile, name));
  TemporaryName temporary(pattern);
  // A replaced file keeps its mode; a new one gets what creating it would have given.
  struct stat old {};
  const mode_t mode = ::stat(target.c_str(), &old) == 0 ? old.st_mode & 07777
                                                        : static_cast<mode_t>(0666 & ~CreationMask);
  if (::fchmod(file.Get(), mode) != 0 || !WriteAll(file.Get(), bytes) || ::fsync(file.Get()) != 0 ||
      !file.Close() || ::rename(temporary.Name().c_str(), target.c_str()) != 0) {
    Raise<EWriteError>(messages::StreamWriteError);
  }
  temporary.Keep();
  // The rename itself is made durable with the directory.
  Descriptor parent = Open(directory, O_RDONLY | O_DIRECTORY);
  if (parent.Valid()) ::fsync(parent.Get());
}

void LoadFile(const std::string& name, TMemoryStream& stream) {
  Descriptor file = Open(name, O_RDONLY);
  struct stat facts {};
  if (!file.Valid() || ::fstat(file.Get(), &facts) != 0 || S_ISDIR(facts.st_mode)) {
    Raise<EFOpenError>(WithName(messages::CannotOpenFile, name));
  }
  ReadInto(file.Get(), S_ISREG(facts.st_mode) ? facts.st_size : 0, stream);
}

// The file is not truncated on opening but cut to the written length afterwards: the end is
// the same, but a file system that sees a file emptied and rewritten (ext4) writes it all out
// to disk when it is closed, which would make saving a large text take twice as long. The
// output probe has emptied the file already, so normally nothing is left to cut.
void SaveFile(const std::string& name, const TMemoryStream& stream) {
  Descriptor file = Open(name, O_WRONLY | O_CREAT);
  if (!file.Valid() || !LockExclusively(file.Get()))
    Raise<EFCreateError>(WithName(messages::CannotCreateFile, name));
  const auto bytes = stream.Bytes();
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(file.Get(), bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) Raise<EWriteError>(messages::StreamWriteError);
    done += static_cast<size_t>(put);
  }
  if (!CutAfter(file.Get(), static_cast<off_t>(done)) || !file.Close())
    Raise<EWriteError>(messages::StreamWriteError);
}

}  // namespace quillon::platform
