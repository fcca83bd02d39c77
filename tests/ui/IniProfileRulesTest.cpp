/*
 * Checks the display rules and the print-head list of printer-type profiles through the real main
 * and advanced windows. The rules come from rules::mainWindowDisplayRules and
 * advancedWindowDisplayRules, and each maps a key of a profile's [DISPLAY] section to the controls
 * it enables or disables. The tests write profiles and start the program through ProgramFixture or
 * StartedProgram. They read each control's own flag with ownEnabled, which they contrast with
 * isEnabled. Picking another printer type reloads the rules and the head list, and the tests check
 * that nothing of the previous type survives. The head-list tests cover the [NUMBER] count and the
 * [HEAD NAME] entries, including empty, negative and huge counts.
 */
#include "Controls.h"
#include "ModalScript.h"
#include "ProgramFixture.h"
#include "StartedProgram.h"
#include "UserInput.h"
#include "Widgets.h"
#include "rules/DisplayRules.h"
#include "rules/PrintHeads.h"
#include "ui/Advanced.h"
#include "ui/Ini.h"
#include "ui/Main.h"
#include "ui/SpinF.h"
#include "ui/WidgetHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// The control of that name in the window itself (the main window also parents the other windows).
QWidget *controlIn(QWidget *window, const QString &name)
{
    // findChildren searches all descendants, so a match whose top-level window is another window
    // parented to this one is passed over. Returns null when no match belongs here.
    for (QWidget *w : window->findChildren<QWidget *>(name))
        if (w->window() == window)
            return w;
    return nullptr;
}

// Every control the display rules govern, with the window it belongs to.
struct Governed {
    QString name;
    QWidget *control;
};

// Pairs each name a rule lists with the control of that name in the rule's own window. The label
// is "window.control", and the control is null when the window has none.
std::vector<Governed> governedControls(ProgramFixture &program)
{
    std::vector<Governed> out;
    for (const auto &[window, rules] :
         {std::pair{static_cast<QWidget *>(program.main), &rules::mainWindowDisplayRules()},
          std::pair{static_cast<QWidget *>(program.advanced), &rules::advancedWindowDisplayRules()}})
        for (const rules::DisplayRule &rule : *rules)
            for (const QString &name : rule.controls)
                out.push_back({window->objectName() + "." + name, controlIn(window, name)});
    return out;
}

// "DISPLAY" with every rule's key 0 but the soft DIP box's, which is 1.
QByteArray displaySectionReversingTheDefaults()
{
    QByteArray text("[DISPLAY]\n");
    for (const auto *rules : {&rules::mainWindowDisplayRules(), &rules::advancedWindowDisplayRules()})
        for (const rules::DisplayRule &rule : *rules)
            text += rule.key.toLatin1() + (rule.key == "cbxSoftDIP" ? "=1\n" : "=0\n");
    return text;
}

