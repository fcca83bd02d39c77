/*
 * Builds each setting's widget from its row in the settings model and stores it by setting in a
 * per-window array. It hands the widget back typed only after checking the row's kind, and stops
 * the program on any mismatch. read and write turn a control into a ControlState and back,
 * choosing by kind what to touch. ControlBindings sends each setting to the SettingControls of the
 * window its row names.
 */
#include "ui/SettingControls.h"

#include "ui/Accessibility.h"
#include "ui/AccessibleList.h"
#include "ui/RadioGroup.h"
#include "ui/SingleLineText.h"
#include "ui/SpinF.h"
#include "ui/WidgetHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

QComboBox *makeList(const SettingRow &row, QWidget *parent)
{
    // Before the list exists: Qt keeps the interface it first makes for a widget.
    accessibility::useProgramInterfaces();
    auto *list = new QComboBox(parent);
    // An open list is editable, while a closed one allows only its entries.
    const bool open = row.kind == ControlKind::OpenList;
    list->setEditable(open);
    if (open) {
        // Its text is stored as one line; and Enter must not add what was typed to the list.
        list->setValidator(new SingleLineText(list));
        list->setInsertPolicy(QComboBox::NoInsert);
    }
    list->addItems(listEntries(row));
    // No entry is selected at first, so a closed list shows nothing as chosen until a value is
    // read into it.
    list->setCurrentIndex(-1);
    // An open list shows its own name until a value is read into it, as it was designed.
    if (open)
        list->setEditText(QLatin1String(row.control));
    accessibility::followList(list);
    return list;
}

TSpinFloatEdit *makeSpin(const SettingRow &row, QWidget *parent)
{
    // An integer row gets a TSpinEdit, returned through the decimal spin's type; intSpin casts it
    // back.
    TSpinFloatEdit *spin =
        row.kind == ControlKind::IntegerSpin ? new TSpinEdit(parent) : new TSpinFloatEdit(parent);
    spin->setMinValue(row.minimum);
    spin->setMaxValue(row.maximum);
    spin->setIncrement(row.step);
    spin->setText(QLatin1String(row.design));
    accessibility::tellSelectionAfterFocus(spin);
    return spin;
}

// The radio buttons of one group box form one exclusive group, one tab stop that the arrows move
// through.
QRadioButton *makeRadio(QWidget *parent, const QString &caption)
{
    // Only a TRadioGroup that is a direct child of this parent counts, so radio buttons in
    // different group boxes never share a group. The first radio button made in a box creates the
    // group, which the box then owns.
    auto *group = parent->findChild<TRadioGroup *>(QString(), Qt::FindDirectChildrenOnly);
    if (!group)
        group = new TRadioGroup(parent);
    auto *radio = new QRadioButton(caption, parent);
    group->add(radio);
    return radio;
}

QWidget *make(const SettingRow &row, QWidget *parent, const QString &caption)
{
    switch (row.kind) {
    case ControlKind::ClosedList:
    case ControlKind::OpenList:
        return makeList(row, parent);
    case ControlKind::IntegerSpin:
    case ControlKind::DecimalSpin:
        return makeSpin(row, parent);
    case ControlKind::TickBox: {
        auto *box = new QCheckBox(caption, parent);
        // A tick box starts ticked only when its design value is exactly "1"; any other text
        // leaves it clear.
        box->setChecked(row.design == QLatin1String("1"));
        return box;
    }
    case ControlKind::RadioButton:
        return makeRadio(parent, caption);
    case ControlKind::HiddenField: {
        auto *field = new QLineEdit(QLatin1String(row.design), parent);
        field->setReadOnly(true);
        return field;
    }
    }
    return nullptr;
}

bool isList(ControlKind kind)
{
    return kind == ControlKind::ClosedList || kind == ControlKind::OpenList;
}
bool isSpin(ControlKind kind)
{
    return kind == ControlKind::IntegerSpin || kind == ControlKind::DecimalSpin;
}

} // namespace

QWidget *SettingControls::create(Setting setting, QWidget *parent, const QRect &geometry,
                                 const QString &caption)
{
    const SettingRow &row = settingRow(setting);
    // The window places each control in the group box the model gives it.
    if (row.groupBox && parent->objectName() != QLatin1String(row.groupBox))
        qFatal("The settings control %s belongs in %s", row.control, row.groupBox);
    QWidget *control = make(row, parent, caption);
    control->setObjectName(QLatin1String(row.control));
    control->setGeometry(geometry);
    // A hidden row's control still exists but can never be seen, used or reached by Tab.
    // TRadioGroup leaves a NoFocus policy as it is.
    if (row.hidden) {
        control->setVisible(false);
        control->setEnabled(false);
        control->setFocusPolicy(Qt::NoFocus);
    }
    m_widgets[std::size_t(setting)] = control;
    return control;
}

