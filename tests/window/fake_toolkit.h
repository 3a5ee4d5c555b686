// A window toolkit for tests: edit fields hold text, file dialogs give the answers queued for
// them, and every dialog shown is recorded.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "window/toolkit.h"

namespace quillon::test {

class FakeEdit final : public TEdit {
 public:
  std::string Text() const override { return text_; }
  void SetText(const std::string& text) override { text_ = text; }

 private:
  std::string text_;
};

// Each Execute takes the next queued answer: a name, or nothing for a cancelled dialog. A
// dialog opened without an answer queued counts as cancelled.
template <class Dialog>
class FakeFileDialog final : public Dialog {
 public:
  bool Execute() override {
    ++Runs;
    OfferedNames.push_back(this->FileName);
    if (Answers.empty()) return false;
    const std::optional<std::string> answer = Answers.front();
    Answers.pop_front();
    if (!answer) return false;
    this->FileName = *answer;
    return true;
  }
  std::deque<std::optional<std::string>> Answers;
  std::vector<std::string> OfferedNames;  // the name each run offered
  int Runs = 0;
};

class FakeWindow final : public TFormWindow {
 public:
  void Show() override { Visible = true; }
  void Close() override { Visible = false; }
  bool Visible = false;
  std::vector<std::unique_ptr<TComponent>> Children;
};

struct ShownDialog {
  std::string Kind;  // "Error", "Information", or "Exception" for the exception box
  std::string Title;
  std::string Text;
  bool operator==(const ShownDialog&) const = default;
};
inline void PrintTo(const ShownDialog& d, std::ostream* out) {
  *out << d.Kind << " [" << d.Title << "] \"" << d.Text << "\"";
}

class FakeToolkit final : public TToolkit {
 public:
  std::unique_ptr<TFormWindow> CreateWindow(const FormObject& form) override;
  TComponent& CreateComponent(const FormObject& description, TComponent& parent) override;
  void SetTabOrder(const std::vector<TComponent*>& order) override;
  void MessageDlg(const std::string& text, TMsgDlgType type) override;
  void ShowExceptionBox(const std::string& title, const std::string& text) override;

  std::vector<std::string> TabOrder;  // component names
  std::vector<ShownDialog> Shown;
  std::vector<std::string> Created;  // "parent/name: class" in the order of creation

 private:
  FakeWindow* window_ = nullptr;
};

}  // namespace quillon::test
