#include "window/qt_components.h"

#include <QFile>
#include <QFont>
#include <QPalette>
#include <QScreen>
#include <algorithm>

#include "window/qt_toolkit.h"

namespace quillon {

namespace {

int IntegerOf(const FormObject& description, std::string_view property) {
  return static_cast<int>(description.Integer(property, 0));
}

void ApplyBounds(QWidget& widget, const FormObject& description) {
  widget.setGeometry(IntegerOf(description, "Left"), IntegerOf(description, "Top"),
                     IntegerOf(description, "Width"), IntegerOf(description, "Height"));
}

bool HasName(const FormValue* set, std::string_view name) {
  return set && std::find(set->Names.begin(), set->Names.end(), name) != set->Names.end();
}

// A negative Font.Height is the character height in pixels, without the leading. Where the
// named font is missing, a sans serif font of like metrics stands in.
QFont ResourceFont(const FormObject& form) {
  QFont font;
  if (const std::string name = form.Text("Font.Name"); !name.empty()) {
    font.setFamilies({AnsiText(name), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
  }
  if (const auto height = form.Integer("Font.Height", 0); height != 0) {
    font.setPixelSize(static_cast<int>(height < 0 ? -height : height));
  }
  const FormValue* style = form.Find("Font.Style");
  font.setBold(HasName(style, "fsBold"));
  font.setItalic(HasName(style, "fsItalic"));
  font.setUnderline(HasName(style, "fsUnderline"));
  font.setStrikeOut(HasName(style, "fsStrikeOut"));
  return font;
}

// The system colours a form names, as the roles of Qt's palette.
void ApplyColour(QWidget& widget, const FormObject& form) {
  struct SystemColour {
    std::string_view Name;
    QPalette::ColorRole Role;
  };
  static constexpr SystemColour colours[] = {{"clBtnFace", QPalette::Button},
                                             {"clWindow", QPalette::Base},
                                             {"clWindowText", QPalette::WindowText}};
  const std::string name = form.Text("Color");
  for (const auto& colour : colours) {
    if (colour.Name != name) continue;
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, palette.color(colour.Role));
    widget.setPalette(palette);
  }
}

}  // namespace

QtWindow::QtWindow(const FormObject& form)
    : outerSize_(IntegerOf(form, "Width"), IntegerOf(form, "Height")),
      screenCenter_(form.Text("Position") == "poScreenCenter") {
  setWindowTitle(AnsiText(form.Text("Caption")));
  setWindowIcon(MainIcon());
  setFont(ResourceFont(form));
  ApplyColour(*this, form);
  resize(outerSize_);
  move(IntegerOf(form, "Left"), IntegerOf(form, "Top"));
}

// Before the window is shown its frame is not known; placing it again afterwards makes the
// outer size the stored one wherever the window system reports its frame.
void QtWindow::Show() {
  PlaceOnScreen();
  show();
  PlaceOnScreen();
}

void QtWindow::PlaceOnScreen() {
  resize(outerSize_ - (frameGeometry().size() - geometry().size()));
  if (!screenCenter_ || !screen()) return;
  QRect frame = frameGeometry();
  frame.moveCenter(screen()->availableGeometry().center());
  move(frame.topLeft());
}

QtGroupBox::QtGroupBox(const FormObject& description, QWidget* parent) : QGroupBox(parent) {
  setTitle(AnsiText(description.Text("Caption")));
  ApplyBounds(*this, description);
}

// A label sizes itself to its text, so a wider stand-in font does not cut it.
QtLabel::QtLabel(const FormObject& description, QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setText(AnsiText(description.Text("Caption")));
  ApplyBounds(*this, description);
  resize(std::max(width(), sizeHint().width()), height());
}

QtEdit::QtEdit(const FormObject& description, QWidget* parent) : QLineEdit(parent) {
  setText(AnsiText(description.Text("Text")));
  ApplyBounds(*this, description);
}

std::string QtEdit::Text() const { return QFile::encodeName(text()).toStdString(); }

void QtEdit::SetText(const std::string& text) {
  setText(QFile::decodeName(QByteArray::fromStdString(text)));
}

// No button is the window's default, so Enter in an edit field presses nothing; as on Windows,
// Enter presses the button that has the focus, which looks the default meanwhile.
QtButton::QtButton(const FormObject& description, QWidget* parent) : QPushButton(parent) {
  setText(AnsiText(description.Text("Caption")));
  setAutoDefault(true);
  setDefault(false);
  ApplyBounds(*this, description);
  connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

}  // namespace quillon
