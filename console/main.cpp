// Quillon: converts a binary form file to its text form.
#include "console/command_line.h"
#include "console/top_level.h"
#include "frontend/process_facts.h"
#include "platform/platform.h"

namespace {

// Whether standard output is a console is asked of the platform. OutputChannel asks once, in its
// constructor, and keeps the answer.
class StdoutSink final : public quillon::TextSink {
 public:
  bool Write(std::string_view bytes) override {
    return quillon::platform::WriteStdout(bytes.data(), bytes.size());
  }
  bool IsCharacterDevice() const override { return quillon::platform::StdoutIsCharacterDevice(); }
};

class StderrSink final : public quillon::TextSink {
 public:
  bool Write(std::string_view bytes) override {
    return quillon::platform::WriteStderr(bytes.data(), bytes.size());
  }
  // Errors never pass through an OutputChannel: ReportException calls only Write on this sink, so
  // the answer here decides nothing.
  bool IsCharacterDevice() const override { return false; }
};

quillon::ModuleFacts RunningModule() {
  return {quillon::platform::ModuleFileName(), quillon::platform::ModuleBase()};
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quillon;
  platform::PrepareWrites();
  frontend::InitProcessFacts();
  // Both sinks are declared before the channel, which holds a reference to stdoutSink and must not
  // outlive it.
  StdoutSink stdoutSink;
  StderrSink stderrSink;
  // The channel's destructor flushes nothing; RunQuillon flushes it before returning.
  OutputChannel out(stdoutSink);
  return RunQuillon(ProgramArguments(platform::ProcessCommandLine(argc, argv)), out, stderrSink,
                    RunningModule);
}
