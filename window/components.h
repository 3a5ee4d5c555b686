// The components a form resource names, as the form and its handlers see them. A toolkit
// (Qt in the program, a fake in the tests) supplies the working parts.
#pragma once

#include <functional>
#include <string>

namespace quillon {

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TComponent : public TObject {
 public:
  std::string Name;
};

class TGroupBox : public TComponent {};
class TLabel : public TComponent {};

class TEdit : public TComponent {
 public:
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
};

class TButton : public TComponent {
 public:
  TNotifyEvent OnClick;
  // What a press of the button does; the toolkit calls it.
  void Click() {
    if (OnClick) OnClick(this);
  }
};

// TOpenDialog and TSaveDialog: a modal file dialog that remembers the name it last returned.
class TFileDialog : public TComponent {
 public:
  // True when the user chose a name; FileName then holds it. A cancelled dialog changes nothing.
  virtual bool Execute() = 0;
  std::string FileName;
};
class TOpenDialog : public TFileDialog {};
class TSaveDialog : public TFileDialog {};

// The window of a form.
class TFormWindow : public TComponent {
 public:
  virtual void Show() = 0;
  virtual void Close() = 0;
};

}  // namespace quillon
