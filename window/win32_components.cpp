#include "window/win32_components.h"

#include <commdlg.h>

#include <algorithm>
#include <array>
#include <cwchar>
#include <optional>
#include <string_view>

#include "convert/errors.h"
#include "platform/platform.h"

namespace quillon {

namespace messages {
inline constexpr std::string_view CannotCreateWindow = "Error creating window";
}  // namespace messages

namespace {

int IntegerOf(const FormObject& description, std::string_view property, int otherwise = 0) {
  return static_cast<int>(description.Integer(property, otherwise));
}

bool HasName(const FormValue* set, std::string_view name) {
  return set && std::find(set->Names.begin(), set->Names.end(), name) != set->Names.end();
}

// A negative Font.Height is the character height, a positive one the cell height, in pixels:
// the system's own rule for a font's height. Where the named font is missing the system puts
// its substitute in.
HFONT ResourceFont(const FormObject& form) {
  const FormValue* style = form.Find("Font.Style");
  const std::string name = form.Text("Font.Name");
  return CreateFontA(IntegerOf(form, "Font.Height"), 0, 0, 0,
                     HasName(style, "fsBold") ? FW_BOLD : FW_NORMAL, HasName(style, "fsItalic"),
                     HasName(style, "fsUnderline"), HasName(style, "fsStrikeOut"), DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                     name.c_str());
}

// The system colours a form names, as the background of its window.
int SystemColour(const FormObject& form) {
  struct Named {
    std::string_view Name;
    int Index;
  };
  static constexpr Named colours[] = {{"clBtnFace", COLOR_BTNFACE}, {"clWindow", COLOR_WINDOW}};
  const std::string name = form.Text("Color");
  for (const Named& colour : colours) {
    if (colour.Name == name) return colour.Index;
  }
  return COLOR_BTNFACE;
}

HWND Checked(HWND window) {
  if (!window) Raise<Exception>(messages::CannotCreateWindow);
  return window;
}

// The form's class name is the window class, registered once with the colour of its form.
const char* RegisteredClass(const std::string& name, int colour, WNDPROC procedure) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSEXA known{};
  known.cbSize = sizeof known;
  if (GetClassInfoExA(instance, name.c_str(), &known)) return name.c_str();
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(instance, "MAINICON");
  windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(colour + 1));
  windowClass.lpszClassName = name.c_str();
  if (!RegisterClassExA(&windowClass)) Raise<Exception>(messages::CannotCreateWindow);
  return name.c_str();
}

}  // namespace

void SetMainIcon(HWND window) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  const auto icon = [&](int width, int height) {
    return reinterpret_cast<LPARAM>(LoadImageA(instance, "MAINICON", IMAGE_ICON,
                                               GetSystemMetrics(width), GetSystemMetrics(height),
                                               LR_SHARED));
  };
  SendMessageA(window, WM_SETICON, ICON_BIG, icon(SM_CXICON, SM_CYICON));
  SendMessageA(window, WM_SETICON, ICON_SMALL, icon(SM_CXSMICON, SM_CYSMICON));
}

Win32Window::Win32Window(const FormObject& form) : font_(ResourceFont(form)) {
  const int width = IntegerOf(form, "Width");
  const int height = IntegerOf(form, "Height");
  int left = IntegerOf(form, "Left");
  int top = IntegerOf(form, "Top");
  if (form.Text("Position") == "poScreenCenter") {
    left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  }
  // No border style or icons stored: a sizable frame with the system menu and both boxes.
  const char* windowClass = RegisteredClass(form.ClassName, SystemColour(form), WindowProc);
  Handle = Checked(CreateWindowExA(WS_EX_CONTROLPARENT, windowClass, form.Text("Caption").c_str(),
                                   WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, left, top, width, height,
                                   nullptr, nullptr, GetModuleHandleA(nullptr), this));
  SetMainIcon(Handle);
}

