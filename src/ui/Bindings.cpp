/*
 * Ties each row of the control table to its widget, found by object name in the window the row
 * names, and reads or writes that widget's value as a ControlState. The constructor looks every
 * row up once and stops the program on a missing or mismatched control, so read and write can cast
 * by the row's kind without checking again. A name that is not in the table also stops the program
 * when it is looked up. Snapshots walk the table in its own order and collect the states of one
 * window or of all three.
 */
#include "ui/Bindings.h"

#include "ui/WidgetHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {
using W = SettingWindow;
using K = ControlKind;
} // namespace

// Radio rows carry the code the printer receives for that choice, and rows of other kinds keep -1.
// Names must match the widgets' object names, because the constructor finds the widgets by name,
// and a name given twice would leave only its last row in the lookup.
const std::vector<ControlBinding> ControlTable = {
    // Main window.
    {"cboPrinterType", W::Main, K::List},
    {"cboBaud", W::Main, K::List},
    {"cboParity", W::Main, K::List},
    {"cboDataBits", W::Main, K::List},
    {"cboStopBits", W::Main, K::List},
    {"edtRibbonLow", W::Main, K::Field},
    {"edtRibbonOut", W::Main, K::Field},
    {"edtRewindHigh", W::Main, K::Field},
    {"edtRewindFull", W::Main, K::Field},
    {"rbnGapSensor", W::Main, K::Radio, 6},
    {"rbnMarkSensor", W::Main, K::Radio, 2},
    {"rbnAutoDetect", W::Main, K::Radio, 1},
    {"rbnUseDipSwitch", W::Main, K::Radio, 0},
    {"cbxAlignLeadingEdge", W::Main, K::Check},
    {"rbnMeasureEveryError", W::Main, K::Radio, 42},
    {"rbnMeasurePowerOn", W::Main, K::Radio, 41},
    {"rbnRealignEveryError", W::Main, K::Radio, 25},
    {"rbnMeasureErrorOnly", W::Main, K::Radio, 10},
    {"rbnDontRealign", W::Main, K::Radio, 0},
    {"edtHeatSetting", W::Main, K::Field},
    {"edtPrintSpeed", W::Main, K::Field},
    {"cbxCutterFitted", W::Main, K::Check},
    {"cbxThermalTransfer", W::Main, K::Check},
    {"cbxLabelMode", W::Main, K::Check},
    {"cbxLabelPresentSensor", W::Main, K::Check},
    {"edtLPSthreshold", W::Main, K::Field},
    {"cbxSoftDIP", W::Main, K::Check},
    // Advanced window.
    {"cboPrintHeadType", W::Advanced, K::List},
    {"edtResistance", W::Advanced, K::Field},
    {"cbxTransferFitted", W::Advanced, K::Check},
    {"cbxRewinderFitted", W::Advanced, K::Check},
    {"edtMeasurement", W::Advanced, K::Field},
    {"edtMotorCurrent", W::Advanced, K::Field},
    {"edtAutoAdvanceDistance", W::Advanced, K::Field},
    {"edtRibbonMax", W::Advanced, K::Field},
    {"edtRewindMax", W::Advanced, K::Field},
    {"edtExtraCache", W::Advanced, K::Field},
    {"edtDefaultCache", W::Advanced, K::Field},
    {"edtSensorOffset", W::Advanced, K::Field},
    {"edtTearbarOffset", W::Advanced, K::Field},
    {"edtCutterOffset", W::Advanced, K::Field},
    {"edtStandardAdvance", W::Advanced, K::Field},
    {"edtHeadAlignment", W::Advanced, K::Field},
    {"cbxNoPrintOverRun", W::Advanced, K::Check},
    {"edtMaxSpeed", W::Advanced, K::Field},
    // Output-port window.
    {"cboPort", W::Warning, K::List},
    {"cbxReboot", W::Warning, K::Check},
    {"edtHidden", W::Warning, K::Field},
};

