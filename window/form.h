// TForm: a window built from a form resource, its components found by name and each button's
// OnClick wired to the form's method of the name the resource gives.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/errors.h"
#include "window/application.h"
#include "window/components.h"

namespace quillon {

namespace messages {
inline constexpr std::string_view ComponentNotFound = "Component %s not found";
inline constexpr std::string_view MethodNotFound = "Method %s not found";
}  // namespace messages

class TForm : public TComponent {
 public:
  explicit TForm(TApplication& application) : Application(application) {}

  void Show() { window_->Show(); }
  void Close() { window_->Close(); }
  TFormWindow& Window() { return *window_; }

  TApplication& Application;

 protected:
  using Method = std::pair<std::string_view, TNotifyEvent>;

  // Builds the window and its components; an OnClick names one of the methods.
  void ReadForm(std::span<const uint8_t> resource, std::span<const Method> methods);

  // The component of that name and class; a form resource without it is broken.
  template <class C>
  C* FindComponent(std::string_view name) const {
    for (const auto& [componentName, component] : components_) {
      if (componentName == name) {
        if (auto* found = dynamic_cast<C*>(component)) return found;
      }
    }
    Raise<EReadError>(WithName(messages::ComponentNotFound, name));
  }

 private:
  void CreateChildren(const FormObject& parent, TComponent& parentComponent,
                      std::span<const Method> methods);
  void AddTabOrder(const FormObject& parent, std::vector<TComponent*>& tabOrder) const;
  void WireOnClick(const FormObject& description, TComponent& component,
                   std::span<const Method> methods);

  std::unique_ptr<TFormWindow> window_;
  std::vector<std::pair<std::string, TComponent*>> components_;
};

}  // namespace quillon
