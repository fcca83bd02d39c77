#include "ui/ProgramLook.h"

#include "ui/WindowStyle.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QWidget>

namespace look {

namespace {

// Keeps a text area in its window's colours. Its palette names two roles of its own, which no
// longer follow the desktop by themselves, so they are set again at every change of palette.
class WindowColours : public QObject {
public:
    explicit WindowColours(QWidget *text) : QObject(text) { apply(text); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange && !m_applying)
            apply(static_cast<QWidget *>(watched));
        return false;
    }

private:
    void apply(QWidget *text)
    {
        const QWidget *surface = text->parentWidget() ? text->parentWidget() : text;
        const QPalette &around = surface->palette();
        QPalette palette = text->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Base, around.color(QPalette::Active, QPalette::Window));
            palette.setColor(group, QPalette::Text, around.color(QPalette::Active, QPalette::WindowText));
        }
        m_applying = true;
        text->setPalette(palette);
        m_applying = false;
    }

    bool m_applying = false;
};

} // namespace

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
    return new WindowStyle;
}

void useProgramLook(QApplication &app)
{
    // No palette of its own: Qt takes the platform theme's, and fills any role the theme leaves
    // out from the style's.
    app.setStyle(createWindowStyle());
    app.setFont(windowFont());
}

void showOnWindowColours(QWidget *text)
{
    text->installEventFilter(new WindowColours(text));
}

} // namespace look
