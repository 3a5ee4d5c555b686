// Drives WQuillon.exe as a user does and writes what a user would see, so that the host's tests
// can check it:   window_driver SCRIPT
// The script holds one command a line, its words separated by tabs, in UTF-8; every text
// written is UTF-8 too, one line each, carriage returns written as "\r". Controls are named by
// their class and position in their parent's client area ("Edit@88,24"). Commands:
//   start PROGRAM          starts it and waits for its main window
//   resource               the program's TMAINFORM resource in hex
//   layout                 the main window and every control in it, in window order
//   tab                    the controls that Tab visits from the first, in turn
//   focus                  the control that has the focus
//   set CONTROL TEXT       puts the text into the control, as typing does
//   text CONTROL           the control's text
//   click CONTROL          presses the button, as a click does
//   keys KEY...            presses keys through the system's input: tab, enter, escape, alt+X
//   resize WIDTH HEIGHT    gives the main window that outer size
//   dialog                 waits for a dialog of the program and describes it
//   filter N               selects the Nth filter of the open file dialog
//   answer NAME            types the name into the file dialog and presses its OK button
//   ok, cancel             presses the dialog's button
//   quiet MILLISECONDS     says whether a dialog came up meanwhile
//   close                  closes the main window as its close box and system menu do
//   exit                   waits for the program to end and gives its exit code
//   picture FILE           saves the main window as it is on the screen as a PNG picture
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The first call only counts the units and the second fills the string. The length is passed
// explicitly, so no terminating null is counted; empty text gives an empty string.
std::wstring Wide(const std::string& text, UINT codePage) {
  const int units =
      MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), units);
  return wide;
}

// The same two steps the other way. With no default character given, one that the code page lacks
// becomes the system's default; for CP_UTF8 these two last arguments have to be null.
std::string Narrow(const std::wstring& wide, UINT codePage) {
  const int length = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length,
                      nullptr, nullptr);
  return text;
}

// Script words arrive in UTF-8, while the calls that take a program or picture path here are the
// narrow ones, which read the process's ANSI code page.
std::string Ansi(const std::string& utf8) { return Narrow(Wide(utf8, CP_UTF8), CP_ACP); }

// A text of the program, as the line shows it. Texts are read as UTF-16, which the system
// converts from the ANSI texts of the program's windows.
std::string Shown(const std::wstring& text) {
  std::string shown;
  // The UTF-8 form can be searched byte by byte: the bytes of a longer sequence are all 0x80 or
  // above, so none of them equals a carriage return or line feed.
  for (char c : Narrow(text, CP_UTF8)) {
    if (c == '\r') {
      shown += "\\r";
    } else if (c == '\n') {
      shown += "\\n";
    } else {
      shown += c;
    }
  }
  return shown;
}

// The separator goes only between items: "a" then "b" gives "a b". An empty item put into an empty
// list leaves no trace.
void Append(std::string& list, const std::string& item, const char* separator = " ") {
  if (!list.empty()) list += separator;
  list += item;
}

// Flushed line by line, because output to a pipe or file is otherwise held back in the buffer and
// would be lost if this process were killed.
void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// Asks the window by message, since GetWindowText does not fetch the text of a control in another
// process. The buffer holds 1023 units and a terminator; longer text is cut there. It starts
// zeroed, so a window that gives no answer yields an empty string.
std::wstring TextOf(HWND window) {
  std::array<wchar_t, 1024> text{};
  SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  return text.data();
}

// Sent, not posted: the call returns once the window has taken the text, so the next command
// already finds it there.
void SetText(HWND window, const std::string& utf8) {
  const std::wstring text = Wide(utf8, CP_UTF8);
  SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string ClassOf(HWND window) {
  std::array<char, 64> name{};
  GetClassNameA(window, name.data(), static_cast<int>(name.size()));
  return name.data();
}

// Screen coordinates, frame included. The rectangle stays all zero when the window no longer
// exists.
RECT OuterRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

// Class and position within the parent's client area.
std::string ControlName(HWND control) {
  RECT rect = OuterRect(control);
  // The position counts from the direct parent, not from the main window. With the parent's client
  // area at 104,126 on the screen, an edit control at 192,150 becomes "Edit@88,24".
  POINT at{rect.left, rect.top};
  ScreenToClient(GetParent(control), &at);
  return ClassOf(control) + "@" + std::to_string(at.x) + "," + std::to_string(at.y);
}

std::string Size(const RECT& rect) {
  return std::to_string(rect.right - rect.left) + "x" + std::to_string(rect.bottom - rect.top);
}

// Goes depth first: each child is followed by its own children before its next sibling, and
// siblings come in window order. Layout's listing and Control's choice among equal names both
// follow from this.
void Descendants(HWND parent, std::vector<HWND>& all) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    all.push_back(child);
    Descendants(child, all);
  }
}

