#pragma once
// The font and widget style the windows' pixel layout was made for, the same on every machine, in
// the desktop's colours.

class QApplication;
class QFont;
class QStyle;
class QWidget;

namespace look {

// Liberation Sans is drawn to Arial's widths, the nearest free match to the 11-pixel sans serif
// the windows were laid out for; a wider face such as DejaVu Sans runs captions into the fields.
inline constexpr char WindowFontFamily[] = "Liberation Sans";
inline constexpr int WindowFontPixels = 11;

// The windows' font: the family above at 11 pixels, with full hinting so that its widths do not
// follow the desktop's hinting settings.
QFont windowFont();

// A style that draws a group's caption on its frame line, where the layout expects it, and the
// plain 3-D controls the layout's sizes were made for. The caller owns it.
QStyle *createWindowStyle();

// Gives the application the windows' style and font, so that sizes and shapes do not follow the
// desktop's theme; its colours do: the palette stays the desktop's (the platform theme's), so a
// dark or high-contrast desktop carries over. Call it before the first window is made.
void useProgramLook(QApplication &app);

// A text area that sits on the window's face, as a caption does: its background is the window's
// and its text the window's text colour, whether it is enabled or not, and again whenever the
// desktop's palette changes.
void showOnWindowColours(QWidget *text);

} // namespace look
