/*
 * Stands in for the window toolkit in tests: it builds fake components and records each creation,
 * tab order and message for the test to compare. CreateWindow must come before CreateComponent,
 * which adds to the window made last.
 */
#include "tests/window/fake_toolkit.h"

#include "convert/errors.h"

namespace quillon::test {

std::unique_ptr<TFormWindow> FakeToolkit::CreateWindow(const FormObject& form) {
  auto window = std::make_unique<FakeWindow>();
  window->Name = form.Name;
  // The caller owns the window; this plain pointer is valid only as long as the caller keeps it.
  window_ = window.get();
  return window;
}

namespace {
std::unique_ptr<TComponent> Make(const std::string& className) {
  if (className == "TGroupBox") return std::make_unique<TGroupBox>();
  if (className == "TLabel") return std::make_unique<TLabel>();
  if (className == "TEdit") return std::make_unique<FakeEdit>();
  if (className == "TButton") return std::make_unique<TButton>();
  if (className == "TOpenDialog") return std::make_unique<FakeFileDialog<TOpenDialog>>();
  if (className == "TSaveDialog") return std::make_unique<FakeFileDialog<TSaveDialog>>();
  Raise<EReadError>("no fake for " + className);
}
}  // namespace

// Records, say, "Form1/Edit1: TEdit". The window holds every component in one flat list, whatever
// its parent.
TComponent& FakeToolkit::CreateComponent(const FormObject& description, TComponent& parent) {
  Created.push_back(parent.Name + "/" + description.Name + ": " + description.ClassName);
  window_->Children.push_back(Make(description.ClassName));
  return *window_->Children.back();
}

void FakeToolkit::SetTabOrder(const std::vector<TComponent*>& order) {
  TabOrder.clear();
  for (const TComponent* component : order) TabOrder.push_back(component->Name);
}

void FakeToolkit::MessageDlg(const std::string& text, TMsgDlgType type) {
  // Types other than mtError are recorded as "Information".
  const char* kind = type == TMsgDlgType::mtError ? "Error" : "Information";
  Shown.push_back({kind, kind, text});
}

void FakeToolkit::ShowExceptionBox(const std::string& title, const std::string& text) {
  Shown.push_back({"Exception", title, text});
}

}  // namespace quillon::test