// Carries the state from one script command to the next. Start fills in the process and its
// windows, and Run refuses other commands until there is a main window. Dialog remembers the
// dialog it found; Filter, Answer and Press work on that one, and Press forgets it again. End
// closes the process handles, so it comes once, after the last command.
class Driver {
 public:
  void Run(const std::vector<std::string>& words);
  void End();

 private:
  void Start(const std::string& program);
  void Resource();
  void Layout();
  void Tab();
  void Focus();
  void Keys(const std::vector<std::string>& keys);
  void Dialog();
  void Press(int id);
  void Answer(const std::string& name);
  void Filter(int index);
  void Quiet(DWORD milliseconds);
  void Exit();
  void Picture(const std::string& file);

  HWND Control(const std::string& name) const;
  std::string IconShown(HWND window, const RECT& area) const;
  std::string CaptionIcon() const;
  std::vector<HWND> Dialogs() const;
  std::string Owner(HWND window) const;
  void Closed(HWND dialog);

  // All zero until Start succeeds, which is how End knows that there is nothing to end. The
  // handles stay open until End, so the exit code can still be read after the program has gone.
  PROCESS_INFORMATION process_{};
  // The program's path in the ANSI code page, kept after the start because Resource and IconShown
  // read the file itself.
  std::string program_;
  HWND main_ = nullptr;
  HWND application_ = nullptr;
  // The dialog last found by Dialog; null before that, after a failed search and after Press.
  HWND dialog_ = nullptr;
};

// Passed through EnumWindows by pointer: the first three fields say what to look for, and Found
// takes the answer, staying null if no window fits.
struct Search {
  DWORD Process;
  const char* Class;
  bool Visible;
  HWND Found;
};

BOOL CALLBACK FindWindowOf(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // All three must fit. Visibility is compared both ways, so a search for a hidden window passes
  // over a visible one of the same class. TRUE goes on with the next window; FALSE ends the
  // enumeration at the first match.
  if (process != search->Process || ClassOf(window) != search->Class ||
      (IsWindowVisible(window) != 0) != search->Visible) {
    return TRUE;
  }
  search->Found = window;
  return FALSE;
}

