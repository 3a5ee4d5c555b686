/*
 * Builds a form's window and components from its resource, then sets the order in which focus
 * moves through them. The resource becomes a tree that is walked twice: first to create, record
 * and wire each component, parents before children, then to collect the tab order. The second walk
 * looks components up by name, so it must follow the first.
 */
#include "window/form.h"

#include <algorithm>

namespace quillon {

void TForm::ReadForm(std::span<const uint8_t> resource, std::span<const Method> methods) {
  const FormObject form = ReadFormResource(resource);
  Name = form.Name;
  window_ = Application.Toolkit.CreateWindow(form);
  CreateChildren(form, *window_, methods);
  std::vector<TComponent*> tabOrder;
  AddTabOrder(form, tabOrder);
  Application.Toolkit.SetTabOrder(tabOrder);
}

void TForm::CreateChildren(const FormObject& parent, TComponent& parentComponent,
                           std::span<const Method> methods) {
  for (const FormObject& child : parent.Children) {
    TComponent& component = Application.Toolkit.CreateComponent(child, parentComponent);
    component.Name = child.Name;
    components_.emplace_back(child.Name, &component);
    WireOnClick(child, component, methods);
    CreateChildren(child, component, methods);
  }
}

// The focus visits the children that have a TabOrder by that number within their parent; a
// container passes it on to its own children in their turn.
void TForm::AddTabOrder(const FormObject& parent, std::vector<TComponent*>& tabOrder) const {
  std::vector<const FormObject*> ordered;
  for (const FormObject& child : parent.Children) {
    // A child without TabOrder is left out together with everything inside it.
    if (child.Find("TabOrder")) ordered.push_back(&child);
  }
  // Children with equal numbers keep their order in the resource.
  std::stable_sort(ordered.begin(), ordered.end(), [](const FormObject* a, const FormObject* b) {
    return a->Integer("TabOrder", 0) < b->Integer("TabOrder", 0);
  });
  for (const FormObject* child : ordered) {
    if (child->Children.empty()) {
      tabOrder.push_back(FindComponent<TComponent>(child->Name));
    } else {
      AddTabOrder(*child, tabOrder);
    }
  }
}

void TForm::WireOnClick(const FormObject& description, TComponent& component,
                        std::span<const Method> methods) {
  const FormValue* onClick = description.Find("OnClick");
  auto* button = dynamic_cast<TButton*>(&component);
  // An OnClick on anything but a button is ignored, even when no method has its name.
  if (!onClick || !button) return;
  const auto method = std::find_if(methods.begin(), methods.end(),
                                   [&](const Method& m) { return m.first == onClick->Text; });
  if (method == methods.end()) Raise<EReadError>(WithName(messages::MethodNotFound, onClick->Text));
  // The handler is copied, so the method table need not outlive ReadForm; the form must outlive
  // any click, since the lambda holds this.
  button->OnClick = [this, handler = method->second](TObject* sender) {
    Application.HandleEvent([&] { handler(sender); });
  };
}

}  // namespace quillon
