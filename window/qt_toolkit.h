// The window toolkit of WQuillon: Qt 6 Widgets.
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

#include "window/toolkit.h"

class QWidget;

namespace quillon {

// A byte string of the form resource (its captions are plain ASCII), read as Latin-1.
inline QString AnsiText(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A message holds file names in the system's encoding and breaks lines at carriage returns;
// Qt breaks them at line feeds.
QString QtMessageText(const std::string& text);

// Made after the QApplication; gives the application its style.
class QtToolkit final : public TToolkit {
 public:
  QtToolkit();
  std::unique_ptr<TFormWindow> CreateWindow(const FormObject& form) override;
  TComponent& CreateComponent(const FormObject& description, TComponent& parent) override;
  void SetTabOrder(const std::vector<TComponent*>& order) override;
  void MessageDlg(const std::string& text, TMsgDlgType type) override;
  void ShowExceptionBox(const std::string& title, const std::string& text) override;

 private:
  QWidget* window_ = nullptr;  // owner of the dialogs
};

// MAINICON, drawn here: a sheet of text with a quill across it.
QIcon MainIcon();

}  // namespace quillon