HWND WindowOf(DWORD process, const char* className, bool visible) {
  Search search{process, className, visible, nullptr};
  EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

void Driver::Start(const std::string& program) {
  program_ = Ansi(program);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  // The file to run is given separately, so this only sets the name the program sees as its own,
  // the same wherever the file lies.
  std::string commandLine = "WQuillon.exe";
  if (!CreateProcessA(program_.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process_)) {
    Say("error: cannot start " + program);
    return;
  }
  // Being idle does not mean that the main window is up yet, so the loop below goes on looking for
  // it, 200 times 50 ms or about 10 seconds at most.
  WaitForInputIdle(process_.hProcess, 10000);
  for (int tries = 0; tries < 200 && !main_; ++tries) {
    main_ = WindowOf(process_.dwProcessId, "TMainForm", true);
    if (!main_) Sleep(50);
  }
  // Looked for as a hidden window, and only once. If there is none, Layout leaves out its line.
  application_ = WindowOf(process_.dwProcessId, "TApplication", false);
  Say(main_ ? "started" : "error: no main window");
}

// Reads the resource from the file, mapped as data so that none of its code runs. Each step
// depends on the one before it, so a missing file or resource ends in a line with no hex digits
// instead of a crash.
void Driver::Resource() {
  HMODULE image = LoadLibraryExA(program_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  HRSRC found = image ? FindResourceA(image, "TMAINFORM", MAKEINTRESOURCEA(10)) : nullptr;
  HGLOBAL loaded = found ? LoadResource(image, found) : nullptr;
  const auto* bytes = static_cast<const uint8_t*>(loaded ? LockResource(loaded) : nullptr);
  std::string hex;
  for (DWORD i = 0; bytes && i < SizeofResource(image, found); ++i) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
    hex += digits;
  }
  Say("resource TMAINFORM RCDATA " + hex);
  // Comes last, because the bytes lie inside the mapping and go away with it.
  if (image) FreeLibrary(image);
}

// 32-bit pixels, top row first.
BITMAPINFO TopDown(int width, int height) {
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = width;
  // The negative height puts the top row first, so the pixel at x, y has the index y * width + x,
  // on which Shows and Png rely.
  format.bmiHeader.biHeight = -height;
  format.bmiHeader.biPlanes = 1;
  // With four bytes to a pixel each row ends on a four-byte boundary by itself, so no padding
  // comes between rows.
  format.bmiHeader.biBitCount = 32;
  return format;
}

// Copies the area into a bitmap whose memory this process can read directly, then into a vector
// that outlives the bitmap.
std::vector<uint32_t> Pixels(HDC source, int left, int top, int width, int height) {
  HDC memory = CreateCompatibleDC(source);
  BITMAPINFO format = TopDown(width, height);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(source, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, source, left, top, SRCCOPY);
  // GDI may still hold the copy in its batch; it has to be carried out before the memory is read
  // directly.
  GdiFlush();
  const auto* start = static_cast<const uint32_t*>(bits);
  std::vector<uint32_t> pixels(start, start + static_cast<ptrdiff_t>(width) * height);
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  return pixels;
}

// What the screen shows in the rectangle, given in screen coordinates.
std::vector<uint32_t> OnScreen(const RECT& rect) {
  // The device context of the whole screen: whatever covers the rectangle at that moment is read
  // along with it.
  HDC screen = GetDC(nullptr);
  std::vector<uint32_t> pixels =
      Pixels(screen, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  ReleaseDC(nullptr, screen);
  return pixels;
}

std::vector<uint32_t> Drawn(const std::wstring& text, HFONT font, int width, int height) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  // Made to match the screen and not the memory context, which starts with a one-pixel monochrome
  // bitmap and would give a monochrome one.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  HGDIOBJ oldFont = SelectObject(memory, font);
  RECT area{0, 0, width, height};
  // The text covers only part of the area, and Lettering compares every pixel, so the rest needs
  // the background colour as well.
  FillRect(memory, &area, GetSysColorBrush(COLOR_BTNFACE));
  SetBkColor(memory, GetSysColor(COLOR_BTNFACE));
  SetTextColor(memory, GetSysColor(COLOR_WINDOWTEXT));
  DrawTextW(memory, text.c_str(), -1, &area, DT_LEFT | DT_EXPANDTABS);
  std::vector<uint32_t> pixels = Pixels(memory, 0, 0, width, height);
  // Takes the caller's font out of the context, so that Lettering can delete it afterwards.
  SelectObject(memory, oldFont);
  SelectObject(memory, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// Icon handles belong to their process too: an icon is found among the pixels on the screen,
// where each of its opaque pixels stands as it is.
struct IconImage {
  // A width of 0 stands for no usable image, which Shows does not find anywhere.
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Colour;
  // Has the same order and length as Colour: one entry a pixel, row by row from the top.
  std::vector<bool> Opaque;
};

std::vector<uint32_t> BitmapPixels(HBITMAP bitmap, int width, int height) {
  BITMAPINFO format = TopDown(width, height);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  HDC screen = GetDC(nullptr);
  // Converts from the bitmap's own depth to 32 bits, so a monochrome mask comes out as black and
  // white pixels that can be indexed like the colours.
  GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &format, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return pixels;
}

IconImage ImageOf(HICON icon) {
  IconImage image;
  ICONINFO info{};
  BITMAP bitmap{};
  // A null icon, as IconShown passes when the program's own could not be loaded, gives the empty
  // image.
  if (!icon || !GetIconInfo(icon, &info)) return image;
  if (info.hbmColor && GetObjectA(info.hbmColor, sizeof bitmap, &bitmap)) {
    image.Width = bitmap.bmWidth;
    image.Height = bitmap.bmHeight;
    image.Colour = BitmapPixels(info.hbmColor, image.Width, image.Height);
    const std::vector<uint32_t> mask = BitmapPixels(info.hbmMask, image.Width, image.Height);
    // Many icons leave the top byte zero throughout; then it says nothing about transparency and
    // the mask alone decides. One pixel with a non-zero top byte is enough to treat it as alpha
    // for the whole icon.
    const bool alpha = std::any_of(image.Colour.begin(), image.Colour.end(),
                                   [](uint32_t pixel) { return (pixel >> 24) != 0; });
    for (size_t i = 0; i < image.Colour.size(); ++i) {
      // A black mask pixel means that the icon covers the background. With alpha it must also be
      // 0xFF: a pixel at 0x80 is blended with what lies behind it, so its colour on the screen
      // cannot be foretold and it is left out of the comparison.
      image.Opaque.push_back((mask[i] & 0xFFFFFF) == 0 &&
                             (!alpha || (image.Colour[i] >> 24) == 0xFF));
    }
  }
  // GetIconInfo makes new bitmaps for its caller, who has to delete them; the icon itself is not
  // touched.
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return image;
}

// Tries every position at which the whole icon fits: a 32-pixel icon in an area 40 wide is tried
// at left 0 to 8. An icon larger than the area is not tried at all.
bool Shows(const std::vector<uint32_t>& shown, int width, int height, const IconImage& icon) {
  for (int top = 0; top + icon.Height <= height; ++top) {
    for (int left = 0; left + icon.Width <= width; ++left) {
      // Starts out false for the empty image, whose loops would otherwise compare nothing and
      // count as a match.
      bool same = icon.Width > 0;
      for (int y = 0; same && y < icon.Height; ++y) {
        for (int x = 0; same && x < icon.Width; ++x) {
          const size_t at = static_cast<size_t>(y * icon.Width + x);
          // Pixels that are not opaque match anything. For the others only red, green and blue
          // count: 0xFF102030 against 0x00102030 leaves 0xFF000000, which the mask turns into 0, a
          // match.
          same = !icon.Opaque[at] ||
                 ((shown[static_cast<size_t>((top + y) * width + left + x)] ^ icon.Colour[at]) &
                  0xFFFFFF) == 0;
        }
      }
      if (same) return true;
    }
  }
  return false;
}

// Which icon the area of the window shows: the program's own in its two sizes or one of the
// system's message icons.
std::string Driver::IconShown(HWND window, const RECT& area) const {
  // The area is given from the window's outer corner, not from its client area, and is moved to
  // screen coordinates below. An area without any size has no room for an icon and gives "none".
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  RECT onScreen = area;
  const RECT outer = OuterRect(window);
  OffsetRect(&onScreen, outer.left, outer.top);
  const std::vector<uint32_t> shown = OnScreen(onScreen);
  HMODULE image = LoadLibraryExA(program_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  // The parameter is an index for GetSystemMetrics, not a size in pixels; the same index serves
  // for width and height. A null result becomes an empty image in ImageOf.
  auto mainIcon = [&](int size) {
    return image ? static_cast<HICON>(LoadImageA(image, "MAINICON", IMAGE_ICON,
                                                 GetSystemMetrics(size), GetSystemMetrics(size), 0))
                 : nullptr;
  };
  // Tried in this order, and the first one found gives the name. The program's icon stands here
  // twice, as message boxes and caption bars show it in different sizes.
  const std::pair<const char*, HICON> known[] = {
      {"MAINICON", mainIcon(SM_CXICON)},
      {"MAINICON", mainIcon(SM_CXSMICON)},
      {"error", LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_HAND))},
      {"information", LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_ASTERISK))},
      {"warning", LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_EXCLAMATION))},
      {"question", LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_QUESTION))},
  };
  std::string name = "none";
  for (const auto& [iconName, icon] : known) {
    if (Shows(shown, width, height, ImageOf(icon))) {
      name = iconName;
      break;
    }
  }
  if (image) FreeLibrary(image);
  return name;
}

