#include "ui/ProgramLook.h"

#include <QApplication>
#include <QFont>
#include <QStyle>
#include <QStyleFactory>

namespace look {

QFont windowFont()
{
    QFont font{QString::fromLatin1(WindowFontFamily)};
    font.setPixelSize(WindowFontPixels);
    // Should the family be missing, fall back to some sans serif rather than whatever is default.
    font.setStyleHint(QFont::SansSerif);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QStyle *createWindowStyle()
{
    // Built into Qt Widgets, so no plugin is looked for.
    return QStyleFactory::create(QStringLiteral("Windows"));
}

void useProgramLook(QApplication &app)
{
    QStyle *style = createWindowStyle();
    app.setStyle(style);
    app.setPalette(style->standardPalette());
    app.setFont(windowFont());
}

} // namespace look
