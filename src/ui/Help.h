#pragma once
// Help contexts of the windows and their elements, help files, and what F1 opens.

#include <QString>
#include <QStringList>

class QWidget;

// The dynamic properties that carry a widget's help context (a number, none when absent or 0) and a
// window's own help file.
inline constexpr const char *HelpContextProperty = "helpContext";
inline constexpr const char *HelpFileProperty = "helpFile";

void setHelpContext(QWidget *widget, int context);
int helpContext(const QWidget *widget);

// The context of the nearest element that has one, going outward from the widget through the
// groups around it to its window, but never beyond its window; 0 when none has one.
int helpContextAt(const QWidget *widget);

// Gives a window its help as designed, found by the window's and its elements' object names: the
// help contexts of the program's table (the main window, the advanced window and the message
// dialog have them; the other windows none), the help file the message dialog names ("Veltool.hlp"),
// and the F1 key. Returns the names of elements of the table the window lacks, so none is lost
// unnoticed.
QStringList applyHelpDesign(QWidget *window);

void setHelpFile(QWidget *window, const QString &file);
QString helpFile(const QWidget *window);

// The help file of the application, used by windows that name none of their own.
void setApplicationHelpFile(const QString &file);
QString applicationHelpFile();

// Gives a window the program's help file: always, or only when it already names one.
void assignHelpFile(QWidget *window, const QString &path, bool always);

// The window's own help file, else the application's; empty when neither names one.
QString helpFileFor(const QWidget *window);

// Where a help file is: a bare or relative name is taken in the program's directory, never in the
// working directory.
QString helpFilePath(const QString &file);

// What F1 does with the focus on this widget: the topic of the nearest help context, in the help
// file of the widget's window. Nothing happens without a context or a help file (false); a help
// file that cannot be used is reported in the error box.
bool helpRequested(QWidget *focused);

// F1 in the window, whichever of its controls has the focus, runs helpRequested. Installing it
// twice changes nothing.
void installHelpKey(QWidget *window);
