#include "window/qt_toolkit.h"

#include <QFile>
#include <QMessageBox>
#include <memory>
#include <utility>

#include "convert/errors.h"
#include "window/qt_components.h"

namespace quillon {

namespace messages {
inline constexpr std::string_view ClassNotFound = "Class %s not found";
}  // namespace messages

namespace {

// A widget made for a Qt parent belongs to that parent, which deletes it with itself.
template <class Widget>
Widget& MadeForParent(const FormObject& description, QWidget* parent) {
  return *std::make_unique<Widget>(description, parent).release();
}

template <class Dialog>
Dialog& DialogForParent(const FormObject& description, QWidget* parent,
                        QFileDialog::AcceptMode mode) {
  return *std::make_unique<Dialog>(description, parent, mode).release();
}

}  // namespace

QStringList QtNameFilters(std::string_view filter) {
  QStringList filters;
  const QStringList parts = AnsiText(std::string(filter)).split(QLatin1Char('|'));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
    const QString bracketed = QStringLiteral("(") + patterns + QStringLiteral(")");
    filters.append(parts[i].endsWith(bracketed) ? parts[i]
                                                : parts[i] + QLatin1Char(' ') + bracketed);
  }
  return filters;
}

QString QtMessageText(const std::string& text) {
  return QFile::decodeName(QByteArray::fromStdString(text))
      .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

std::unique_ptr<TFormWindow> QtToolkit::CreateWindow(const FormObject& form) {
  auto window = std::make_unique<QtWindow>(form);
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
    return DialogForParent<QtOpenDialog>(description, window_, QFileDialog::AcceptOpen);
  }
  if (name == "TSaveDialog") {
    return DialogForParent<QtSaveDialog>(description, window_, QFileDialog::AcceptSave);
  }
  Raise<EReadError>(WithName(messages::ClassNotFound, name));
}

void QtToolkit::SetTabOrder(const std::vector<TComponent*>& order) {
  for (size_t i = 1; i < order.size(); ++i) {
    QWidget::setTabOrder(dynamic_cast<QWidget*>(order[i - 1]), dynamic_cast<QWidget*>(order[i]));
  }
}

namespace {
void ShowBox(QWidget* owner, QMessageBox::Icon icon, const QString& title,
             const std::string& text) {
  QMessageBox box(icon, title, QtMessageText(text), QMessageBox::Ok, owner);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  box.exec();
}
}  // namespace

void QtToolkit::MessageDlg(const std::string& text, TMsgDlgType type) {
  if (type == TMsgDlgType::mtError) {
    ShowBox(window_, QMessageBox::Critical, QStringLiteral("Error"), text);
  } else {
    ShowBox(window_, QMessageBox::Information, QStringLiteral("Information"), text);
  }
}

void QtToolkit::ShowExceptionBox(const std::string& title, const std::string& text) {
  ShowBox(window_, QMessageBox::Critical, AnsiText(title), text);
}

}  // namespace quillon
