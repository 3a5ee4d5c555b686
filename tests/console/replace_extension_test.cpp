#include "console/replace_extension.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(ReplaceExtension, FollowsTheNameRule) {
  const struct {
    const char* name;
    const char* result;
  } cases[] = {
      {"form.dfm", "form.txt"},
      {"form", "form.txt"},
      {"form.", "form.txt"},
      {"a.b.dfm", "a.b.txt"},
      {"old.dir\\form", "old.dir\\form.txt"},
      {"C:form", "C:form.txt"},
      {".dfm", ".txt"},
      {"", ".txt"},
      {"C:\\forms\\main.dfm", "C:\\forms\\main.txt"},
      {"dir.x\\", "dir.x\\.txt"},
      {"a:b.c", "a:b.txt"},
  };
  for (NameSyntax syntax : {NameSyntax::Windows, NameSyntax::Posix}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(ReplaceExtension(c.name, ".txt", LeadBytes(), syntax), c.result);
    }
  }
}

// A forward slash separates directories on POSIX; Windows names keep the rule that it does not.
TEST(ReplaceExtension, TakesAForwardSlashForASeparatorOnlyOnPosix) {
  const struct {
    const char* name;
    const char* windows;
    const char* posix;
  } cases[] = {
      {"old.dir/form", "old.txt", "old.dir/form.txt"},
      {"my.project/form", "my.txt", "my.project/form.txt"},
      {"/home/u/my.project/form", "/home/u/my.txt", "/home/u/my.project/form.txt"},
      {"dir/form.dfm", "dir/form.txt", "dir/form.txt"},
      {"old.dir/", "old.txt", "old.dir/.txt"},
      {"./form", ".txt", "./form.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReplaceExtension(c.name, ".txt", LeadBytes(), NameSyntax::Windows), c.windows);
    EXPECT_EQ(ReplaceExtension(c.name, ".txt", LeadBytes(), NameSyntax::Posix), c.posix);
  }
#ifdef _WIN32
  EXPECT_EQ(ReplaceExtension("old.dir/form", ".txt"), "old.txt");
#else
  EXPECT_EQ(ReplaceExtension("old.dir/form", ".txt"), "old.dir/form.txt");
#endif
}

TEST(ReplaceExtension, TakesAnyExtension) {
  EXPECT_EQ(ReplaceExtension("form.dfm", "", LeadBytes()), "form");
  EXPECT_EQ(ReplaceExtension("form.dfm", ".text", LeadBytes()), "form.text");
}

// Shift_JIS lead bytes: 81-9F and E0-FC. 0x95 0x5C is one character whose second byte is a
// backslash.
LeadBytes ShiftJisLeads() {
  LeadBytes leads;
  for (size_t b = 0x81; b <= 0x9F; ++b) leads.set(b);
  for (size_t b = 0xE0; b <= 0xFC; ++b) leads.set(b);
  return leads;
}

TEST(ReplaceExtension, PassesOverABackslashThatEndsADoubleByteCharacter) {
  const LeadBytes leads = ShiftJisLeads();
  const struct {
    const char* name;
    const char* result;
  } cases[] = {
      // The full stop before the character counts; its second byte does not.
      {"a.b\x95\x5C", "a.txt"},
      {"a.b\x95\x5C"
       "c",
       "a.txt"},
      // A backslash after a whole double-byte character is a separator again.
      {"a.b\x95\x5C\\c", "a.b\x95\x5C\\c.txt"},
      // The second byte of one character is not the lead of another: 95 95 is one character,
      // so the backslash after it stands alone.
      {"a.b\x95\x95\\c", "a.b\x95\x95\\c.txt"},
      {"dir\\\x95\x5C.dfm", "dir\\\x95\x5C.txt"},
      // A lead byte at the very end has no second byte.
      {"a.b\x95", "a.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReplaceExtension(c.name, ".txt", leads), c.result);
  }
  // On a single-byte system the same bytes are separate characters.
  EXPECT_EQ(ReplaceExtension("a.b\x95\x5C"
                             "c",
                             ".txt", LeadBytes()),
            "a.b\x95\x5C"
            "c.txt");
}

TEST(ReplaceExtension, UsesTheProcessLeadBytesOnlyOnADoubleByteSystem) {
  const bool savedSystem = DoubleByteSystem;
  const LeadBytes savedLeads = LeadByteSet;
  LeadByteSet = ShiftJisLeads();
  DoubleByteSystem = true;
  EXPECT_EQ(ReplaceExtension("a.b\x95\x5C", ".txt"), "a.txt");
  DoubleByteSystem = false;
  EXPECT_EQ(ReplaceExtension("a.b\x95\x5C", ".txt"), "a.b\x95\x5C.txt");
  DoubleByteSystem = savedSystem;
  LeadByteSet = savedLeads;
}

}  // namespace
}  // namespace quillon
