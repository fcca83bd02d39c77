// TIni's loading of the interface texts: every row of a text table, read from one reading of the text
// file, into the control or field it names.

#include "storage/TextCatalogue.h"
#include "storage/TextTables.h"
#include "ui/About.h"
#include "ui/Accessibility.h"
#include "ui/Advanced.h"
#include "ui/CommProb.h"
#include "ui/DialogWin.h"
#include "ui/HelpViewer.h"
#include "ui/Ini.h"
#include "ui/Main.h"
#include "ui/PlainText.h"
#include "ui/Warning.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace {

enum class TextUse { Caption, Hint };

// The window the object sits in. Menus are windows of their own to Qt (they pop up), but they
// belong to the window whose menu bar holds them.
const QWidget *owningWindow(const QObject *object)
{
    for (const QObject *o = object; o; o = o->parent())
        if (o->isWidgetType()) {
            const auto *w = static_cast<const QWidget *>(o);
            if (w->isWindow() && !qobject_cast<const QMenu *>(w))
                return w;
        }
    return nullptr;
}

// The field a caption label stands for: lblX captions edtX or cboX beside it.
QWidget *captionedField(const QLabel *label)
{
    const QString name = label->objectName();
    if (!name.startsWith(QLatin1String("lbl")) || !label->parentWidget())
        return nullptr;
    for (const char *prefix : {"edt", "cbo"})
        if (auto *field = label->parentWidget()->findChild<QWidget *>(QLatin1String(prefix) + name.mid(3),
                                                                      Qt::FindDirectChildrenOnly))
            return field;
    return nullptr;
}

// An autosized label, as captions are: it takes the room its new text needs. One that captions a
// field to its right, or is aligned to the right, keeps its right edge, so a longer text grows away
// from the field instead of running under it. Its accelerator letter takes the user to that field;
// a label without one would show the "&" itself.
void setLabelText(QLabel *label, const QString &text)
{
    const int right = label->geometry().right();
    if (!label->buddy())
        label->setBuddy(captionedField(label));
    label->setText(text);
    label->adjustSize();
    const bool beforeItsField = label->buddy() && label->buddy()->x() > right;
    if (beforeItsField || (label->alignment() & Qt::AlignRight))
        label->move(right - label->width() + 1, label->y());
}

void setCaption(QObject *target, const QString &text)
{
    if (auto *action = qobject_cast<QAction *>(target))
        action->setText(text);
    else if (auto *menu = qobject_cast<QMenu *>(target))
        menu->setTitle(text);
    else if (auto *box = qobject_cast<QGroupBox *>(target))
        box->setTitle(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(target))
        button->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(target))
        setLabelText(label, text);
    else if (auto *window = qobject_cast<QWidget *>(target); window && window->isWindow())
        window->setWindowTitle(text);
    else
        qFatal("The interface texts name %s, which takes no caption", qPrintable(target->objectName()));
}

QString caption(const QObject *target)
{
    if (const auto *action = qobject_cast<const QAction *>(target))
        return action->text();
    if (const auto *menu = qobject_cast<const QMenu *>(target))
        return menu->title();
    if (const auto *box = qobject_cast<const QGroupBox *>(target))
        return box->title();
    if (const auto *button = qobject_cast<const QAbstractButton *>(target))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(target))
        return label->text();
    return static_cast<const QWidget *>(target)->windowTitle();
}

// One run over a table: the texts go straight into the controls; what only the windows' own
// setters take (the message dialog's captions, the help viewer's, the About text and the check
// list) is gathered and handed over at the end.
class TextLoad {
public:
    TextLoad(TfrmMain &main, TextUse use) : m_main(main), m_use(use) {}

    void run(std::span<const TextRow> rows, const TextCatalogue &catalogue)
    {
        for (const TextRow &row : rows) {
            const QString key = QString::fromUtf8(row.key);
            const QString defaultText = QString::fromUtf8(row.defaultText);
            QString text =
                m_use == TextUse::Hint ? catalogue.hint(key, defaultText) : catalogue.label(key, defaultText);
            // What the printer gets of a text is the file's bytes, whatever its encoding.
            const auto fileBytes = [&] { return catalogue.labelBytes(key, QByteArray(row.defaultText)); };
            const auto &targets = row.targets;
            for (std::size_t i = 0; i < targets.size() && targets.at(i).name; ++i) {
                put(targets.at(i), text, fileBytes);
                if (i == 0 && i + 1 < targets.size() && targets.at(i + 1).name)
                    text = shown(targets.at(i));
            }
        }
        finish();
    }

private:
    QWidget *window(TextWindow which) const
    {
        QWidget *w = nullptr;
        switch (which) {
        case TextWindow::Main:
            w = &m_main;
            break;
        case TextWindow::Advanced:
            w = m_main.advancedWindow();
            break;
        case TextWindow::Warning:
            w = m_main.warningWindow();
            break;
        case TextWindow::About:
            w = m_main.aboutWindow();
            break;
        case TextWindow::CommProb:
            w = m_main.problemWindow();
            break;
        case TextWindow::MessageDialog:
        case TextWindow::HelpViewer:
            break;
        }
        if (!w)
            qFatal("The interface texts were loaded before their windows were attached");
        return w;
    }

