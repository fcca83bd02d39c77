#pragma once
// Builds the windows' controls at fixed positions: each control is named by its objectName, and
// created in tab order within its parent. The settings controls are made from the settings model
// (ui/SettingControls.h).

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QFileDialog;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace layout {

// Names a settings window, gives it its caption, a fixed border with only the system menu and the
// close box, and the 11-pixel font its pixel layout was made for (a larger desktop font would run
// the captions into the fields).
void setUpWindow(QWidget *window, const char *name, const QString &caption, bool dialog);

QGroupBox *group(QWidget *parent, const char *name, const QString &caption, int x, int y, int w, int h);
QLabel *label(QWidget *parent, const char *name, const QString &caption, int x, int y,
              bool rightAligned = false);
// A label that gives the unit of the number field before it ("mm"), tied to the field for a
// screen reader.
QLabel *unit(QWidget *parent, const char *name, const QString &caption, int x, int y, QWidget *field);
// A push button that Enter presses while it has the focus, in any window; no default button.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, int x, int y, int w, int h);
void pressOnEnter(QPushButton *button);

// A file dialog of our own (not the desktop's), so it goes through the modal seam like every
// other window. The filter is written as pairs "Description|pattern|Description|pattern".
QFileDialog *fileDialog(QWidget *parent, const char *name, bool save, const QString &filter,
                        const QString &defaultSuffix, const QString &proposedName = QString());
void setFileFilter(QFileDialog *dialog, const QString &filter);

// The 11-pixel font the windows' pixel layout was made for (look::windowFont), set on the window
// itself so that it holds whatever the application's font is.
void useLayoutFont(QWidget *window);

// Top-left corner centring a window of the given outer size: each half computed in floating
// point and rounded to the nearest whole number, halves to even.
QPoint centreRoundingToEven(const QRect &screen, const QSize &outerSize);
// The same with each halving an integer division that drops the remainder.
QPoint centreDroppingRemainder(const QRect &screen, const QSize &outerSize);

// The window's size with its frame. The platform knows the frame only of a window that exists
// natively, so this creates it first; otherwise a first showing would be centred by its client size.
QSize outerSize(QWidget *window);

enum class Halves { RoundToEven, DropRemainder };

// Where the client area of a window goes so that the window with its frame stands centred.
QPoint centredClientPos(const QRect &screen, const QSize &client, const QMargins &frame, Halves halves);

// Centres the window with its frame on the primary screen. A window manager frames a window only
// once it is mapped, and the frame it reports then may differ from the one known before: the
// window is centred again once, when that frame arrives, unless it was hidden meanwhile.
void centreOnScreen(QWidget *window, Halves halves);

} // namespace layout
