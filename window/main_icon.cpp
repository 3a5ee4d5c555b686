/*
 * Paints the window icon in code instead of loading an image. MainIcon has MainIconPixmap draw the
 * same picture at four sizes and gathers them in one QIcon, from which Qt picks the size it needs.
 * The shapes go from back to front, so their order decides what covers what.
 */
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "window/qt_toolkit.h"

namespace quillon {

namespace {

// Drawn on a 32-unit grid and scaled to each size: a page with a folded corner, lines of
// text, and a quill laid across it.
QPixmap MainIconPixmap(int size) {
  QPixmap pixmap(size, size);
  // A new pixmap's contents are undefined, so the area around the page has to be cleared first.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Dividing by 32.0 keeps the fraction: size 16 scales by 0.5, where whole numbers would give 0.
  // Pen widths scale too.
  painter.scale(size / 32.0, size / 32.0);

  QPainterPath page;
  page.moveTo(5, 2);
  page.lineTo(20, 2);
  page.lineTo(27, 9);
  page.lineTo(27, 30);
  page.lineTo(5, 30);
  page.closeSubpath();
  painter.setPen(QPen(QColor(60, 60, 60), 1.2));
  painter.setBrush(QColor(250, 250, 245));
  painter.drawPath(page);
  painter.setBrush(QColor(215, 215, 205));
  painter.drawPolygon(QPolygonF({QPointF(20, 2), QPointF(20, 9), QPointF(27, 9)}));

  painter.setPen(QPen(QColor(70, 110, 180), 1.6, Qt::SolidLine, Qt::RoundCap));
  for (int row = 0; row < 4; ++row) {
    // The rows lie at y 13, 17, 21 and 25; even rows end at x 22, odd ones at 18.
    const double y = 13 + row * 4;
    painter.drawLine(QPointF(9, y), QPointF(row % 2 ? 18 : 22, y));
  }

  QPainterPath quill;
  quill.moveTo(9, 29);
  quill.cubicTo(14, 19, 22, 9, 31, 3);
  // The second curve returns to the starting point (9, 29), so the outline is closed without
  // closeSubpath.
  quill.cubicTo(29, 12, 21, 22, 9, 29);
  painter.setPen(QPen(QColor(120, 60, 20), 0.8));
  painter.setBrush(QColor(200, 140, 60));
  painter.drawPath(quill);
  painter.setPen(QPen(QColor(30, 30, 30), 1.4, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(9, 29), QPointF(11.5, 25));
  return pixmap;
}

}  // namespace

// Needs the application object to exist already, as QPixmap does.
QIcon MainIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64}) icon.addPixmap(MainIconPixmap(size));
  return icon;
}

}  // namespace quillon
