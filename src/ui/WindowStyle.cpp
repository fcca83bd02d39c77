#include "ui/WindowStyle.h"

#include <QIconEngine>
#include <QPalette>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>

#include <optional>

namespace {

// An icon of the style that is made only when it is first drawn or measured. The style reads its
// icons' images with a reader that asks every image plugin (SVG and JPEG with their libraries)
// whether it knows each file, and the menu bar asks for its overflow button's icon as it is
// built, although that button shows only when the menu bar is too narrow for its menus: every
// start would pay for plugins the windows never use.
class DeferredStyleIcon : public QIconEngine {
public:
    DeferredStyleIcon(const QStyle *style, QStyle::StandardPixmap which) : m_style(style), m_which(which) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("DeferredStyleIcon"); }
    QIconEngine *clone() const override
    {
        auto *copy = new DeferredStyleIcon(m_style, m_which);
        copy->m_icon = m_icon;
        return copy;
    }

private:
    const QIcon &icon()
    {
        if (!m_icon && m_style)
            m_icon = m_style->standardIcon(m_which);
        if (!m_icon)
            m_icon = QIcon();
        return *m_icon;
    }

    QPointer<const QStyle> m_style;
    QStyle::StandardPixmap m_which;
    std::optional<QIcon> m_icon;
};

} // namespace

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

QIcon WindowStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                const QWidget *widget) const
{
    if (standardIcon == SP_ToolBarHorizontalExtensionButton || standardIcon == SP_ToolBarVerticalExtensionButton)
        return QIcon(new DeferredStyleIcon(baseStyle(), standardIcon));
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}