TEST(DisplayRules, EveryNamedControlIsARealControlOfItsKind)
{
    ProgramFixture program;
    program.writeProfile("A.VLT", "Alpha");
    program.createWindows();
    const struct {
        const char *prefix;
        bool (*isKind)(QWidget *);
    } kinds[] = {
        {"gpb", [](QWidget *w) { return qobject_cast<QGroupBox *>(w) != nullptr; }},
        {"lbl", [](QWidget *w) { return qobject_cast<QLabel *>(w) != nullptr; }},
        {"edt", [](QWidget *w) { return qobject_cast<TSpinFloatEdit *>(w) != nullptr; }},
        {"rbn", [](QWidget *w) { return qobject_cast<QRadioButton *>(w) != nullptr; }},
        {"cbx", [](QWidget *w) { return qobject_cast<QCheckBox *>(w) != nullptr; }},
        {"btn", [](QWidget *w) { return qobject_cast<QPushButton *>(w) != nullptr; }},
        {"cbo", [](QWidget *w) { return qobject_cast<QComboBox *>(w) != nullptr; }},
    };
    // The first assertion stops the test on a null control, which the kind checks below would
    // otherwise dereference.
    for (const Governed &g : governedControls(program)) {
        ASSERT_NE(g.control, nullptr) << g.name.toStdString();
        const QString own = g.control->objectName();
        bool matched = false;
        // Every prefix is tried, and a name matching none is reported below.
        for (const auto &k : kinds)
            if (own.startsWith(QLatin1String(k.prefix))) {
                matched = true;
                EXPECT_TRUE(k.isKind(g.control)) << g.name.toStdString() << " is not of its kind";
            }
        EXPECT_TRUE(matched) << g.name.toStdString() << " has no known prefix";
        // A checkable group box would reset its children's own states.
        if (auto *box = qobject_cast<QGroupBox *>(g.control)) {
            EXPECT_FALSE(box->isCheckable()) << g.name.toStdString();
        }
    }
    // The two windows' labels of the same name are different controls.
    EXPECT_NE(controlIn(program.main, "lblmm1"), controlIn(program.advanced, "lblmm1"));
    // lblmm1 exists in both windows. controlIn must return the main window's own label, the one
    // inside the ribbon group.
    EXPECT_EQ(controlIn(program.main, "lblmm1")->parentWidget(), program.main->gpbRibbon);
}

TEST(DisplayRules, ANewTypesRulesReplaceThePreviousOnesCompletely)
{
    ProgramFixture program;
    const QByteArray fitted("Thermal transfer fitted=1\nInternal rewinder fitted=1\n");
    // Alpha has a Max Speed and no DISPLAY section, while Beta reverses every default and has no
    // Max Speed. Switching must therefore drop both of Alpha's values rather than keep them.
    program.writeProfile("A.VLT", "Alpha", "[Alpha]\nMax Speed=200\n" + fitted);
    program.writeProfile("B.VLT", "Beta", "[Beta]\n" + fitted + displaySectionReversingTheDefaults());
    program.createWindows();
    program.showMain();
    TfrmMain *m = program.main;
    const auto expectAll = [&](bool enabled, const char *when) {
        for (const Governed &g : governedControls(program)) {
            // The soft DIP box always goes opposite to the rest, because its default is off.
            const bool expected = g.control == cbx(m, "cbxSoftDIP") ? !enabled : enabled;
            EXPECT_EQ(ownEnabled(g.control), expected) << g.name.toStdString() << " " << when;
        }
    };

    // No "DISPLAY" section: everything can be used but the soft DIP box.
    expectAll(true, "without DISPLAY");
    EXPECT_EQ(field(program.advanced, "edtMaxSpeed")->text(), "200");
    // The soft DIP box stays hidden whatever its rule says.
    EXPECT_FALSE(cbx(m, "cbxSoftDIP")->isVisible());

    pickPrinterType(m, "Beta");
    expectAll(false, "with every default reversed");
    // 150 is the field's value when the type has no Max Speed key. Keeping Alpha's 200 would fail
    // here.
    EXPECT_EQ(field(program.advanced, "edtMaxSpeed")->text(), "150") << "no Max Speed key";
    EXPECT_TRUE(m->btnSelfTest->isEnabled()) << "no rule governs Print Info";
    EXPECT_TRUE(cbo(m, "cboPrinterType")->isEnabled()) << "no rule governs the type list";

    // Going back to Alpha must restore the defaults, not keep Beta's reversed rules.
    pickPrinterType(m, "Alpha");
    expectAll(true, "back without DISPLAY");
}

