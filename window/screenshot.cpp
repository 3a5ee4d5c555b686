// Renders the main window, as WQuillon builds it, into a PNG file:
//   wquillon_screenshot FILE.png
// The offscreen platform draws no window frame, so a plain caption bar with the window's icon
// and title is drawn above the window's content.
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <cstdio>

#include "window/main.h"
#include "window/qt_toolkit.h"

namespace {

QPixmap WithCaptionBar(QWidget& window) {
  const QPixmap content = window.grab();
  constexpr int Bar = 24;
  QPixmap picture(content.width() + 2, content.height() + Bar + 1);
  picture.fill(QColor(40, 60, 110));
  QPainter painter(&picture);
  painter.drawPixmap(3, 4, window.windowIcon().pixmap(16, 16));
  QFont font = window.font();
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(24, 0, content.width() - 24, Bar), Qt::AlignVCenter, window.windowTitle());
  painter.drawPixmap(1, Bar, content);
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  if (argc != 2) {
    std::fputs("usage: wquillon_screenshot FILE.png\n", stderr);
    return 2;
  }
  qt.setWindowIcon(quillon::MainIcon());
  quillon::QtToolkit toolkit;
  quillon::TApplication application(toolkit, "WQuillon");
  quillon::TMainForm form(application);
  form.Show();
  qt.processEvents();
  auto& window = dynamic_cast<QWidget&>(form.Window());
  return WithCaptionBar(window).save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
