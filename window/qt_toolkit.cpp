/*
 * Builds the Qt window, controls and file dialogs of a form, choosing each widget by the class
 * name in its description, and shows the modal message boxes. CreateWindow comes first, because it
 * records the window that later dialogs and boxes take as owner. Components are handed out as
 * references, while Qt's parent tree keeps and deletes them.
 */
#include "window/qt_toolkit.h"

#include <QApplication>
#include <QFile>
#include <memory>
#include <utility>

#include "convert/errors.h"
#include "window/qt_components.h"
#include "window/qt_file_dialog.h"
#include "window/qt_message_form.h"
#include "window/qt_style.h"

namespace quillon {

namespace messages {
inline constexpr std::string_view ClassNotFound = "Class %s not found";
}  // namespace messages

namespace {

// A widget made for a Qt parent belongs to that parent, which deletes it with itself.
template <class Widget>
Widget& MadeForParent(const FormObject& description, QWidget* parent) {
  // The pointer is released only once the widget is fully built; the caller must not delete what
  // the reference names.
  return *std::make_unique<Widget>(description, parent).release();
}

template <class Dialog>
Dialog& DialogForParent(const FormObject& description, QWidget* parent,
                        QFileDialog::AcceptMode mode) {
  return *std::make_unique<Dialog>(description, parent, mode).release();
}

}  // namespace

QString QtMessageText(const std::string& text) {
  // The replacement is one for one, so a carriage return followed by a line feed becomes two line
  // breaks.
  return QFile::decodeName(QByteArray::fromStdString(text))
      .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// The application takes ownership of the style, hence the release.
QtToolkit::QtToolkit() { QApplication::setStyle(std::make_unique<QtStyle>().release()); }

std::unique_ptr<TFormWindow> QtToolkit::CreateWindow(const FormObject& form) {
  auto window = std::make_unique<QtWindow>(form);
  // Borrowed, since the caller owns the window: no dialog may be asked for after it is destroyed.
  window_ = window.get();
  return window;
}

TComponent& QtToolkit::CreateComponent(const FormObject& description, TComponent& parent) {
  auto* parentWidget = dynamic_cast<QWidget*>(&parent);
  const std::string& name = description.ClassName;
  if (name == "TGroupBox") return MadeForParent<QtGroupBox>(description, parentWidget);
  if (name == "TLabel") return MadeForParent<QtLabel>(description, parentWidget);
  if (name == "TEdit") return MadeForParent<QtEdit>(description, parentWidget);
  if (name == "TButton") return MadeForParent<QtButton>(description, parentWidget);
  if (name == "TOpenDialog") {
    // File dialogs belong to the window, whatever parent was passed.
    return DialogForParent<QtOpenDialog>(description, window_, QFileDialog::AcceptOpen);
  }
  if (name == "TSaveDialog") {
    return DialogForParent<QtSaveDialog>(description, window_, QFileDialog::AcceptSave);
  }
  // Names must match exactly; another class, such as TMemo, ends here, and Raise must not return,
  // as there is no component to give back.
  Raise<EReadError>(WithName(messages::ClassNotFound, name));
}

void QtToolkit::SetTabOrder(const std::vector<TComponent*>& order) {
  // Links neighbours from the front: A, B, C gives A to B, then B to C. A list of one or none
  // changes nothing.
  for (size_t i = 1; i < order.size(); ++i) {
    QWidget::setTabOrder(dynamic_cast<QWidget*>(order[i - 1]), dynamic_cast<QWidget*>(order[i]));
  }
}

namespace {
void ShowBox(QWidget* owner, QStyle::StandardPixmap icon, const QString& title,
             const std::string& text) {
  QtMessageForm box(icon, title, QtMessageText(text), owner);
  // Blocks until the box is closed, so it can live on the stack despite having an owner.
  box.exec();
}
}  // namespace

void QtToolkit::MessageDlg(const std::string& text, TMsgDlgType type) {
  if (type == TMsgDlgType::mtError) {
    ShowBox(window_, QStyle::SP_MessageBoxCritical, QString::fromLatin1(MessageDlgTitle(type)),
            text);
  } else {
    ShowBox(window_, QStyle::SP_MessageBoxInformation, QString::fromLatin1(MessageDlgTitle(type)),
            text);
  }
}

void QtToolkit::ShowExceptionBox(const std::string& title, const std::string& text) {
  // The title is read as Latin-1, but the text may hold file names and is decoded as such in
  // ShowBox.
  ShowBox(window_, QStyle::SP_MessageBoxCritical, AnsiText(title), text);
}

}  // namespace quillon
