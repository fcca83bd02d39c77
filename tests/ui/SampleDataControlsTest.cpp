// The shipped data against the controls it is loaded into: every key of a profile's settings
// section must hold a value that its control, as the program builds it, accepts, and the shipped
// texts must give no two controls of one window the same accelerator letter.

#include "ProgramFixture.h"
#include "ShippedData.h"
#include "storage/Numbers.h"
#include "storage/ProfileFile.h"
#include "storage/SettingsModel.h"
#include "ui/About.h"
#include "ui/Advanced.h"
#include "ui/CommProb.h"
#include "ui/DialogWin.h"
#include "ui/HelpViewer.h"
#include "ui/Main.h"
#include "ui/SpinF.h"
#include "ui/Warning.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace {

QStringList entries(const QComboBox *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

TEST(SampleDataControls, EveryKeyHoldsAValueItsControlAccepts)
{
    // The windows as created, before any file or rule has touched their lists and limits.
    ProgramFixture program;
    program.writeProfile("A.VLT", "Alpha");
    program.createWindows();
    QWidget *windows[] = {program.main, program.advanced, program.warning};

    const QStringList profiles = shippedProfiles();
    ASSERT_FALSE(profiles.isEmpty());
    for (const QString &path : profiles) {
        const ProfileFile profile(path);
        const QString type = profile.readString(QStringLiteral("Printer"), QStringLiteral("Name"), QString());
        for (const SettingRow &key : storedSettings()) {
            SCOPED_TRACE((QFileInfo(path).fileName() + QStringLiteral(": ") + QLatin1String(key.key)).toStdString());
            ASSERT_TRUE(profile.hasKey(type, QLatin1String(key.key)));
            const QString text = profile.readString(type, QLatin1String(key.key), QString());
            QWidget *control = windows[int(key.window)]->findChild<QWidget *>(QLatin1String(key.control));
            ASSERT_NE(control, nullptr);

            if (auto *list = qobject_cast<QComboBox *>(control)) {
                // The head list is checked against the type's own heads; the others pick by exact
                // text, and anything else would silently become their first entry.
                if (!list->isEditable()) {
                    EXPECT_TRUE(entries(list).contains(text)) << text.toStdString();
                }
            } else if (qobject_cast<QAbstractButton *>(control)) {
                EXPECT_TRUE(text == QLatin1String("0") || text == QLatin1String("1")) << text.toStdString();
            } else if (auto *whole = qobject_cast<TSpinEdit *>(control)) {
                const auto v = tryParseInt(text);
                ASSERT_TRUE(v.has_value()) << text.toStdString();
                EXPECT_GE(*v, whole->MinValue());
                EXPECT_LE(*v, whole->MaxValue());
            } else if (auto *decimal = qobject_cast<TSpinFloatEdit *>(control)) {
                // Written with "." so that the file reads the same under every locale.
                EXPECT_FALSE(text.contains(QLatin1Char(','))) << text.toStdString();
                const auto v = tryParseDecimal(NormaliseDecimal(text));
                ASSERT_TRUE(v.has_value()) << text.toStdString();
                EXPECT_GE(*v, decimal->MinValue());
                EXPECT_LE(*v, decimal->MaxValue());
            } else {
                ADD_FAILURE() << "no reading rule for " << key.control;
            }
        }
    }
}

// A letter that two buttons of one window share presses neither: it only moves the focus between
// them. Menu items count within their menu, the menu bar's headings with the main window.
TEST(SampleDataControls, NoWindowHasTwoControlsWithOneAcceleratorLetter)
{
    ProgramFixture program;
    program.writeProfile("A.VLT", "Alpha");
    QFile shipped(QStringLiteral(VELTRANE_DATA_DIR "VLTText.ini"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    program.dir.write("VLTText.ini", shipped.readAll());
    program.createWindows();
    program.showMain();

    QMap<QString, QStringList> scopes;
    for (QWidget *window : std::initializer_list<QWidget *>{program.main, program.advanced, program.warning,
                                                            program.windows.about, program.windows.problem}) {
        QStringList &captions = scopes[window->objectName()];
        for (const QAbstractButton *b : window->findChildren<QAbstractButton *>())
            if (b->window() == window)
                captions << b->text();
        for (const QGroupBox *g : window->findChildren<QGroupBox *>())
            if (g->window() == window)
                captions << g->title();
        for (const QLabel *l : window->findChildren<QLabel *>())
            if (l->window() == window && l->buddy())
                captions << l->text();
    }
    for (const QAction *heading : program.main->menuBar()->actions()) {
        scopes[QStringLiteral("frmMain")] << heading->text();
        for (const QAction *item : heading->menu()->actions())
            scopes[heading->menu()->objectName()] << item->text();
    }
    const DialogTexts dialog = programDialogTexts();
    scopes[QStringLiteral("message with Yes and No")] = {dialog.yes, dialog.no};
    scopes[QStringLiteral("message with OK and Cancel")] = {dialog.ok, dialog.cancel};
    const HelpViewerTexts viewer = THelpViewer::texts();
    scopes[QStringLiteral("frmHelp")] = {viewer.back, viewer.contents, viewer.close};

    int letters = 0;
    for (auto scope = scopes.cbegin(); scope != scopes.cend(); ++scope) {
        QMap<QKeySequence, QString> taken;
        for (const QString &caption : scope.value()) {
            const QKeySequence key = QKeySequence::mnemonic(caption);
            if (key.isEmpty())
                continue;
            ++letters;
            EXPECT_FALSE(taken.contains(key)) << scope.key().toStdString() << ": \"" << caption.toStdString()
                                              << "\" and \"" << taken.value(key).toStdString() << "\"";
            taken.insert(key, caption);
        }
    }
    EXPECT_GT(letters, 10) << "the shipped texts give accelerator letters";
}

} // namespace