TEST(DisplayRules, ADisabledRibbonGroupLeavesItsFieldsOwnStatesAndTakesNoInput)
{
    StartedProgram started("[DISPLAY]\ngpbRibbon=0\n", true);
    ProgramFixture &program = started.program;
    TfrmMain *m = program.main;
    TSpinFloatEdit *fields[] = {edt(m, "edtRibbonLow"), edt(m, "edtRibbonOut"), edt(m, "edtRewindHigh"),
                                edt(m, "edtRewindFull")};

    // gpbRibbon=0 turns off the group's own flag. Qt then reports the children disabled through
    // isEnabled while their own flags stay set.
    EXPECT_FALSE(ownEnabled(m->gpbRibbon));
    for (TSpinFloatEdit *field : fields) {
        EXPECT_TRUE(ownEnabled(field)) << field->objectName().toStdString();
        EXPECT_FALSE(field->isEnabled()) << field->objectName().toStdString();
    }
    ASSERT_TRUE(activate(m));
    edt(m, "edtRibbonLow")->setFocus();
    // Qt gives no focus to a widget that isEnabled reports as disabled, so the field cannot be
    // typed in.
    EXPECT_FALSE(edt(m, "edtRibbonLow")->hasFocus()) << "a control in a disabled group takes no input";

    // The fitted-unit rule still sets the fields' own states inside the disabled group.
    cbx(program.advanced, "cbxRewinderFitted")->setChecked(false);
    EXPECT_FALSE(ownEnabled(edt(m, "edtRewindHigh")));
    cbx(program.advanced, "cbxRewinderFitted")->setChecked(true);
    EXPECT_TRUE(ownEnabled(edt(m, "edtRewindHigh")));

    // Beta has no DISPLAY section, so the group comes back enabled and its field takes focus
    // again.
    pickPrinterType(m, "Beta");
    EXPECT_TRUE(m->gpbRibbon->isEnabled());
    ASSERT_TRUE(activate(m));
    edt(m, "edtRibbonLow")->setFocus();
    EXPECT_TRUE(edt(m, "edtRibbonLow")->hasFocus());
}

TEST(DisplayRules, TheSpoolFieldsNeedTheirOwnRuleTheLargestRollsRuleAndTheUnitFitted)
{
    // Each ribbon spool field, with its caption and mm labels, needs its own rule, the
    // largest-roll rule edtRibbonMax and the transfer unit fitted. edtRibbonMax=0 therefore turns
    // off both fields.
    const struct {
        const char *name;
        const char *display;
        bool transferFitted;
        bool ribbonLow; // edtRibbonLow with lblRibbonLow and lblmm1
        bool ribbonOut; // edtRibbonOut with lblRibbonOut and lblmm2
    } cases[] = {
        {"all allowed", "", true, true, true},
        {"field rule 0 with the unit fitted", "edtRibbonLow=0\n", true, false, true},
        {"largest roll rule 0", "edtRibbonMax=0\n", true, false, false},
        {"no ribbon unit", "", false, false, false},
    };
    for (const auto &c : cases) {
        // A fresh program per case, whose Alpha section says whether the transfer unit is fitted,
        // followed by the case's DISPLAY lines.
        StartedProgram started(QByteArray("[Alpha]\nThermal transfer fitted=") +
                               (c.transferFitted ? "1" : "0") + "\n[DISPLAY]\n" + c.display);
        TfrmMain *m = started.m;
        for (QWidget *w :
             std::initializer_list<QWidget *>{edt(m, "edtRibbonLow"), m->lblRibbonLow, m->lblmm1})
            EXPECT_EQ(ownEnabled(w), c.ribbonLow) << c.name << " " << w->objectName().toStdString();
        for (QWidget *w :
             std::initializer_list<QWidget *>{edt(m, "edtRibbonOut"), m->lblRibbonOut, m->lblmm2})
            EXPECT_EQ(ownEnabled(w), c.ribbonOut) << c.name << " " << w->objectName().toStdString();
        EXPECT_TRUE(ownEnabled(edt(m, "edtRewindFull"))) << c.name << ": the rewind pair is not affected";
    }

    // Ticking the unit back enables only what the field's own rule allows.
    StartedProgram started("[DISPLAY]\nedtRibbonLow=0\n");
    ProgramFixture &program = started.program;
    // Unticking and reticking the unit recomputes from the rules, so edtRibbonLow and its mm label
    // stay off because their own rule is 0.
    cbx(program.advanced, "cbxTransferFitted")->setChecked(false);
    EXPECT_FALSE(ownEnabled(edt(program.main, "edtRibbonOut")));
    cbx(program.advanced, "cbxTransferFitted")->setChecked(true);
    EXPECT_TRUE(ownEnabled(edt(program.main, "edtRibbonOut")));
    EXPECT_FALSE(ownEnabled(edt(program.main, "edtRibbonLow")));
    EXPECT_FALSE(ownEnabled(program.main->lblmm1));
}

