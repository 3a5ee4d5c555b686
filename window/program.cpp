// WQuillon: the main window converts the binary form file named in it into a text file.
#include <QApplication>
#include <memory>

#include "frontend/process_facts.h"
#include "platform/platform.h"
#include "window/main.h"
#include "window/qt_toolkit.h"

int main(int argc, char** argv) {
  // Saving past the file-size limit must fail as a write, reported in the message box.
  quillon::platform::PrepareWrites();
  quillon::frontend::InitProcessFacts();
  QApplication qt(argc, argv);
  qt.setWindowIcon(quillon::MainIcon());
  quillon::QtToolkit toolkit;
  quillon::TApplication application(toolkit, quillon::platform::ModuleFileName());
  std::unique_ptr<quillon::TMainForm> form;
  application.HandleEvent([&] { form = std::make_unique<quillon::TMainForm>(application); });
  if (!form) return 1;
  quillon::MainForm = form.get();
  form->Show();
  qt.exec();
  quillon::MainForm = nullptr;
  return 0;
}