namespace {

// qobject_cast gives null for a widget of any other class, and the null converts to false.
bool hasKind(QWidget *w, ControlKind kind)
{
    switch (kind) {
    case ControlKind::List:
        return qobject_cast<QComboBox *>(w);
    case ControlKind::Field:
        return qobject_cast<QLineEdit *>(w);
    case ControlKind::Check:
        return qobject_cast<QCheckBox *>(w);
    case ControlKind::Radio:
        return qobject_cast<QRadioButton *>(w);
    }
    // Reached only for a value outside the enumeration.
    return false;
}

} // namespace

ControlBindings::ControlBindings(QWidget *mainWindow, QWidget *advancedWindow, QWidget *warningWindow)
{
    // Rows index this array by int(b.window), so its order must follow the SettingWindow values.
    QWidget *windows[] = {mainWindow, advancedWindow, warningWindow};
    for (const ControlBinding &b : ControlTable) {
        QWidget *root = windows[int(b.window)];
        // A null window leaves the widget null, which stops the program below just as a missing
        // control does.
        QWidget *w = root ? root->findChild<QWidget *>(QLatin1String(b.name)) : nullptr;
        if (!w || !hasKind(w, b.kind))
            qFatal("The settings control %s is missing or of the wrong kind", b.name);
        // The Bound points into ControlTable, a global that is never changed, so the pointer stays
        // valid for the whole run.
        m_controls.insert(QLatin1String(b.name), Bound{&b, w});
    }
}

// Every read, write and widget lookup goes through here, so an unknown name stops the program
// rather than giving an empty state.
const ControlBindings::Bound &ControlBindings::bound(const QString &name) const
{
    const auto it = m_controls.constFind(name);
    if (it == m_controls.constEnd())
        qFatal("No settings control is named %s", qPrintable(name));
    return *it;
}

QWidget *ControlBindings::widget(const QString &name) const { return bound(name).widget; }

ControlState ControlBindings::read(const QString &name) const
{
    const Bound &b = bound(name);
    ControlState state;
    state.enabled = ownEnabled(b.widget);
    switch (b.binding->kind) {
    case ControlKind::List: {
        auto *list = static_cast<QComboBox *>(b.widget);
        // A list reports both the text of its selection and its index.
        state.text = selectedText(list);
        state.index = list->currentIndex();
        break;
    }
    case ControlKind::Field:
        state.text = static_cast<QLineEdit *>(b.widget)->text();
        break;
    case ControlKind::Check:
    case ControlKind::Radio:
        // Tick boxes and radio buttons share QAbstractButton's check state. The row's code is
        // copied in so that a reader can turn a checked radio button into the printer's value, and
        // a tick box's code is always -1.
        state.checked = static_cast<QAbstractButton *>(b.widget)->isChecked();
        state.code = b.binding->radioCode;
        break;
    }
    return state;
}

void ControlBindings::write(const QString &name, const ControlState &value) const
{
    const Bound &b = bound(name);
    switch (b.binding->kind) {
    case ControlKind::List:
        selectComboItem(static_cast<QComboBox *>(b.widget), value.text);
        break;
    case ControlKind::Field:
        static_cast<QLineEdit *>(b.widget)->setText(value.text);
        break;
    case ControlKind::Check:
        static_cast<QCheckBox *>(b.widget)->setChecked(value.checked);
        break;
    case ControlKind::Radio:
        setRadioChecked(static_cast<QRadioButton *>(b.widget), value.checked);
        break;
    }
}

// Each table row of the window is read by name, so every control costs a second lookup through
// bound.
ControlValues ControlBindings::snapshot(SettingWindow window) const
{
    ControlValues values;
    for (const ControlBinding &b : ControlTable)
        if (b.window == window)
            values.set(QLatin1String(b.name), read(QLatin1String(b.name)));
    return values;
}

// Covers the controls of all three windows, which the constructor has already required to exist.
ControlValues ControlBindings::snapshot() const
{
    ControlValues values;
    for (const ControlBinding &b : ControlTable)
        values.set(QLatin1String(b.name), read(QLatin1String(b.name)));
    return values;
}