TEST(DisplayRules, ValuesAreReadAsWholeNumbersAndKeysInAnyLetterCase)
{
    // EDTLPSTHRESHOLD shows that an upper-case key still finds its rule, checked through
    // lblPercent3, one of the controls that rule governs.
    const struct {
        const char *line;
        const char *control; // in the main window unless prefixed "advanced."
        bool enabled;
    } cases[] = {
        {"edtHeatSetting=yes", "edtHeatSetting", true},       // no number: the default
        {"edtPrintSpeed=-0", "edtPrintSpeed", false},         // minus zero is zero
        {"cbxLabelMode=\" 0 \"", "cbxLabelMode", false},      // blanks around the number
        {"cbxThermalTransfer=2", "cbxThermalTransfer", true}, // any number but 0
        {"btnCalibrate=0.0", "btnCalibrate", true},           // not a whole number
        {"EDTLPSTHRESHOLD=0", "lblPercent3", false},
        {"cbxNoPrintOverRun=0", "advanced.cbxNoPrintOverRun", false},
    };
    // All lines go into one DISPLAY section, so each key must change only the controls of its own
    // rule.
    QByteArray display("[DISPLAY]\n");
    for (const auto &c : cases)
        display += QByteArray(c.line) + "\n";
    StartedProgram started(display);
    ProgramFixture &program = started.program;
    for (const auto &c : cases) {
        QString name = QString::fromLatin1(c.control);
        QWidget *window = program.main;
        if (name.startsWith("advanced.")) {
            window = program.advanced;
            // Drops the 9-character "advanced." prefix and looks the control up in the advanced
            // window instead.
            name.remove(0, 9);
        }
        QWidget *control = controlIn(window, name);
        ASSERT_NE(control, nullptr) << c.control;
        EXPECT_EQ(ownEnabled(control), c.enabled) << c.line;
    }
}

TEST(DisplayRules, SoftDipEnabledByTheProfileChangesTheMainString)
{
    const QByteArray settings(
        "[Alpha]\nThermal Transfer=1\nLabel mode=1\nLabel Present sensor=1\nCutter Fitted=0\n");
    // Run once without and once with cbxSoftDIP=1. The box is hidden in both runs, yet its enabled
    // state changes the string sent.
    for (bool softDip : {false, true}) {
        StartedProgram started(settings + (softDip ? "[DISPLAY]\ncbxSoftDIP=1\n" : ""));
        ProgramFixture &program = started.program;
        EXPECT_EQ(cbx(program.main, "cbxSoftDIP")->isEnabled(), softDip);
        EXPECT_FALSE(cbx(program.main, "cbxSoftDIP")->isVisible());
        // 4, plus 128 for the soft DIP options, 2 for labels and 8 for the label present sensor.
        EXPECT_TRUE(program.main->GetOutputStringMain().contains(softDip ? "\x1B#142D" : "\x1B#4D"))
            << program.main->GetOutputStringMain().toStdString();
    }
}

