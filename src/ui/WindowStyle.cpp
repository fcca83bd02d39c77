#include "ui/WindowStyle.h"

#include <QPalette>
#include <QStyleFactory>
#include <QStyleOption>

// Built into Qt Widgets, so no plugin is looked for.
WindowStyle::WindowStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))) {}

int WindowStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                           QStyleHintReturn *returnData) const
{
    // Alt alone would put the menu bar into keyboard mode. A screen reader's bridge hands each key
    // back to the program only after the reader has seen it, so a late Alt press and its release
    // can arrive after Alt+letter has opened a menu: the menu bar then takes them for Alt alone
    // and shuts the menu at once, leaving the focus on the bar. Alt+letter opens the menus
    // without this mode.
    if (hint == SH_MenuBar_AltKeyNavigation)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void WindowStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const
{
    if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The sunken ring of a tick box or radio button is drawn in the 3-D shades, which a dark
    // desktop makes nearly as dark as the window behind them. Its inner ring takes the window's
    // text colour instead, which every desktop keeps readable on the window: the box or circle
    // stays visible whatever the theme, and keeps its 3-D look in a light one.
    const auto ringed = [&](auto copy) {
        const QColor outline = copy.palette.color(QPalette::WindowText);
        copy.palette.setColor(QPalette::Shadow, outline);
        copy.palette.setColor(QPalette::Midlight, outline);
        QProxyStyle::drawPrimitive(element, &copy, painter, widget);
    };
    if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option))
        ringed(*button);
    else
        ringed(*option);
}