    // The window itself or its control of that name, from an index of the window's own objects made
    // once per run: the main window also parents the other windows, whose controls share names
    // with its own ("btnReset").
    QObject *control(const TextTarget &target) const
    {
        QWidget *in = window(target.window);
        QHash<QString, QObject *> &named = m_controls[in];
        if (named.isEmpty()) {
            named.insert(in->objectName(), in);
            for (QObject *o : in->findChildren<QObject *>())
                if (!o->objectName().isEmpty() && !named.contains(o->objectName()) && owningWindow(o) == in)
                    named.insert(o->objectName(), o);
        }
        if (QObject *found = named.value(QString::fromUtf8(target.name)))
            return found;
        qFatal("The interface texts name %s, which its window lacks", target.name);
    }

    // The fields that are no control of a window; false for a control.
    bool putField(const TextTarget &target, const QString &text, const std::function<QByteArray()> &fileBytes)
    {
        const std::string_view name = target.name;
        switch (target.window) {
        case TextWindow::Main:
            if (name == "BaseCaption")
                m_main.setBaseCaption(text);
            else if (name == "TestPrintText")
                m_main.setTestPrintText(text, fileBytes());
            else if (name == "OpenDialog1" || name == "SaveDialog1")
                m_main.setSettingsFileFilter(text);
            else
                return false;
            return true;
        case TextWindow::MessageDialog:
            if (!m_dialog)
                m_dialog = programDialogTexts();
            if (name == "frmDialogWin")
                m_dialog->caption = text;
            else
                fieldOf(*m_dialog, name) = text;
            return true;
        case TextWindow::HelpViewer:
            if (!m_viewer)
                m_viewer = THelpViewer::texts();
            fieldOf(*m_viewer, name) = text;
            return true;
        case TextWindow::About:
            if (name != "mmoAbout")
                return false;
            m_aboutLines << text;
            return true;
        case TextWindow::CommProb:
            if (name != "mmoProblem")
                return false;
            m_problems.push_back(text);
            return true;
        case TextWindow::Advanced:
        case TextWindow::Warning:
            return false;
        }
        return false;
    }

    static QString &fieldOf(DialogTexts &texts, std::string_view name)
    {
        if (name == "OkCaption")
            return texts.ok;
        if (name == "CancelCaption")
            return texts.cancel;
        if (name == "YesCaption")
            return texts.yes;
        if (name == "NoCaption")
            return texts.no;
        qFatal("The message dialog has no caption %s", name.data());
    }

    static QString &fieldOf(HelpViewerTexts &texts, std::string_view name)
    {
        if (name == "btnBack")
            return texts.back;
        if (name == "btnContents")
            return texts.contents;
        if (name == "btnClose")
            return texts.close;
        qFatal("The help viewer has no button %s", name.data());
    }

    void put(const TextTarget &target, const QString &text, const std::function<QByteArray()> &fileBytes)
    {
        if (putField(target, text, fileBytes))
            return;
        QObject *c = control(target);
        if (m_use == TextUse::Hint)
            plain::setToolTip(static_cast<QWidget *>(c), text);
        else
            setCaption(c, text);
    }

    // What a control shows once it has its text, for the targets that take it from there.
    QString shown(const TextTarget &target) const
    {
        const QObject *c = control(target);
        return m_use == TextUse::Hint ? plain::toolTip(static_cast<const QWidget *>(c)) : caption(c);
    }

    void finish()
    {
        if (m_dialog)
            setProgramDialogTexts(*m_dialog);
        if (m_viewer)
            THelpViewer::setTexts(*m_viewer);
        if (!m_aboutLines.isEmpty()) {
            TfrmAbout *about = m_main.aboutWindow();
            AboutTexts texts;
            texts.caption = about->windowTitle();
            texts.ok = about->btnOk->text();
            texts.lines = m_aboutLines;
            about->setTexts(texts);
        }
        if (!m_problems.empty()) {
            TfrmCommProb *problem = m_main.problemWindow();
            CommProbTexts texts;
            if (m_problems.size() != texts.problems.size())
                qFatal("The check list takes exactly %zu texts", texts.problems.size());
            texts.caption = problem->windowTitle();
            texts.ok = problem->btnOk->text();
            std::copy(m_problems.begin(), m_problems.end(), texts.problems.begin());
            problem->setTexts(texts);
        }
    }

    TfrmMain &m_main;
    const TextUse m_use;
    mutable QHash<const QWidget *, QHash<QString, QObject *>> m_controls;
    std::optional<DialogTexts> m_dialog;
    std::optional<HelpViewerTexts> m_viewer;
    QStringList m_aboutLines;
    std::vector<QString> m_problems;
};

} // namespace

void TIni::LoadLabelTexts() const
{
    const TextCatalogue catalogue;
    TextLoad(m_main, TextUse::Caption).run(labelTextRows(), catalogue);
    accessibility::nameAlikeControls(m_main.advancedWindow(), &catalogue);
}

void TIni::LoadHintTexts() const
{
    TextLoad(m_main, TextUse::Hint).run(hintTextRows(), TextCatalogue());
}

void TIni::LoadWindowTexts() const
{
    TextLoad(m_main, TextUse::Caption).run(windowTextRows(), TextCatalogue());
}
