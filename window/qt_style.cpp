/*
 * Wraps Qt's Fusion style and replaces the geometry and painting of captioned group boxes; what
 * the filter CaptionedBox turns away goes to QProxyStyle unchanged. Drawing takes its caption and
 * frame rectangles from subControlRect, so what is painted agrees with what a layout is told.
 * Nothing is kept between calls: each result comes from the style option passed in.
 */
#include "window/qt_style.h"

#include <QPainter>
#include <QRegion>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>

namespace quillon {

namespace {

constexpr int CaptionIndent = 8;   // from the frame's left edge, as Windows sets it
constexpr int CaptionPadding = 2;  // the line stops short of the text on either side

// A plain group box with a caption; one with a check box keeps Fusion's drawing.
const QStyleOptionGroupBox* CaptionedBox(QStyle::ComplexControl control,
                                         const QStyleOptionComplex* option) {
  if (control != QStyle::CC_GroupBox) return nullptr;
  const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
  // The cast gives null for an option of another type, so box is tested before its members are
  // read.
  if (!box || box->text.isEmpty() || (box->subControls & QStyle::SC_GroupBoxCheckBox)) {
    return nullptr;
  }
  return box;
}

}  // namespace

QtStyle::QtStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QRect QtStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                              SubControl subControl, const QWidget* widget) const {
  const QStyleOptionGroupBox* box = CaptionedBox(control, option);
  if (!box) return QProxyStyle::subControlRect(control, option, subControl, widget);
  // Needed for the frame too, whose top depends on the caption's height.
  const QRect caption = QProxyStyle::subControlRect(control, option, SC_GroupBoxLabel, widget);
  if (subControl == SC_GroupBoxLabel) {
    // An alignment without a horizontal flag counts as left. A left caption at x 0 moves to 8; a
    // centred or right one is not indented.
    const bool leftAligned = (box->textAlignment & Qt::AlignHorizontal_Mask) == Qt::AlignLeft ||
                             !(box->textAlignment & Qt::AlignHorizontal_Mask);
    QRect label(caption.left() + (leftAligned ? CaptionIndent : 0), 0, caption.width(),
                caption.height());
    return visualRect(box->direction, box->rect, label);
  }
  // Halving is in whole pixels: a caption 17 high puts the frame's top at 8.
  if (subControl == SC_GroupBoxFrame) return box->rect.adjusted(0, caption.height() / 2, 0, 0);
  return QProxyStyle::subControlRect(control, option, subControl, widget);
}

void QtStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                 QPainter* painter, const QWidget* widget) const {
  const QStyleOptionGroupBox* box = CaptionedBox(control, option);
  if (!box) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  const QRect caption = subControlRect(control, option, SC_GroupBoxLabel, widget);
  painter->save();
  if (box->subControls & SC_GroupBoxFrame) {
    // Fusion's frame colour: the window's, darkened.
    const QColor outline = box->palette.window().color().darker(140);
    // The clip spares the text without painting over the background: a caption 50 wide at x 8
    // leaves columns 6 to 59 free of line and fill.
    QRegion around(box->rect);
    around -= caption.adjusted(-CaptionPadding, 0, CaptionPadding, 0);
    painter->setClipRegion(around);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(outline);
    painter->setBrush(QColor(0, 0, 0, 8));
    // The half pixel puts the thin line on pixel centres; on whole coordinates antialiasing would
    // smear it over two rows.
    const QRectF frame = QRectF(subControlRect(control, option, SC_GroupBoxFrame, widget))
                             .adjusted(0.5, 0.5, -0.5, -0.5);
    painter->drawRoundedRect(frame, 2, 2);
    // The caption lies in the area cut out, so its text would not appear with the clip still set.
    painter->setClipping(false);
  }
  if (box->subControls & SC_GroupBoxLabel) {
    proxy()->drawItemText(painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, box->palette,
                          box->state & State_Enabled, box->text, QPalette::WindowText);
  }
  painter->restore();
}

}  // namespace quillon