QWidget *SettingControls::widget(Setting setting) const
{
    QWidget *control = m_widgets[std::size_t(setting)];
    // A null slot means this window never created the setting, and qFatal ends the program here.
    if (!control)
        qFatal("The window did not make the settings control %s", settingRow(setting).control);
    return control;
}

namespace {
[[noreturn]] void wrongKind(Setting setting)
{
    qFatal("The settings control %s is of another kind", settingRow(setting).control);
}
} // namespace

QComboBox *SettingControls::list(Setting setting) const
{
    // Each typed getter checks the row's kind before its static_cast, so a widget is never cast to
    // a type of another kind.
    if (!isList(settingRow(setting).kind))
        wrongKind(setting);
    return static_cast<QComboBox *>(widget(setting));
}

TSpinFloatEdit *SettingControls::spin(Setting setting) const
{
    if (!isSpin(settingRow(setting).kind))
        wrongKind(setting);
    return static_cast<TSpinFloatEdit *>(widget(setting));
}

TSpinEdit *SettingControls::intSpin(Setting setting) const
{
    if (settingRow(setting).kind != ControlKind::IntegerSpin)
        wrongKind(setting);
    return static_cast<TSpinEdit *>(widget(setting));
}

QLineEdit *SettingControls::field(Setting setting) const
{
    const ControlKind kind = settingRow(setting).kind;
    // Spins pass here because they are cast to QLineEdit; a list or a button is refused.
    if (!isSpin(kind) && kind != ControlKind::HiddenField)
        wrongKind(setting);
    return static_cast<QLineEdit *>(widget(setting));
}

QCheckBox *SettingControls::tickBox(Setting setting) const
{
    if (settingRow(setting).kind != ControlKind::TickBox)
        wrongKind(setting);
    return static_cast<QCheckBox *>(widget(setting));
}

QRadioButton *SettingControls::radio(Setting setting) const
{
    if (settingRow(setting).kind != ControlKind::RadioButton)
        wrongKind(setting);
    return static_cast<QRadioButton *>(widget(setting));
}

ControlState SettingControls::read(Setting setting) const
{
    ControlState state;
    // The enabled flag is read for every kind, but only the members that fit the kind are filled;
    // the rest keep ControlState's defaults.
    state.enabled = ownEnabled(widget(setting));
    switch (settingRow(setting).kind) {
    case ControlKind::ClosedList:
    case ControlKind::OpenList:
        state.text = selectedText(list(setting));
        // A list records both its selected text and its index, which is -1 while nothing is
        // selected.
        state.index = list(setting)->currentIndex();
        break;
    case ControlKind::IntegerSpin:
    case ControlKind::DecimalSpin:
    case ControlKind::HiddenField:
        state.text = field(setting)->text();
        break;
    case ControlKind::TickBox:
    case ControlKind::RadioButton:
        state.checked = static_cast<QAbstractButton *>(widget(setting))->isChecked();
        break;
    }
    return state;
}

void SettingControls::write(Setting setting, const ControlState &value) const
{
    switch (settingRow(setting).kind) {
    case ControlKind::ClosedList:
    case ControlKind::OpenList:
        // Only the text is used for a list; value.index plays no part in a write.
        selectComboItem(list(setting), value.text);
        break;
    case ControlKind::IntegerSpin:
    case ControlKind::DecimalSpin:
    case ControlKind::HiddenField:
        field(setting)->setText(value.text);
        break;
    case ControlKind::TickBox:
        tickBox(setting)->setChecked(value.checked);
        break;
    case ControlKind::RadioButton:
        setRadioChecked(radio(setting), value.checked);
        break;
    }
}

ControlBindings::ControlBindings(const SettingControls &main, const SettingControls &advanced,
                                 const SettingControls &warning)
    : m_windows{&main, &advanced, &warning}
{
    // Every model row must have its control in the window its row names. All three windows must
    // therefore be fully built before the bindings are, and one missing control stops the program.
    for (const SettingRow &row : settingRows())
        if (!of(row.id).holds(row.id))
            qFatal("The settings control %s is missing from its window", row.control);
}

const SettingControls &ControlBindings::of(Setting setting) const
{
    // The row's window value indexes an array laid out as main, advanced, output-port.
    // SettingWindow's values must follow the constructor's order.
    return *m_windows[std::size_t(settingRow(setting).window)];
}

ControlValues ControlBindings::snapshot(SettingWindow window) const
{
    ControlValues values;
    for (const SettingRow &row : settingRows())
        if (row.window == window)
            values.set(row.id, read(row.id));
    return values;
}

ControlValues ControlBindings::snapshot() const
{
    ControlValues values;
    for (const SettingRow &row : settingRows())
        values.set(row.id, read(row.id));
    return values;
}
