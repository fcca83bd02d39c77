#pragma once
// The interface texts loaded at start: each key of the text file with its built-in default and the
// window elements it goes to, in the order they are loaded.

#include <array>
#include <span>

// The window a text goes to.
enum class TextWindow { Main, Advanced, Warning, About, CommProb, MessageDialog, HelpViewer };

struct TextTarget {
    TextWindow window = TextWindow::Main;
    // The program's own name for the element: a control, the window itself (its caption), or a
    // field that is no control ("BaseCaption", "TestPrintText", "OkCaption", the file dialogs, the
    // lines of a text area). Null for an unused place of a row.
    const char *name = nullptr;
};

struct TextRow {
    const char *key;
    const char *defaultText;
    // The first target takes the text read; each further one takes what the first then shows.
    std::array<TextTarget, 3> targets;
};

// The file-type filter of the settings-file dialogs: description and pattern pairs, all separated
// by vertical bars.
inline constexpr char DefaultSettingsFileFilter[] = "Configuration file (*.CFG)|*.CFG|Any file (*.*)|*.*";

// Section "Labels": captions of groups, labels, buttons, boxes, the file filter and the message
// dialog's buttons.
std::span<const TextRow> labelTextRows();
// Section "Hints": the pop-up hints.
std::span<const TextRow> hintTextRows();
// Section "Labels" again: menus, window captions, the test label's text, the About text and the
// communication-problem check list.
std::span<const TextRow> windowTextRows();
