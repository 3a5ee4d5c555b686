/*
 * Shows a message box with an icon, a text and an OK button, and copies its contents as text on
 * the copy shortcut. QtMessageLabel breaks its text into lines itself: Layout computes the lines
 * and their total size, sizeHint reports that size and paintEvent draws the stored lines.
 * QtMessageForm puts the label in fixed-size layouts, so the size of the text decides the size of
 * the dialog, which is then centred on its screen.
 */
#include "window/qt_message_form.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextLine>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace quillon {

namespace {

// Without a widget, as for a message that has no owner, the primary screen is used.
QScreen* ScreenOf(const QWidget* widget) {
  QScreen* screen = widget ? widget->screen() : nullptr;
  return screen ? screen : QGuiApplication::primaryScreen();
}

constexpr int IconSize = 32;

// A widget or layout made for a Qt parent belongs to it, which deletes it with itself.
template <class Part, class... Arguments>
Part* Owned(Arguments&&... arguments) {
  // Nothing owns the part after release, so it needs a parent among its arguments or must soon be
  // added to a layout that has one, as content and buttons are.
  return std::make_unique<Part>(std::forward<Arguments>(arguments)...).release();
}

}  // namespace

QtMessageLabel::QtMessageLabel(const QString& text, int maxWidth, QWidget* parent)
    : QWidget(parent), text_(text), maxWidth_(std::max(maxWidth, 1)) {
  // Fixed in both directions, so the enclosing layout gives the label exactly its sizeHint.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAccessibleName(text);  // what a screen reader reads, as it would a label's text
  Layout();
}

// Each line feed starts a paragraph; an empty one is an empty line, as two carriage returns
// make one on Windows.
void QtMessageLabel::Layout() {
  // Layout runs again after a font change, so the earlier lines have to go first.
  paragraphs_.clear();
  QTextOption option;
  // Breaks between words where it can, but also inside a word that is wider than the line, such as
  // a long path.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  const int lineSpacing = fontMetrics().lineSpacing();
  qreal width = 0;
  int top = 0;
  for (const QString& paragraph : text_.split(QLatin1Char('\n'))) {
    auto layout = std::make_unique<QTextLayout>(paragraph, font());
    layout->setTextOption(option);
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
      line.setLineWidth(maxWidth_);
      // The top runs on across paragraphs, so paintEvent can draw each layout at (0, 0). With a
      // line spacing of 15, "a\n\nb" has lines at 0, 15 and 30 and a height of 45.
      line.setPosition(QPointF(0, top));
      width = std::max(width, line.naturalTextWidth());
      top += lineSpacing;
    }
    layout->endLayout();
    paragraphs_.push_back(std::move(layout));
  }
  // Rounded up so that a part of a pixel is not cut off: a width of 120.3 becomes 121, unless
  // maxWidth_ is less.
  size_ = QSize(std::min(static_cast<int>(std::ceil(width)), maxWidth_), top);
  // Tells the enclosing layout that sizeHint has changed.
  updateGeometry();
}

// Gives the lines as wrapped for display, so one paragraph may yield several; an empty paragraph
// yields an empty string.
QStringList QtMessageLabel::Lines() const {
  QStringList lines;
  for (const auto& layout : paragraphs_) {
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      lines.append(layout->text().mid(line.textStart(), line.textLength()));
    }
  }
  return lines;
}

QSize QtMessageLabel::sizeHint() const { return size_; }

void QtMessageLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  for (const auto& layout : paragraphs_) layout->draw(&painter, QPointF(0, 0));
}

void QtMessageLabel::changeEvent(QEvent* event) {
  // The stored layouts keep the font they were made with, so they must be rebuilt to follow a new
  // one.
  if (event->type() == QEvent::FontChange) Layout();
  QWidget::changeEvent(event);
}

QtMessageForm::QtMessageForm(QStyle::StandardPixmap icon, const QString& title, const QString& text,
                             QWidget* owner)
    : QDialog(owner), icon_(icon) {
  setWindowTitle(title);
  auto* iconLabel = Owned<QLabel>(this);
  iconLabel->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(IconSize, IconSize));
  iconLabel->setFixedSize(IconSize, IconSize);
  // Text wraps at half the screen's width, at 960 on a screen 1920 wide.
  message_ = Owned<QtMessageLabel>(text, ScreenOf(owner)->geometry().width() / 2, this);
  ok_ = Owned<QPushButton>(QStringLiteral("OK"), this);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

  auto* content = Owned<QHBoxLayout>();
  content->addWidget(iconLabel, 0, Qt::AlignTop);
  content->addSpacing(IconSize / 2);
  content->addWidget(message_, 0, Qt::AlignVCenter);
  auto* buttons = Owned<QHBoxLayout>();
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addStretch();
  auto* layout = Owned<QVBoxLayout>(this);
  layout->addLayout(content);
  layout->addSpacing(IconSize / 4);
  layout->addLayout(buttons);
  // Keeps the dialog at its layout's size hint: the user cannot resize it, and it follows the
  // label when Layout changes its size.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // Comes before centring, which works from the dialog's final size.
  adjustSize();
  CentreOnScreen();
}

// Placed when made, so Qt does not put it over its owner, and again once shown, when the
// window system may have given it a frame.
void QtMessageForm::showEvent(QShowEvent* event) {
  // The base class goes first because it may place the dialog itself; the centring afterwards then
  // decides.
  QDialog::showEvent(event);
  CentreOnScreen();
}

void QtMessageForm::keyPressEvent(QKeyEvent* event) {
  if (!event->matches(QKeySequence::Copy)) {
    // QDialog handles the other keys, among them Escape, which closes the dialog, and Enter, which
    // presses the default button.
    QDialog::keyPressEvent(event);
    return;
  }
  const QString rule = QStringLiteral("---------------------------\n");
  // A title T and a message M give seven lines: rule, T, rule, M, rule, OK, rule.
  QGuiApplication::clipboard()->setText(rule + windowTitle() + QLatin1Char('\n') + rule +
                                        message_->Text() + QLatin1Char('\n') + rule + ok_->text() +
                                        QLatin1Char('\n') + rule);
}

void QtMessageForm::CentreOnScreen() {
  QRect frame = frameGeometry();
  frame.moveCenter(ScreenOf(this)->availableGeometry().center());
  // move takes the corner of the frame, not of the contents. A 400 by 200 frame in an available
  // area of 1920 by 1040 at the origin goes to (760, 420).
  move(frame.topLeft());
}

}  // namespace quillon