Win32Window::~Win32Window() {
  if (Handle) DestroyWindow(Handle);
  if (font_) DeleteObject(font_);
}

void Win32Window::Show() {
  ShowWindow(Handle, SW_SHOWNORMAL);
  UpdateWindow(Handle);
}

void Win32Window::Close() { SendMessageA(Handle, WM_CLOSE, 0, 0); }

LRESULT CALLBACK Win32Window::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* created = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!self) return DefWindowProcA(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    self->Handle = nullptr;
    return DefWindowProcA(window, message, wParam, lParam);
  }
  return self->Receive(window, message, wParam, lParam);
}

LRESULT Win32Window::Receive(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Enter and Escape reach here as IDOK and IDCANCEL from no control: they press nothing.
      if (HIWORD(wParam) == BN_CLICKED) {
        if (Win32Button* button = Win32Button::FromHandle(reinterpret_cast<HWND>(lParam))) {
          button->Click();
        }
      }
      return 0;
    case WM_ACTIVATE:
      // As a dialog does: the focus comes back to the control that had it, at first to the
      // first in the tab order.
      if (LOWORD(wParam) == WA_INACTIVE) {
        if (HWND focus = GetFocus(); focus && IsChild(window, focus)) lastFocus_ = focus;
      } else {
        HWND focus = lastFocus_ && IsWindow(lastFocus_) ? lastFocus_
                                                        : GetNextDlgTabItem(window, nullptr, FALSE);
        if (focus) SetFocus(focus);
      }
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

HWND CreateControl(const char* className, const std::string& text, DWORD style, DWORD extendedStyle,
                   const FormObject& description, HWND parent, Win32Window& window) {
  const auto id = static_cast<INT_PTR>(window.NextControlId());
  HWND control = Checked(
      CreateWindowExA(extendedStyle, className, text.c_str(), WS_CHILD | WS_VISIBLE | style,
                      IntegerOf(description, "Left"), IntegerOf(description, "Top"),
                      IntegerOf(description, "Width"), IntegerOf(description, "Height"), parent,
                      reinterpret_cast<HMENU>(id), GetModuleHandleA(nullptr), nullptr));
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(window.Font()), FALSE);
  return control;
}

Win32GroupBox::Win32GroupBox(const FormObject& description, HWND parent, Win32Window& window) {
  Handle = CreateControl("BUTTON", description.Text("Caption"), BS_GROUPBOX | WS_CLIPCHILDREN,
                         WS_EX_CONTROLPARENT, description, parent, window);
  SetWindowLongPtrA(Handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  buttonProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(Handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ForwardingProc)));
}

// A group box is a button to the system, which keeps its children's notifications to itself
// and paints no background of its own behind them: the form's colour fills it.
LRESULT CALLBACK Win32GroupBox::ForwardingProc(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  auto* self = reinterpret_cast<Win32GroupBox*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (message == WM_COMMAND) return SendMessageA(GetParent(window), message, wParam, lParam);
  if (message == WM_ERASEBKGND) {
    RECT client;
    GetClientRect(window, &client);
    const auto brush = GetClassLongPtrA(GetAncestor(window, GA_ROOT), GCLP_HBRBACKGROUND);
    FillRect(reinterpret_cast<HDC>(wParam), &client, reinterpret_cast<HBRUSH>(brush));
    return 1;
  }
  return CallWindowProcA(self->buttonProc_, window, message, wParam, lParam);
}

// Cut at its width rather than wrapped onto a line that its height would hide.
Win32Label::Win32Label(const FormObject& description, HWND parent, Win32Window& window) {
  Handle = CreateControl("STATIC", description.Text("Caption"), SS_LEFTNOWORDWRAP, 0, description,
                         parent, window);
}

Win32Edit::Win32Edit(const FormObject& description, HWND parent, Win32Window& window) {
  Handle = CreateControl("EDIT", description.Text("Text"), ES_AUTOHSCROLL | WS_TABSTOP,
                         WS_EX_CLIENTEDGE, description, parent, window);
}

