// The look of WQuillon's widgets: Qt's Fusion style, the same on every system, with a group
// box drawn as Windows draws it: its caption stands on the frame's top line, which runs
// through the middle of the text, where Fusion sets it above the frame.
#pragma once

#include <QProxyStyle>

namespace quillon {

class QtStyle final : public QProxyStyle {
 public:
  QtStyle();
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                       SubControl subControl, const QWidget* widget) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override;
};

}  // namespace quillon