// A label's lettering as it is on the screen, held against the same text drawn here the way a
// static control draws it, in the font of the form and in the system's own: font handles
// belong to their process, but the pixels show which font it is.
std::string Lettering(HWND label) {
  const RECT outer = OuterRect(label);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  const std::vector<uint32_t> shown = OnScreen(outer);
  const std::wstring text = TextOf(label);
  // A negative height asks for characters 11 pixels high; a positive one would be the height of
  // the whole cell, with the internal leading.
  HFONT form =
      CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "MS Sans Serif");
  std::string name = "other";
  // The whole label has to agree, background included, so a different colour or a window lying
  // over it also gives "other".
  if (Drawn(text, form, width, height) == shown) {
    name = "[MS Sans Serif] -11";
  } else if (Drawn(text, static_cast<HFONT>(GetStockObject(SYSTEM_FONT)), width, height) == shown) {
    name = "system";
  }
  DeleteObject(form);
  return "lettering=" + name;
}

std::string Styles(HWND window) {
  const auto style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
  const auto extended = static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE));
  const std::string className = ClassOf(window);
  struct Flag {
    DWORD Bits;
    // Says which of the two style words holds the bit. It is needed because the same value means
    // different things in each: WS_TABSTOP and WS_EX_CONTROLPARENT are both 0x10000.
    bool Extended;
    const char* Name;
  };
  std::vector<Flag> flags = {{WS_TABSTOP, false, "tabstop"},
                             {WS_DISABLED, false, "disabled"},
                             {WS_EX_CONTROLPARENT, true, "controlparent"},
                             {WS_EX_CLIENTEDGE, true, "clientedge"}};
  std::string text;
  // Window class names do not depend on case, so the comparison does not either.
  if (lstrcmpiA(className.c_str(), "Button") == 0) {
    // The button kinds are numbers, not separate bits, and have to be compared whole: a group box
    // is 7, which contains the 1 of a default push button.
    const DWORD kind = style & BS_TYPEMASK;
    text = kind == BS_GROUPBOX        ? "groupbox"
           : kind == BS_DEFPUSHBUTTON ? "defpushbutton"
           : kind == BS_PUSHBUTTON    ? "pushbutton"
                                      : "button";
  }
  for (const Flag& flag : flags) {
    if (((flag.Extended ? extended : style) & flag.Bits) == flag.Bits) {
      Append(text, flag.Name);
    }
  }
  return text;
}