std::string Win32Edit::Text() const {
  std::string text(static_cast<size_t>(GetWindowTextLengthA(Handle)) + 1, '\0');
  const int length = GetWindowTextA(Handle, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(std::max(length, 0)));
  return text;
}

void Win32Edit::SetText(const std::string& text) { SetWindowTextA(Handle, text.c_str()); }

// No button is the default: the dialog manager finds none when Enter is pressed in an edit.
Win32Button::Win32Button(const FormObject& description, HWND parent, Win32Window& window) {
  Handle = CreateControl("BUTTON", description.Text("Caption"), BS_PUSHBUTTON | WS_TABSTOP, 0,
                         description, parent, window);
  SetWindowLongPtrA(Handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32Button* Win32Button::FromHandle(HWND button) {
  if (!button) return nullptr;
  std::array<char, 8> className{};
  GetClassNameA(button, className.data(), static_cast<int>(className.size()));
  if (lstrcmpiA(className.data(), "BUTTON") != 0) return nullptr;
  if ((GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX) return nullptr;
  return reinterpret_cast<Win32Button*>(GetWindowLongPtrA(button, GWLP_USERDATA));
}

namespace {
std::wstring WideOf(const std::string& ansi) {
  const auto bytes = static_cast<int>(ansi.size());
  const int units = MultiByteToWideChar(CP_ACP, 0, ansi.data(), bytes, nullptr, 0);
  std::wstring wide(static_cast<size_t>(std::max(units, 0)), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), bytes, wide.data(), units);
  return wide;
}

// The name as a message shows it: a question mark for each character the code page lacks, no
// look-alike, which could be another file's name.
std::string ShownName(const std::wstring& wide) {
  const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const auto units = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_ACP, flags, wide.data(), units, nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<size_t>(std::max(length, 0)), '\0');
  WideCharToMultiByte(CP_ACP, flags, wide.data(), units, ansi.data(), length, nullptr, nullptr);
  return ansi;
}

// "Text files (*.txt)|*.txt|..." as the system wants it: each part ended by a zero, the list
// by one more.
std::wstring SystemFilter(const std::string& filter) {
  std::wstring parts = WideOf(filter);
  std::replace(parts.begin(), parts.end(), L'|', L'\0');
  parts.append(2, L'\0');
  return parts;
}
}  // namespace

Win32FileDialogParts::Win32FileDialogParts(const FormObject& description, HWND owner, bool save)
    : filter_(SystemFilter(description.Text("Filter"))), owner_(owner), save_(save) {}

// Names of up to 259 characters; a longer one the dialog refuses, as a cancel. The read-only
// box is hidden and the dialog can be resized; nothing else is asked of it: the open dialog
// does not insist that the file exists, the save dialog does not ask before replacing one, and
// no extension is added.
bool Win32FileDialogParts::Run(std::string& fileName) {
  std::array<wchar_t, MAX_PATH> name{};
  WideOf(fileName).copy(name.data(), name.size() - 1);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner_;
  dialog.lpstrFilter = filter_.c_str();
  dialog.nFilterIndex = filterIndex_;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
  if (!(save_ ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog))) return false;
  // File names are ANSI, as the system's A functions take them. A chosen name that the code
  // page cannot hold exactly would name another file, or none: it is refused as the file that
  // cannot be opened or created, and the dialog keeps what it returned last.
  const std::u16string chosen(name.data(), name.data() + std::wcslen(name.data()));
  const std::optional<std::string> ansi = platform::ExactAnsiText(chosen);
  if (!ansi) {
    const std::string shown = ShownName(name.data());
    if (save_) Raise<EFCreateError>(WithName(messages::CannotCreateFile, shown));
    Raise<EFOpenError>(WithName(messages::CannotOpenFile, shown));
  }
  filterIndex_ = dialog.nFilterIndex;
  fileName = *ansi;
  return true;
}

}  // namespace quillon
