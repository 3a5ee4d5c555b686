// quill: the everyday command-line tool over the conversion core.
#include <string>
#include <vector>

#include "frontend/process_facts.h"
#include "platform/platform.h"
#include "quill/app.h"

namespace {

// Passes each call straight to the process's own streams and holds no state.
class SystemConsole final : public quillon::quill::Console {
 public:
  bool Out(std::string_view bytes) override {
    return quillon::platform::WriteStdout(bytes.data(), bytes.size());
  }
  void Err(std::string_view bytes) override {
    quillon::platform::WriteStderr(bytes.data(), bytes.size());
  }
  bool ErrIsTerminal() const override { return quillon::platform::StderrIsTerminal(); }
};

}  // namespace

int main(int argc, char** argv) {
  using namespace quillon;
  platform::PrepareWrites();
  frontend::InitProcessFacts();
  // Leaves out argv[0], the program's name. With argc 0 both ends are argv, giving an empty list
  // instead of a range that starts past its end.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  SystemConsole console;
  return quill::RunQuill(arguments, console);
}