void Driver::Layout() {
  const RECT outer = OuterRect(main_);
  RECT client{};
  GetClientRect(main_, &client);
  const auto style = static_cast<DWORD>(GetWindowLongA(main_, GWL_STYLE));
  std::string frame;
  const std::pair<DWORD, const char*> parts[] = {{WS_CAPTION, "caption"},
                                                 {WS_SYSMENU, "sysmenu"},
                                                 {WS_THICKFRAME, "sizable"},
                                                 {WS_MINIMIZEBOX, "minimize"},
                                                 {WS_MAXIMIZEBOX, "maximize"}};
  for (const auto& [bits, name] : parts) {
    // WS_CAPTION consists of two bits, one of which is WS_BORDER. Asking for all of them keeps a
    // window with only a border from being listed with a caption.
    if ((style & bits) == bits) Append(frame, name, ",");
  }
  // A point just inside the client area's corner, read from the screen: it shows the background
  // only where no control or other window lies over it.
  POINT inside{2, 2};
  ClientToScreen(main_, &inside);
  HDC screen = GetDC(nullptr);
  const COLORREF background = GetPixel(screen, inside.x, inside.y);
  ReleaseDC(nullptr, screen);
  // Where the system gives both colours the same value, the answer is "btnface", which is tested
  // first.
  const std::string colour = background == GetSysColor(COLOR_BTNFACE)  ? "btnface"
                             : background == GetSysColor(COLOR_WINDOW) ? "window"
                                                                       : "other";
  Say("window " + ClassOf(main_) + " [" + Shown(TextOf(main_)) + "] at " +
      std::to_string(outer.left) + "," + std::to_string(outer.top) + " size " + Size(outer) +
      " frame=" + frame + " colour=" + colour + " icon=" + CaptionIcon() + " screen " +
      std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" +
      std::to_string(GetSystemMetrics(SM_CYSCREEN)));
  if (application_) {
    Say("application " + ClassOf(application_) + " [" + Shown(TextOf(application_)) + "] " +
        (IsWindowVisible(application_) ? "visible" : "hidden"));
  }
  std::vector<HWND> controls;
  Descendants(main_, controls);
  // Nested controls are listed with the same indent as the others; the position in the name is the
  // one within their own parent.
  for (HWND control : controls) {
    std::string line = "  " + ControlName(control) + " " + Size(OuterRect(control)) + " [" +
                       Shown(TextOf(control)) + "]";
    if (const std::string styles = Styles(control); !styles.empty()) line += " " + styles;
    if (ClassOf(control) == "Static") line += " " + Lettering(control);
    Say(line);
  }
}

// The caption bar, where the system draws the window's small icon.
std::string Driver::CaptionIcon() const {
  const RECT outer = OuterRect(main_);
  RECT client{};
  GetClientRect(main_, &client);
  POINT origin{0, 0};
  ClientToScreen(main_, &origin);
  // The left quarter of the window, down to where the client area begins. For a window 400 wide
  // whose client area starts 25 below its top, that is 100 by 25.
  const RECT caption{0, 0, (outer.right - outer.left) / 4, origin.y - outer.top};
  return IconShown(main_, caption);
}

// Asks the dialog manager for the order and presses no key, so the focus stays where it is.
// Without any tab stop the list is empty.
void Driver::Tab() {
  std::string order;
  HWND first = GetNextDlgTabItem(main_, nullptr, FALSE);
  for (HWND at = first; at;) {
    Append(order, ControlName(at));
    at = GetNextDlgTabItem(main_, at, FALSE);
    // Normally ends on coming back to the first control. The length limit ends a walk that runs
    // into a circle without the first one in it.
    if (at == first || order.size() > 1000) break;
  }
  Say("tab " + order);
}

// The focus once it has stayed put for 400 ms: keys pressed before may still be on their way
// through a busy machine.
void Driver::Focus() {
  HWND focus = nullptr;
  // Eight equal readings in a row, 50 ms apart, make the 400 ms; any change starts the count
  // again. After 100 readings, about 5 seconds, the last one is taken as it is.
  for (int steady = 0, tries = 0; steady < 8 && tries < 100; ++tries) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // Names the program's main thread, because GetFocus only answers for the calling thread. If
    // the call fails, the reading counts as no focus.
    GetGUIThreadInfo(process_.dwThreadId, &info);
    steady = info.hwndFocus == focus ? steady + 1 : 0;
    focus = info.hwndFocus;
    Sleep(50);
  }
  Say("focus " + (focus ? ControlName(focus) : std::string("none")));
}

// Compares with the present positions, so a control that moved on a resize has a new name. Among
// equal names the first in window order wins. The error is reported here, and callers just do
// nothing on null.
HWND Driver::Control(const std::string& name) const {
  std::vector<HWND> controls;
  Descendants(main_, controls);
  for (HWND control : controls) {
    if (ControlName(control) == name) return control;
  }
  Say("error: no control " + name);
  return nullptr;
}

