/*
 * Gives windows and their elements help contexts and help files, stored as dynamic properties, and
 * answers F1. applyHelpDesign matches the window's object name against the kContexts table and
 * sets each listed context on the element it finds. It also names the help file for the message
 * dialog and installs the F1 shortcut. On F1, helpRequested walks outward from the focused widget
 * to the nearest context, takes the window's own help file or else the application's, and passes
 * both to the viewer. The application's help file is kept in one static that all windows share.
 */
#include "ui/Help.h"

#include "storage/ProgramDir.h"
#include "ui/HelpViewer.h"

#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>
#include <QVariant>
#include <QWidget>

namespace {

// One row of the help table: a window's object name, an element's object name, and the context
// number.
struct ContextEntry {
    const char *window;
    const char *element; // nullptr: the window itself
    int context;
};

// Every element not listed has no help context of its own.
constexpr ContextEntry kContexts[] = {
    {"frmMain", nullptr, 10},
    {"frmMain", "gpbSettingsFile", 30},
    // The list itself; its group has none.
    {"frmMain", "cboPrinterType", 40},
    {"frmMain", "gpbCommuniction", 50},
    {"frmMain", "gpbMainPrintDefaults", 60},
    {"frmMain", "gpbRibbon", 70},
    {"frmMain", "gpbLabelSensor", 80},
    {"frmMain", "gpbLabelMeasurement", 90},
    {"frmMain", "gpbPrintOptions", 100},
    {"frmAdvanced", nullptr, 500},
    {"frmAdvanced", "gpbPrintHeadType", 510},
    {"frmAdvanced", "gpbSpoolSize", 520},
    {"frmAdvanced", "gpbPrinterOptionsFitted", 530},
    {"frmAdvanced", "gpbCache", 540},
    {"frmAdvanced", "gpbAdvancedPrintDefaults", 550},
    {"frmAdvanced", "gpbCompatibility", 560},
    {"frmAdvanced", "gpbPrinterOffsets", 570},
    {"frmDialogWin", nullptr, 10},
};

// Of the windows without the main window's help file, only the message dialog names one as designed.
constexpr const char *kWindowNamingAHelpFile = "frmDialogWin";

// A function-local static, so the application file exists on first use and stays empty until
// setApplicationHelpFile is called.
QString &applicationFile()
{
    static QString file;
    return file;
}

} // namespace

void setHelpContext(QWidget *widget, int context)
{
    // A context of 0 or below removes the property instead of storing it, so helpContext then
    // reads 0.
    widget->setProperty(HelpContextProperty, context > 0 ? QVariant(context) : QVariant());
}

int helpContext(const QWidget *widget)
{
    // A missing property converts to 0, and a negative value set directly on the property is also
    // read as 0.
    const int context = widget->property(HelpContextProperty).toInt();
    return context > 0 ? context : 0;
}

int helpContextAt(const QWidget *widget)
{
    // The walk stops at the widget whose isWindow() is true. A field inside gpbRibbon with no
    // context of its own gives 70, and a dialog parented by the main window never reaches the main
    // window's 10.
    for (const QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (const int context = helpContext(w))
            return context;
    return 0;
}

QStringList applyHelpDesign(QWidget *window)
{
    QStringList missing;
    const QString name = window->objectName();
    for (const ContextEntry &entry : kContexts) {
        if (name != QLatin1String(entry.window))
            continue;
        // A row without an element name applies to the window itself, which always exists.
        QWidget *element =
            entry.element ? window->findChild<QWidget *>(QLatin1String(entry.element)) : window;
        // An element the window lacks is collected by name instead of being skipped silently.
        if (element)
            setHelpContext(element, entry.context);
        else
            missing << QLatin1String(entry.element);
    }
    if (name == QLatin1String(kWindowNamingAHelpFile))
        setHelpFile(window, QLatin1String(HelpFileName));
    installHelpKey(window);
    return missing;
}

void setHelpFile(QWidget *window, const QString &file)
{
    window->setProperty(HelpFileProperty, file);
}

QString helpFile(const QWidget *window)
{
    return window->property(HelpFileProperty).toString();
}

void setApplicationHelpFile(const QString &file)
{
    applicationFile() = file;
}

QString applicationHelpFile()
{
    return applicationFile();
}

void assignHelpFile(QWidget *window, const QString &path, bool always)
{
    // With always false, a window that names no help file keeps none, so helpFileFor falls back on
    // the application's file.
    if (always || !helpFile(window).isEmpty())
        setHelpFile(window, path);
}

QString helpFileFor(const QWidget *window)
{
    const QString own = helpFile(window);
    return own.isEmpty() ? applicationHelpFile() : own;
}

QString helpFilePath(const QString &file)
{
    // An empty name stays empty, so callers still see that there is no file; an absolute path is
    // used as it is given.
    if (file.isEmpty() || QFileInfo(file).isAbsolute())
        return file;
    return ProgramDir() + file;
}

bool helpRequested(QWidget *focused)
{
    if (!focused)
        return false;
    const int context = helpContextAt(focused);
    QWidget *window = focused->window();
    const QString file = helpFileFor(window);
    // Both a context and a file are needed; false tells the caller that nothing was opened.
    if (context == 0 || file.isEmpty())
        return false;
    showHelpContext(file, context, window);
    return true;
}

void installHelpKey(QWidget *window)
{
    const QString name = QStringLiteral("helpKey");
    // The existing shortcut is found by its object name among direct children, which keeps a
    // second call from adding a second F1 key.
    if (window->findChild<QShortcut *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    key->setObjectName(name);
    // The shortcut fires while any widget of this window has the focus.
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, window, [window] {
        // When nothing in the window has the focus, the window's own context is used.
        QWidget *focused = window->focusWidget();
        helpRequested(focused ? focused : window);
    });
}