TEST(PrintHeadList, CountAndNamesComeFromTheProfileAndTheShownTextStays)
{
    // Unnamed heads up to the count show as a single blank, and a name present but empty stays
    // empty. Without a count there is one entry, and a count of 0 or below gives none.
    const struct {
        const char *name;
        const char *sections;
        QStringList heads;
    } cases[] = {
        {"three heads, two named",
         "[NUMBER]\nHEAD=3\n[HEAD NAME]\nHead1=104 mm\nHead3=56 mm\n",
         {"104 mm", " ", "56 mm"}},
        {"a name present but empty", "[NUMBER]\nHEAD=2\n[HEAD NAME]\nHead1=\nHead2=B\n", {"", "B"}},
        {"no count", "", {" "}},
        {"count 0", "[NUMBER]\nHEAD=0\n", {}},
        {"count below 0", "[NUMBER]\nHEAD=-4\n", {}},
    };
    for (const auto &c : cases) {
        StartedProgram started(c.sections);
        ProgramFixture &program = started.program;
        QComboBox *list = cbo(program.advanced, "cboPrintHeadType");
        EXPECT_EQ(entries(list), c.heads) << c.name;
        // Filling the list selects no entry, and the main window's head number stays 0.
        EXPECT_EQ(list->currentIndex(), -1) << c.name;
        EXPECT_EQ(program.main->Ini().HeadNumber(), 0) << c.name;

        // Refilling keeps the text shown and selects nothing.
        list->setEditText("Shown head");
        // LoadHeadList refills in place: the edit text is kept and no index gets selected.
        program.main->Ini().LoadHeadList();
        EXPECT_EQ(list->currentText(), "Shown head") << c.name;
        EXPECT_EQ(list->currentIndex(), -1) << c.name;
        EXPECT_EQ(entries(list), c.heads) << c.name;
    }
}

TEST(PrintHeadList, AHugeHeadCountIsCapped)
{
    // 100000 heads are cut to rules::MaxHeadCount entries. The first keeps its name and the last,
    // unnamed, shows a blank.
    StartedProgram started("[NUMBER]\nHEAD=100000\n[HEAD NAME]\nHead1=First\n");
    ProgramFixture &program = started.program;
    QComboBox *list = cbo(program.advanced, "cboPrintHeadType");
    ASSERT_EQ(list->count(), rules::MaxHeadCount) << "the list never asks for heads beyond the cap";
    EXPECT_EQ(list->itemText(0), "First");
    EXPECT_EQ(list->itemText(rules::MaxHeadCount - 1), " ");
}

TEST(PrintHeadList, APrinterTypePickAndAnOpenRefillTheList)
{
    ProgramFixture program;
    program.writeProfile("A.VLT", "Alpha", "[NUMBER]\nHEAD=1\n[HEAD NAME]\nHead1=Alpha head\n");
    program.writeProfile("B.VLT", "Beta", "[NUMBER]\nHEAD=2\n[HEAD NAME]\nHead1=Beta one\nHead2=Beta two\n");
    program.createWindows();
    program.showMain();
    QComboBox *list = cbo(program.advanced, "cboPrintHeadType");
    EXPECT_EQ(entries(list), QStringList{"Alpha head"});

    // Picking Beta replaces Alpha's single entry with Beta's two.
    pickPrinterType(program.main, "Beta");
    EXPECT_EQ(entries(list), QStringList({"Beta one", "Beta two"}));

    // An Open shows the file's head text over the entries of the type it names.
    const QString path = program.dir.path("s.CFG");
    program.dir.write(
        "s.CFG", "[Current]\nPrinter Type=Alpha\n[Alpha]\nPrint head type=Custom head\nResistance=900\n");
    ModalScript script;
    // The file dialog opened by btnOpenClick is answered with the written file's path.
    script.then(ModalScript::chooseFile(path));
    program.main->btnOpenClick();
    // The file names Alpha, so the list is refilled with Alpha's entries while its shown text is
    // the file's head, which selects no entry.
    EXPECT_EQ(entries(list), QStringList{"Alpha head"});
    EXPECT_EQ(list->currentText(), "Custom head");
    EXPECT_EQ(list->currentIndex(), -1);
    // The resistance shows that the Open also loaded the other values of the file's type section.
    EXPECT_EQ(edt(program.advanced, "edtResistance")->text(), "900");
}

} // namespace