void Driver::Keys(const std::vector<std::string>& keys) {
  // SendInput goes to whichever window is in front, not to a chosen one, so the main window has to
  // come forward first.
  SetForegroundWindow(main_);
  Sleep(100);
  for (const std::string& key : keys) {
    std::vector<WORD> held;
    std::string rest = key;
    // "alt+f" becomes a held Alt key and the rest "f", whose key code is then that of 'F'.
    if (rest.rfind("alt+", 0) == 0) {
      held.push_back(VK_MENU);
      rest = rest.substr(4);
    }
    // For letters and digits the virtual key code equals the capital letter's or digit's ASCII
    // code. Of any other word only the first character counts.
    WORD code = rest == "tab"      ? VK_TAB
                : rest == "enter"  ? VK_RETURN
                : rest == "escape" ? VK_ESCAPE
                                   : static_cast<WORD>(std::toupper(rest[0]));
    std::vector<INPUT> inputs;
    auto add = [&](WORD virtualKey, bool up) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = virtualKey;
      input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
      input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
      inputs.push_back(input);
    };
    // Held keys go down first and come up last, in reverse: Alt down, F down, F up, Alt up. Sent
    // in one call, so that no other input gets in between.
    for (WORD down : held) add(down, false);
    add(code, false);
    add(code, true);
    for (auto it = held.rbegin(); it != held.rend(); ++it) add(*it, true);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    Sleep(150);
  }
}

BOOL CALLBACK CollectDialog(HWND window, LPARAM parameter) {
  auto* found = reinterpret_cast<std::pair<DWORD, std::vector<HWND>>*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // "#32770" is the system's class for dialogs, message boxes and common file dialogs alike. The
  // callback returns TRUE in any case, so that all of them are collected.
  if (process == found->first && IsWindowVisible(window) && ClassOf(window) == "#32770") {
    found->second.push_back(window);
  }
  return TRUE;
}

// EnumWindows goes from the top down, so the first in the list is the topmost dialog, the one that
// Dialog takes.
std::vector<HWND> Driver::Dialogs() const {
  std::pair<DWORD, std::vector<HWND>> found{process_.dwProcessId, {}};
  EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&found));
  return found.second;
}

std::string Driver::Owner(HWND window) const {
  HWND owner = GetWindow(window, GW_OWNER);
  return owner == main_ ? "main" : owner == application_ ? "application" : "other";
}

// Joins the items with "|". A count of 0, or the negative answer of an error, gives an empty list.
std::string ListOf(HWND combo) {
  std::string list;
  const auto count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::array<wchar_t, 512> item{};
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i),
                 reinterpret_cast<LPARAM>(item.data()));
    Append(list, Shown(item.data()), "|");
  }
  return list;
}

constexpr int FileNameBox = 1148;  // cmb13 of the explorer-style dialog
constexpr int FilterBox = 1136;    // cmb1
constexpr int ReadOnlyBox = 1040;  // chx1
// A dialog that has a control with this number is described as a message box.
constexpr int MessageText = 0xFFFF;
constexpr int MessageIcon = 1088;

void Driver::Dialog() {
  // Forgets the earlier dialog, so that after a failed search Press and Answer report an error
  // instead of using a stale handle.
  dialog_ = nullptr;
  // Waits up to 300 times 50 ms, about 15 seconds.
  for (int tries = 0; tries < 300 && !dialog_; ++tries) {
    const auto dialogs = Dialogs();
    if (!dialogs.empty()) {
      dialog_ = dialogs.front();
    } else {
      Sleep(50);
    }
  }
  if (!dialog_) {
    Say("error: no dialog");
    return;
  }
  Sleep(200);  // the dialog fills its controls after it is shown
  const std::string head = "[" + Shown(TextOf(dialog_)) + "] owner=" + Owner(dialog_) +
                           " main=" + (IsWindowEnabled(main_) ? "enabled" : "disabled");
  // The kind is told by the controls: first the message box's text, then the file dialog's name
  // box; a dialog with neither gets only its title, owner and the main window's state.
  if (HWND text = GetDlgItem(dialog_, MessageText)) {
    std::string buttons;
    std::vector<HWND> controls;
    Descendants(dialog_, controls);
    for (HWND control : controls) {
      if (lstrcmpiA(ClassOf(control).c_str(), "Button") == 0 && IsWindowVisible(control)) {
        Append(buttons, Shown(TextOf(control)), ",");
      }
    }
    // Stays empty for a message box without an icon, and IconShown then answers "none".
    RECT icon{};
    if (HWND shown = GetDlgItem(dialog_, MessageIcon)) {
      const RECT outer = OuterRect(dialog_);
      icon = OuterRect(shown);
      // IconShown expects the area counted from the dialog's outer corner.
      OffsetRect(&icon, -outer.left, -outer.top);
    }
    Say("message " + head + " icon=" + IconShown(dialog_, icon) + " buttons=" + buttons +
        " text=[" + Shown(TextOf(text)) + "]");
  } else if (HWND name = GetDlgItem(dialog_, FileNameBox)) {
    HWND filters = GetDlgItem(dialog_, FilterBox);
    HWND readOnly = GetDlgItem(dialog_, ReadOnlyBox);
    const auto style = static_cast<DWORD>(GetWindowLongA(dialog_, GWL_STYLE));
    // The combo box counts from 0 and the script from 1, as Filter does; with nothing selected,
    // CB_GETCURSEL gives -1 and the line says 0.
    Say("file " + head + " name=[" + Shown(TextOf(name)) + "] filters=[" + ListOf(filters) +
        "] selected=" + std::to_string(SendMessageA(filters, CB_GETCURSEL, 0, 0) + 1) +
        " readonly=" + (readOnly && IsWindowVisible(readOnly) ? "shown" : "hidden") +
        " sizable=" + ((style & WS_THICKFRAME) ? "yes" : "no"));
  } else {
    Say("dialog " + head);
  }
}

