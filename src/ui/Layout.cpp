#include "ui/Layout.h"

#include "storage/Numbers.h"
#include "ui/Accessibility.h"
#include "ui/ProgramLook.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace layout {

namespace {
// Enter presses the push button that has the focus, as on the desktops the program was made for.
// The button takes it itself, so no button becomes a dialog's default and Enter in a field does
// what it did.
class EnterPressesButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || mods != Qt::NoModifier)
            return false;
        auto *button = qobject_cast<QPushButton *>(watched);
        if (!button || !button->isEnabled())
            return false;
        button->click();
        return true;
    }
};
} // namespace

void pressOnEnter(QPushButton *button)
{
    button->setAutoDefault(false);
    button->installEventFilter(new EnterPressesButton(button));
}

void setUpWindow(QWidget *window, const char *name, const QString &caption, bool dialog)
{
    window->setObjectName(QLatin1String(name));
    window->setWindowTitle(caption);
    window->setWindowFlags((dialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    useLayoutFont(window);
}

void useLayoutFont(QWidget *window)
{
    window->setFont(look::windowFont());
}

namespace {
template <typename W>
W *place(W *widget, const char *name, int x, int y, int w, int h)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}
} // namespace

QGroupBox *group(QWidget *parent, const char *name, const QString &caption, int x, int y, int w, int h)
{
    return place(new QGroupBox(caption, parent), name, x, y, w, h);
}

QLabel *label(QWidget *parent, const char *name, const QString &caption, int x, int y, bool rightAligned)
{
    auto *l = new QLabel(parent);
    // Captions come from the text file, which holds no markup (ui/PlainText.h).
    l->setTextFormat(Qt::PlainText);
    l->setText(caption);
    l->setObjectName(QLatin1String(name));
    l->adjustSize();
    l->move(x, y);
    // Behind its neighbours: a translated caption longer than its room runs under the control
    // next to it instead of over it.
    l->lower();
    if (rightAligned)
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLabel *unit(QWidget *parent, const char *name, const QString &caption, int x, int y, QWidget *field)
{
    QLabel *l = label(parent, name, caption, x, y);
    accessibility::tieUnit(l, field);
    return l;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, int x, int y, int w, int h)
{
    auto *b = place(new QPushButton(caption, parent), name, x, y, w, h);
    pressOnEnter(b);
    return b;
}

void setFileFilter(QFileDialog *dialog, const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Qt wants the patterns in brackets after the description; keep the description as given.
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString description = parts.at(i);
        filters << (description.contains(QLatin1Char('(')) && description.contains(patterns)
                        ? description
                        : description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    if (filters.isEmpty())
        filters << QStringLiteral("*");
    dialog->setNameFilters(filters);
}

QFileDialog *fileDialog(QWidget *parent, const char *name, bool save, const QString &filter,
                        const QString &defaultSuffix, const QString &proposedName)
{
    auto *d = new QFileDialog(parent);
    d->setObjectName(QLatin1String(name));
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The program asks its own questions about existing and missing files.
    d->setOption(QFileDialog::DontConfirmOverwrite);
    d->setFileMode(QFileDialog::AnyFile);
    setFileFilter(d, filter);
    d->setDefaultSuffix(defaultSuffix);
    if (!proposedName.isEmpty())
        d->selectFile(proposedName);
    return d;
}

QPoint centreRoundingToEven(const QRect &screen, const QSize &outerSize)
{
    const double top = screen.height() / 2.0 - outerSize.height() / 2.0;
    const double left = screen.width() / 2.0 - outerSize.width() / 2.0;
    return QPoint(screen.x() + int(roundHalfEven(left)), screen.y() + int(roundHalfEven(top)));
}

QPoint centreDroppingRemainder(const QRect &screen, const QSize &outerSize)
{
    return {screen.left() + (screen.width() - outerSize.width()) / 2,
            screen.top() + (screen.height() - outerSize.height()) / 2};
}

namespace {
QMargins frameOf(QWidget *window)
{
    // Created without winId(): that marks the window native, and a widget so marked makes every
    // child of its parent native too. For a dialog owned by the main window those are the main
    // window's menu bar and client area, which then become X windows of their own.
    window->createWinId();
    const QWindow *handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

void placeCentred(QWidget *window, Halves halves, const QMargins &frame)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The client area's geometry, not move(): move() places the frame by what Qt last knew of it,
    // which may be nothing yet or a frame from before the window was hidden.
    window->setGeometry(
        QRect(centredClientPos(screen->geometry(), window->size(), frame, halves), window->size()));
}

// Centres the window again when the window manager's frame arrives after it was centred. Under X11
// a window that is not mapped reports no frame, on every showing; the frame is known once the
// window manager has framed it, by the time the window is activated. The frame seen last is kept,
// so that later showings are centred right at once.
class FrameArrival : public QObject {
public:
    explicit FrameArrival(QWidget *window) : QObject(window) { setObjectName(QStringLiteral("frameArrival")); }

    // The platform's frame where it knows one, else the one seen last.
    QMargins frameFor(QWidget *window)
    {
        const QMargins reported = frameOf(window);
        if (!reported.isNull())
            m_known = reported;
        return m_known;
    }

    void expect(Halves halves, const QMargins &frame)
    {
        m_halves = halves;
        m_frame = frame;
        m_pending = true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_pending)
            return false;
        auto *window = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::Hide:
            m_pending = false;
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Expose:
        case QEvent::WindowActivate:
        case QEvent::ActivationChange: {
            // A window being mapped reports no frame for a moment: only a real frame counts.
            const QMargins reported = frameOf(window);
            if (!reported.isNull() && reported != m_frame) {
                m_known = reported;
                m_pending = false;
                placeCentred(window, m_halves, reported);
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    Halves m_halves = Halves::RoundToEven;
    QMargins m_frame;
    QMargins m_known;
    bool m_pending = false;
};
} // namespace

QSize outerSize(QWidget *window) { return window->size().grownBy(frameOf(window)); }

QPoint centredClientPos(const QRect &screen, const QSize &client, const QMargins &frame, Halves halves)
{
    const QSize outer = client.grownBy(frame);
    const QPoint frameTopLeft = halves == Halves::RoundToEven ? centreRoundingToEven(screen, outer)
                                                              : centreDroppingRemainder(screen, outer);
    return frameTopLeft + QPoint(frame.left(), frame.top());
}

void centreOnScreen(QWidget *window, Halves halves)
{
    auto *arrival = window->findChild<FrameArrival *>(QStringLiteral("frameArrival"), Qt::FindDirectChildrenOnly);
    if (!arrival) {
        arrival = new FrameArrival(window);
        window->installEventFilter(arrival);
    }
    const QMargins frame = arrival->frameFor(window);
    placeCentred(window, halves, frame);
    arrival->expect(halves, frame);
}

} // namespace layout
