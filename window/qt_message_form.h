// The message dialog and the exception box of WQuillon: an icon, the message as plain text
// and one button, OK, centred on the screen.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QTextLayout>
#include <QWidget>
#include <memory>
#include <vector>

class QPushButton;

namespace quillon {

// Plain text that breaks at line feeds and wraps to a width, between words where it can and
// inside a word that is wider than a line, so no part of it runs past the edge.
class QtMessageLabel final : public QWidget {
 public:
  QtMessageLabel(const QString& text, int maxWidth, QWidget* parent);
  QString Text() const { return text_; }
  // The text of each line as it is shown.
  QStringList Lines() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Layout();
  QString text_;
  int maxWidth_;
  std::vector<std::unique_ptr<QTextLayout>> paragraphs_;
  QSize size_;
};

// Ctrl+C copies its title, text and button, framed by dashed lines as Windows copies a message
// box.
class QtMessageForm final : public QDialog {
 public:
  // Icon is SP_MessageBoxCritical or SP_MessageBoxInformation.
  QtMessageForm(QStyle::StandardPixmap icon, const QString& title, const QString& text,
                QWidget* owner);
  QStyle::StandardPixmap Icon() const { return icon_; }
  QtMessageLabel& Message() const { return *message_; }
  QPushButton& OkButton() const { return *ok_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CentreOnScreen();
  QStyle::StandardPixmap icon_;
  QtMessageLabel* message_;
  QPushButton* ok_;
};

}  // namespace quillon
