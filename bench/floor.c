/* The floor under Quillon: the file system calls of one Quillon run, in the same order, around
 * the whole-file data flow with no conversion in it. Both names are looked up (the same-name
 * test), the input is probed for reading and writing and the output created or emptied; the
 * input is read whole into a block like the memory stream's, a block of the text's size is
 * filled by copying from the input so that every byte of it is written, and that block is
 * saved as Quillon saves its text: created without emptying, written, cut, closed.
 *   floor INPUT OUTPUT TEXT_BYTES
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

enum { LargeBlockBytes = 2 << 20 };

static void Fail(const char* what) {
  perror(what);
  exit(1);
}

/* As the memory stream advises the platform of its large blocks. */
static uint8_t* Block(size_t size) {
  uint8_t* block = malloc(size > 0 ? size : 1);
  if (block == NULL) Fail("malloc");
  if (size >= LargeBlockBytes) {
    const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
    const uintptr_t start = (uintptr_t)block & ~(page - 1);
    const uintptr_t end = ((uintptr_t)block + size + page - 1) & ~(page - 1);
    (void)madvise((void*)start, end - start, MADV_HUGEPAGE);
  }
  return block;
}

static int Open(const char* name, int flags) {
  int fd;
  do {
    fd = open(name, flags | O_CLOEXEC | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

static void Probe(const char* name, int flags) {
  const int fd = Open(name, flags);
  if (fd < 0 || close(fd) != 0) Fail(name);
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fputs("usage: floor INPUT OUTPUT TEXT_BYTES\n", stderr);
    return 2;
  }
  const char* input = argv[1];
  const char* output = argv[2];
  const size_t textBytes = (size_t)strtoull(argv[3], NULL, 10);

  struct stat facts;
  if (stat(input, &facts) != 0) Fail(input);
  (void)stat(output, &facts);
  Probe(input, O_RDWR);
  Probe(output, O_RDWR | O_CREAT | O_TRUNC);

  int fd = Open(input, O_RDONLY);
  if (fd < 0 || fstat(fd, &facts) != 0) Fail(input);
  const size_t inputBytes = (size_t)facts.st_size;
  uint8_t* bytes = Block(inputBytes);
  size_t done = 0;
  while (done < inputBytes) {
    const ssize_t got = read(fd, bytes + done, inputBytes - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) Fail(input);
    done += (size_t)got;
  }
  uint8_t more[64 * 1024];
  if (read(fd, more, sizeof more) != 0) Fail(input);
  close(fd);

  uint8_t* text = Block(textBytes);
  for (size_t at = 0; at < textBytes;) {
    const size_t piece = textBytes - at < inputBytes ? textBytes - at : inputBytes;
    if (piece == 0) Fail("an empty input gives no text");
    memcpy(text + at, bytes, piece);
    at += piece;
  }

  fd = Open(output, O_WRONLY | O_CREAT);
  if (fd < 0) Fail(output);
  for (done = 0; done < textBytes;) {
    const ssize_t put = write(fd, text + done, textBytes - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) Fail(output);
    done += (size_t)put;
  }
  if (fstat(fd, &facts) != 0) Fail(output);
  if (S_ISREG(facts.st_mode) && facts.st_size > (off_t)textBytes &&
      ftruncate(fd, (off_t)textBytes) != 0)
    Fail(output);
  if (close(fd) != 0) Fail(output);
  free(text);
  free(bytes);
  return 0;
}
