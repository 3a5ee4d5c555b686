// The window toolkit of WQuillon.exe: the Win32 API itself.
#pragma once

#include <string>

#include "window/toolkit.h"
#include "window/win32_system.h"

namespace quillon {

class Win32Window;

class Win32Toolkit final : public TToolkit {
 public:
  Win32Toolkit() = default;
  ~Win32Toolkit() override;
  Win32Toolkit(const Win32Toolkit&) = delete;
  Win32Toolkit& operator=(const Win32Toolkit&) = delete;

  // The application's own window: never shown, titled with the application's title, the owner
  // of the exception box.
  void CreateApplicationWindow(const std::string& title);
  // Runs the message loop until the form's window is gone. The dialog manager moves the focus
  // with Tab and presses a button for the letter after its ampersand.
  void Run();

  std::unique_ptr<TFormWindow> CreateWindow(const FormObject& form) override;
  TComponent& CreateComponent(const FormObject& description, TComponent& parent) override;
  void SetTabOrder(const std::vector<TComponent*>& order) override;
  void MessageDlg(const std::string& text, TMsgDlgType type) override;
  void ShowExceptionBox(const std::string& title, const std::string& text) override;

 private:
  HWND MainWindow() const;

  Win32Window* window_ = nullptr;
  HWND application_ = nullptr;
};

}  // namespace quillon
