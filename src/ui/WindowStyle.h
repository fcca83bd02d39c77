#pragma once
// The windows' style: the plain 3-D controls of Qt's Windows style that the pixel layout was made
// for, with the two changes that a keyboard or screen-reader user and a dark desktop need.

#include <QProxyStyle>

class WindowStyle : public QProxyStyle {
    Q_OBJECT
public:
    WindowStyle();

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
