// The components of the form as Win32 windows of the system's own classes. Each component holds
// its window; a child window goes with its parent, and the form's window owns the components.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "window/components.h"
#include "window/form_resource.h"
#include "window/win32_system.h"

namespace quillon {

// What every component with a window has: the window, which the system destroys with its parent.
class Win32Control {
 public:
  virtual ~Win32Control() = default;
  HWND Handle = nullptr;
};

class Win32Window final : public TFormWindow, public Win32Control {
 public:
  // The window of the form's class name, its caption, size, colour and font; not yet shown.
  explicit Win32Window(const FormObject& form);
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  void Show() override;
  void Close() override;

  // Keeps a component made for this window; it lives as long as the window.
  template <class Component>
  Component& Keep(std::unique_ptr<Component> component) {
    Component& kept = *component;
    components_.push_back(std::move(component));
    return kept;
  }
  HFONT Font() const { return font_; }
  // The identifier of the next control: none is IDOK or IDCANCEL, which the dialog manager
  // sends for Enter and Escape.
  int NextControlId() { return nextControlId_++; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Receive(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  std::vector<std::unique_ptr<TComponent>> components_;
  HFONT font_ = nullptr;
  HWND lastFocus_ = nullptr;
  int nextControlId_ = 100;
};

// MAINICON as the window's large and small icon, which the system shows in its frame, in the
// task list and on Alt+Tab.
void SetMainIcon(HWND window);

// A control is made as a child of the parent's window at the stored position within the
// parent's client area, in the window's font.
HWND CreateControl(const char* className, const std::string& text, DWORD style, DWORD extendedStyle,
                   const FormObject& description, HWND parent, Win32Window& window);

// A container: its children's commands go on to the form's window, and the Tab key goes
// through its children in their turn.
class Win32GroupBox final : public TGroupBox, public Win32Control {
 public:
  Win32GroupBox(const FormObject& description, HWND parent, Win32Window& window);

 private:
  static LRESULT CALLBACK ForwardingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  WNDPROC buttonProc_ = nullptr;
};

class Win32Label final : public TLabel, public Win32Control {
 public:
  Win32Label(const FormObject& description, HWND parent, Win32Window& window);
};

class Win32Edit final : public TEdit, public Win32Control {
 public:
  Win32Edit(const FormObject& description, HWND parent, Win32Window& window);
  std::string Text() const override;
  void SetText(const std::string& text) override;
};

class Win32Button final : public TButton, public Win32Control {
 public:
  Win32Button(const FormObject& description, HWND parent, Win32Window& window);
  // The button whose window sent a click, or nullptr for any other window.
  static Win32Button* FromHandle(HWND button);
};

// The system's explorer-style file dialog, owned by the form's window. It keeps the name and the
// filter it last returned and offers them again.
class Win32FileDialogParts {
 public:
  Win32FileDialogParts(const FormObject& description, HWND owner, bool save);
  bool Run(std::string& fileName);

 private:
  std::wstring filter_;  // pairs of zero-terminated texts, ended by one more zero
  DWORD filterIndex_ = 1;
  HWND owner_;
  bool save_;
};

template <class Component>
class Win32FileDialog final : public Component {
 public:
  Win32FileDialog(const FormObject& description, HWND owner, bool save)
      : parts_(description, owner, save) {}
  bool Execute() override { return parts_.Run(Component::FileName); }

 private:
  Win32FileDialogParts parts_;
};
using Win32OpenDialog = Win32FileDialog<TOpenDialog>;
using Win32SaveDialog = Win32FileDialog<TSaveDialog>;

}  // namespace quillon
