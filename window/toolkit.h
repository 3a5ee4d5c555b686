// What a form needs of a window toolkit: its components built from their descriptions in the
// form resource, the order of the focus, and the application's dialogs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "window/components.h"
#include "window/form_resource.h"

namespace quillon {

enum class TMsgDlgType { mtError, mtInformation };

// The title of the message dialog of each type, the same in every toolkit.
constexpr const char* MessageDlgTitle(TMsgDlgType type) {
  return type == TMsgDlgType::mtError ? "Error" : "Information";
}

class TToolkit {
 public:
  virtual ~TToolkit() = default;

  virtual std::unique_ptr<TFormWindow> CreateWindow(const FormObject& form) = 0;
  // A child of parent (the window or a component made here); the window owns it.
  virtual TComponent& CreateComponent(const FormObject& description, TComponent& parent) = 0;
  // The Tab key moves through the controls in this order.
  virtual void SetTabOrder(const std::vector<TComponent*>& order) = 0;

  // The message dialog of the type, with its one button "OK"; modal.
  virtual void MessageDlg(const std::string& text, TMsgDlgType type) = 0;
  // The application's exception box: the stop icon and one button, OK; modal.
  virtual void ShowExceptionBox(const std::string& title, const std::string& text) = 0;
};

}  // namespace quillon