// Waits about 10 seconds at most for the dialog to be destroyed or hidden; either counts as
// closed.
void Driver::Closed(HWND dialog) {
  for (int tries = 0; tries < 200 && IsWindow(dialog) && IsWindowVisible(dialog); ++tries) {
    Sleep(50);
  }
  if (IsWindow(dialog) && IsWindowVisible(dialog)) Say("error: the dialog stays open");
}

void Driver::Press(int id) {
  HWND dialog = dialog_;
  HWND button = dialog ? GetDlgItem(dialog, id) : nullptr;
  if (!button) {
    Say("error: no such button");
    return;
  }
  // Posted, because a sent click would return only after the program has dealt with it, and that
  // may include showing a further dialog which the script has yet to answer.
  PostMessageA(button, BM_CLICK, 0, 0);
  Closed(dialog);
  // Forgotten even if it stayed open; the script needs another "dialog" command before it can
  // press anything again.
  dialog_ = nullptr;
  // The handler that opened the dialog goes on with its answer.
  Sleep(200);
}

void Driver::Answer(const std::string& name) {
  // Only a dialog with a file name box is accepted, so a message box found by Dialog gives the
  // error.
  HWND box = dialog_ ? GetDlgItem(dialog_, FileNameBox) : nullptr;
  if (!box) {
    Say("error: no file dialog");
    return;
  }
  SetText(box, name);
  Press(IDOK);
}

void Driver::Filter(int index) {
  HWND filters = dialog_ ? GetDlgItem(dialog_, FilterBox) : nullptr;
  if (!filters) {
    Say("error: no file dialog");
    return;
  }
  // The script counts filters from 1, the combo box from 0. Setting the selection by message
  // notifies nobody, so the dialog has to be told separately.
  SendMessageA(filters, CB_SETCURSEL, static_cast<WPARAM>(index - 1), 0);
  // What the combo box tells its dialog when the user picks an item.
  for (int notification : {CBN_SELCHANGE, CBN_SELENDOK}) {
    // A control's notification as its parent receives it: number and code packed in one parameter,
    // the control's handle in the other.
    SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(FilterBox, static_cast<WORD>(notification)),
                 reinterpret_cast<LPARAM>(filters));
  }
}

void Driver::Quiet(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  // The unsigned difference stays right when the tick count wraps round: from 0xFFFFFFF0 to 0x10
  // makes 32 ms.
  while (GetTickCount() - start < milliseconds) {
    if (!Dialogs().empty()) {
      // Describes the dialog in place of "quiet" and remembers it, so the script can answer it
      // without a "dialog" command.
      Dialog();
      return;
    }
    Sleep(50);
  }
  Say("quiet");
}

void Driver::Exit() {
  // Waits 10 seconds at most. The handle stays open either way, so the script may ask again and
  // End can still end the program.
  if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0) {
    Say("still running");
    return;
  }
  DWORD code = 0;
  GetExitCodeProcess(process_.hProcess, &code);
  Say("exit " + std::to_string(code));
}

// A PNG of the pixels, stored without compression: a picture of a window stays small.
std::vector<uint8_t> Png(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height) {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    // Works out the checksum of each byte value once, bit by bit from the lowest, so that the
    // function below needs one lookup a byte.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  auto crc = [&](const uint8_t* data, size_t size) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
  };
  auto put32 = [](std::vector<uint8_t>& out, uint32_t value) {
    // Highest byte first, as PNG wants its numbers: 0x01020304 is written as 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8)
      out.push_back(static_cast<uint8_t>(value >> shift));
  };
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The length counts the data alone, while the checksum covers the four letters of the type and
  // the data.
  auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put32(out, crc(typed.data(), typed.size()));
  };
  std::vector<uint8_t> header;
  put32(header, width);
  put32(header, height);
  // Eight bits a channel in red, green and blue without alpha, then the standard compression and
  // filtering and no interlacing.
  header.insert(header.end(), {8, 2, 0, 0, 0});
  chunk("IHDR", header);
  std::vector<uint8_t> raw;
  for (uint32_t y = 0; y < height; ++y) {
    // Each row begins with its filter byte, 0 for none, so a picture of 2 by 2 pixels makes 2 * (1
    // + 2 * 3) = 14 bytes.
    raw.push_back(0);
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t pixel = pixels[y * width + x];
      raw.insert(raw.end(), {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                             static_cast<uint8_t>(pixel)});
    }
  }
  std::vector<uint8_t> zlib = {0x78, 0x01};
  // The Adler-32 checksum that ends a zlib stream: a sums the bytes starting from 1, b sums the
  // successive values of a. It is taken over the raw bytes, not over the blocks.
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  // A stored block has a 16-bit length and so holds 65535 bytes at most: 100000 bytes make blocks
  // of 65535 and 34465. The test for 0 gives empty data the one block that it still needs.
  for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
    const auto size = static_cast<uint16_t>(std::min<size_t>(65535, raw.size() - at));
    // Only the last block carries the final flag; the other bits of this byte are 0, for a block
    // stored as it is.
    zlib.push_back(at + size >= raw.size() ? 1 : 0);
    // The length and then its complement, both low byte first, unlike the numbers of PNG itself.
    zlib.insert(zlib.end(), {static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                             static_cast<uint8_t>(~size), static_cast<uint8_t>(~size >> 8)});
    zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                raw.begin() + static_cast<std::ptrdiff_t>(at + size));
  }
  put32(zlib, (b << 16) | a);
  chunk("IDAT", zlib);
  chunk("IEND", {});
  return out;
}

