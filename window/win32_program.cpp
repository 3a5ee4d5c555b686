// WQuillon.exe: the main window converts the binary form file named in it into a text file.
#include <memory>

#include "frontend/process_facts.h"
#include "platform/platform.h"
#include "window/main.h"
#include "window/win32_toolkit.h"

int main() {
  // Saving must fail as a write, reported in the exception box, wherever a system could end it.
  quillon::platform::PrepareWrites();
  quillon::frontend::InitProcessFacts();
  quillon::Win32Toolkit toolkit;
  quillon::TApplication application(toolkit, quillon::platform::ModuleFileName());
  toolkit.CreateApplicationWindow(application.Title);
  std::unique_ptr<quillon::TMainForm> form;
  application.HandleEvent([&] { form = std::make_unique<quillon::TMainForm>(application); });
  if (!form) return 1;
  quillon::MainForm = form.get();
  form->Show();
  toolkit.Run();
  quillon::MainForm = nullptr;
  return 0;
}
