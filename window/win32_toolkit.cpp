/*
 * Builds the window side of the program directly on Win32 calls. The toolkit owns a hidden
 * application window and borrows a pointer to the form's window, which the caller of CreateWindow
 * owns. CreateWindow has to come before CreateComponent, which turns class names from the form
 * description into controls kept by that window. Run then feeds messages to the form's window
 * first, as a dialog, and the two message boxes differ in which window owns them.
 */
#include "window/win32_toolkit.h"

#include <map>
#include <memory>
#include <set>

#include "convert/errors.h"
#include "window/win32_components.h"

namespace quillon {

namespace messages {
inline constexpr std::string_view ClassNotFound = "Class %s not found";
}  // namespace messages

namespace {

constexpr const char* ApplicationClass = "TApplication";

// A class name can be registered only once per module, so a class that is already known is left as
// it is.
void RegisterApplicationClass(HINSTANCE instance) {
  WNDCLASSEXA known{};
  known.cbSize = sizeof known;
  if (GetClassInfoExA(instance, ApplicationClass, &known)) return;
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(instance, "MAINICON");
  windowClass.lpszClassName = ApplicationClass;
  RegisterClassExA(&windowClass);
}

// The window takes ownership of the new component; the caller gets only a reference to it.
template <class Component, class... Arguments>
Component& Made(Win32Window& window, Arguments&&... arguments) {
  return window.Keep(std::make_unique<Component>(std::forward<Arguments>(arguments)...));
}

}  // namespace

Win32Toolkit::~Win32Toolkit() {
  if (application_) DestroyWindow(application_);
}

void Win32Toolkit::CreateApplicationWindow(const std::string& title) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  RegisterApplicationClass(instance);
  application_ = CreateWindowExA(0, ApplicationClass, title.c_str(),
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0,
                                 nullptr, nullptr, instance, nullptr);
  if (application_) SetMainIcon(application_);
}

// GetMessageA gives 0 for WM_QUIT and -1 on an error, so the test for more than 0 ends the loop on
// both.
void Win32Toolkit::Run() {
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    // A message that IsDialogMessageA has handled must not be translated or dispatched again.
    if (HWND window = MainWindow(); window && IsDialogMessageA(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

HWND Win32Toolkit::MainWindow() const { return window_ ? window_->Handle : nullptr; }

std::unique_ptr<TFormWindow> Win32Toolkit::CreateWindow(const FormObject& form) {
  auto window = std::make_unique<Win32Window>(form);
  window_ = window.get();
  return window;
}

TComponent& Win32Toolkit::CreateComponent(const FormObject& description, TComponent& parent) {
  Win32Window& window = *window_;
  auto* parentControl = dynamic_cast<Win32Control*>(&parent);
  // A parent that is not a Win32Control has no handle to offer here, so the form's window stands
  // in for it.
  HWND parentWindow = parentControl ? parentControl->Handle : window.Handle;
  const std::string& name = description.ClassName;
  if (name == "TGroupBox") return Made<Win32GroupBox>(window, description, parentWindow, window);
  if (name == "TLabel") return Made<Win32Label>(window, description, parentWindow, window);
  if (name == "TEdit") return Made<Win32Edit>(window, description, parentWindow, window);
  if (name == "TButton") return Made<Win32Button>(window, description, parentWindow, window);
  if (name == "TOpenDialog")
    return Made<Win32OpenDialog>(window, description, window.Handle, false);
  if (name == "TSaveDialog") return Made<Win32SaveDialog>(window, description, window.Handle, true);
  Raise<EReadError>(WithName(messages::ClassNotFound, name));
}

// The dialog manager's Tab key follows the order of the windows among their siblings, going
// into a container where the container stands: each control, and each container on its way up
// to the form's window, is put behind the one placed before it in the same parent.
void Win32Toolkit::SetTabOrder(const std::vector<TComponent*>& order) {
  std::map<HWND, HWND> lastInParent;
  std::set<HWND> placed;
  for (TComponent* component : order) {
    auto* control = dynamic_cast<Win32Control*>(component);
    if (!control) continue;
    std::vector<HWND> chain;
    for (HWND at = control->Handle; at && at != MainWindow(); at = GetParent(at)) {
      chain.push_back(at);
    }
    // The chain runs from the control upwards, so it is walked backwards to place containers
    // first. With A and C in group G and B on the form, the order A, B, C puts G on top, A on top
    // within G, B behind G, then skips G and puts C behind A.
    for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
      if (!placed.insert(*at).second) continue;
      HWND parent = GetParent(*at);
      const auto last = lastInParent.find(parent);
      SetWindowPos(*at, last == lastInParent.end() ? HWND_TOP : last->second, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      lastInParent[parent] = *at;
    }
  }
}

void Win32Toolkit::MessageDlg(const std::string& text, TMsgDlgType type) {
  if (type == TMsgDlgType::mtError) {
    MessageBoxA(MainWindow(), text.c_str(), MessageDlgTitle(type), MB_OK | MB_ICONERROR);
  } else {
    MessageBoxA(MainWindow(), text.c_str(), MessageDlgTitle(type), MB_OK | MB_ICONINFORMATION);
  }
}

// The box belongs to the application's window, and the form's window takes no input while it
// is open, as with every modal box.
void Win32Toolkit::ShowExceptionBox(const std::string& title, const std::string& text) {
  HWND window = MainWindow();
  // A window that was already disabled is left alone, so that closing this box does not enable it
  // too early.
  const bool disable = window && IsWindowEnabled(window);
  if (disable) EnableWindow(window, FALSE);
  MessageBoxA(application_, text.c_str(), title.c_str(), MB_OK | MB_ICONSTOP);
  if (disable) {
    // MessageBoxA disables only its owner, the application's window, so the form's window is
    // enabled by hand, and before it is activated.
    EnableWindow(window, TRUE);
    SetActiveWindow(window);
  }
}

}  // namespace quillon