void Driver::Picture(const std::string& file) {
  SetForegroundWindow(main_);
  // Has the frame and all controls drawn anew before the screen is read, and the pause gives the
  // result time to appear.
  RedrawWindow(main_, nullptr, nullptr,
               RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Sleep(500);
  const RECT outer = OuterRect(main_);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  const std::vector<uint32_t> pixels = OnScreen(outer);
  const auto png = Png(pixels, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  // Binary mode, since text mode would put a carriage return before each byte that equals a line
  // feed and spoil the picture.
  std::ofstream out(Ansi(file), std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  Say(out ? "picture" : "error: cannot write " + file);
}

void Driver::Run(const std::vector<std::string>& words) {
  const std::string& command = words[0];
  // A word that is missing reads as empty, so "set" with only a control empties that control.
  auto word = [&](size_t i) { return i < words.size() ? words[i] : std::string(); };
  if (command == "start") {
    Start(word(1));
  } else if (!main_) {
    Say("error: " + command + " before start");
  } else if (command == "resource") {
    Resource();
  } else if (command == "layout") {
    Layout();
  } else if (command == "tab") {
    Tab();
  } else if (command == "focus") {
    Focus();
  } else if (command == "set") {
    if (HWND control = Control(word(1))) SetText(control, word(2));
  } else if (command == "text") {
    if (HWND control = Control(word(1))) Say("text [" + Shown(TextOf(control)) + "]");
  } else if (command == "click") {
    // Posted for the same reason as in Press: the button may open a dialog, and the driver must be
    // free to describe and answer it.
    if (HWND control = Control(word(1))) PostMessageA(control, BM_CLICK, 0, 0);
  } else if (command == "keys") {
    Keys(std::vector<std::string>(words.begin() + 1, words.end()));
  } else if (command == "resize") {
    // The zeros for the position are ignored because of SWP_NOMOVE; only the outer size changes.
    SetWindowPos(main_, nullptr, 0, 0, std::stoi(word(1)), std::stoi(word(2)),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (command == "dialog") {
    Dialog();
  } else if (command == "filter") {
    Filter(std::stoi(word(1)));
  } else if (command == "answer") {
    Answer(word(1));
  } else if (command == "ok") {
    Press(IDOK);
  } else if (command == "cancel") {
    Press(IDCANCEL);
  } else if (command == "quiet") {
    Quiet(static_cast<DWORD>(std::stoul(word(1))));
  } else if (command == "close") {
    PostMessageA(main_, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else if (command == "exit") {
    Exit();
  } else if (command == "picture") {
    Picture(word(1));
  } else {
    Say("error: unknown command " + command);
  }
}

// A program that the script left running is ended, so that no test leaves it behind.
void Driver::End() {
  if (!process_.hProcess) return;
  // A wait of 0 ms only asks whether the program is still running.
  if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_.hProcess, 255);
    // TerminateProcess only sets the end going; the wait lets the program really be gone before
    // the driver ends.
    WaitForSingleObject(process_.hProcess, 5000);
    Say("ended");
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

}  // namespace

int main(int argc, char** argv) {
  // The exit code tells only whether the script could be read. A command that fails says so in an
  // "error:" line, and the driver goes on and ends with 0.
  if (argc != 2) {
    std::fputs("usage: window_driver SCRIPT\n", stderr);
    return 2;
  }
  std::ifstream script(argv[1], std::ios::binary);
  if (!script) {
    Say("error: cannot read the script");
    return 1;
  }
  Driver driver;
  for (std::string line; std::getline(script, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::vector<std::string> words;
    std::istringstream split(line);
    // Only tabs separate words, so paths and texts may contain spaces. An empty word between two
    // tabs is kept; one after a last tab is not, and Run reads it as empty anyway.
    for (std::string word; std::getline(split, word, '\t');) words.push_back(word);
    driver.Run(words);
  }
  driver.End();
  return 0;
}
