// The fixture of quill's end-to-end tests: a fresh directory, files put into it, the real
// program run there, and the directory listed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/support/form_builder.h"
#include "tests/support/run_program.h"

namespace quillon::test {

inline std::string Bytes(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Every entry of a directory: a file's bytes, "<dir>" or "-> target".
using Listing = std::map<std::string, std::string>;

class QuillRun : public ::testing::Test {
 protected:
  const std::filesystem::path& Dir() const { return dir_.Path(); }

  void Put(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = Dir() / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream file(Dir() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
  }

  Listing List() const {
    Listing entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Dir())) {
      const std::string name = std::filesystem::relative(entry.path(), Dir()).string();
      if (entry.is_symlink()) {
        entries[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
      } else if (entry.is_directory()) {
        entries[name] = "<dir>";
      } else {
        entries[name] = Read(name);
      }
    }
    return entries;
  }

  ProgramRun Quill(const std::vector<std::string>& arguments, const RunOptions& options = {}) {
    std::vector<std::string> command = {QUILL_PROGRAM};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunProgram(command, Dir(), options);
  }
  // Through the shell, for redirections and pipes.
  ProgramRun Shell(const std::string& line) {
    RunOptions options;
    options.Environment = {"QUILL=" QUILL_PROGRAM};
    return RunProgram({"/bin/sh", "-c", line}, Dir(), options);
  }

 private:
  TemporaryDirectory dir_;
};

// A small form and its text worked out by hand.
inline const std::string SmallForm = Bytes(Form()
                                               .Signature()
                                               .Object("TForm1", "Form1")
                                               .Prop("Left")
                                               .Int(60)
                                               .Prop("Caption")
                                               .String("Hello")
                                               .End()
                                               .Object("TLabel", "Label1")
                                               .Prop("Visible")
                                               .False()
                                               .End()
                                               .End()
                                               .End()
                                               .Resource());
inline const std::string SmallText =
    Lines({"object Form1: TForm1", "  Left = 60", "  Caption = 'Hello'", "  object Label1: TLabel",
           "    Visible = False", "  end", "end"});
// Ends after a property name, where a value must follow.
inline const std::string CutShortForm =
    Bytes(Form().Signature().Object("TForm1", "Form1").Prop("Left").Int(60).Prop("Top").Resource());
// Text form as a version control system may hold it: LF line ends, no last line end.
inline const std::string TextFormLf = "object Form1: TForm1\n  Left = 60\nend";

}  // namespace quillon::test
