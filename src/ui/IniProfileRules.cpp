// TIni's readings of the current printer type's profile: display rules, print heads, resistances.

#include "rules/DisplayRules.h"
#include "rules/PrintHeads.h"
#include "storage/ProfileFile.h"
#include "ui/Ini.h"
#include "ui/Main.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

rules::DisplayStates TIni::ApplyDisplayRules() const
{
    // The profile is read afresh on each call, so it always follows the current printer type.
    const ProfileFile profile(m_main.currentProfilePath());
    const rules::DisplayStates states = rules::readDisplayRules(profile);
    // Each window's governed controls are matched against that window's own decisions. A control
    // the profile decides nothing about is enabled.
    for (const auto &[governed, decided] : {std::pair{&m_mainGoverned, &states.mainWindow},
                                            std::pair{&m_advancedGoverned, &states.advancedWindow}})
        for (auto it = governed->cbegin(); it != governed->cend(); ++it)
            it.value()->setEnabled(decided->value(it.key(), true));
    m_bindings.write(Setting::MaxSpeed, {rules::readMaxSpeed(profile, m_main.CurrentPrinterType())});
    return states;
}

QComboBox *TIni::headList() const
{
    return m_bindings.of(Setting::PrintHeadType).list(Setting::PrintHeadType);
}

void TIni::LoadHeadList() const
{
    const QStringList heads = rules::readHeadList(ProfileFile(m_main.currentProfilePath()));
    QComboBox *list = headList();
    // Filling the list is no pick of a head, and the head shown stays until settings name one.
    const QSignalBlocker quiet(list);
    const QString shown = list->currentText();
    list->clear();
    list->addItems(heads);
    // No entry is selected, and the text shown before the refill is put back, even when it is not
    // among the new entries.
    list->setCurrentIndex(-1);
    list->setEditText(shown);
}

int TIni::HeadNumber() const
{
    // An index of -1, meaning nothing is selected, gives 0; the first entry gives 1.
    return m_bindings.read(Setting::PrintHeadType).index + 1;
}

std::int32_t TIni::HeadNominalResistance() const
{
    return rules::HeadNominalResistance(ProfileFile(m_main.currentProfilePath()), HeadNumber());
}

QString TIni::headResistanceText() const
{
    return rules::headResistanceText(ProfileFile(m_main.currentProfilePath()), HeadNumber());
}
