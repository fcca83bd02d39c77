// The advanced window's showing and closing, Cancel and Reset: edits live only while the window is
// open, and closing goes back to the values last applied.

#include "storage/CurrentState.h"
#include "storage/Messages.h"
#include "ui/Advanced.h"
#include "ui/Guard.h"
#include "ui/Layout.h"
#include "ui/Main.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

void TfrmAdvanced::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        runAction([this] { FormShow(); });
}

void TfrmAdvanced::FormShow()
{
    if (!m_shownBefore) {
        btnCancel->setFocus();
        m_shownBefore = true;
    }
    layout::centreOnScreen(this, layout::Halves::RoundToEven);
    m_main->OpenINI(m_main->storedSettingsOrProfile(), QStringLiteral("Advanced"));
    AdvancedChanged = false;
    // The advanced values of a settings file opened in the main window arrive now, as edits.
    if (const auto opened = m_main->takePendingOpenedFile()) {
        m_main->OpenINI(*opened, QStringLiteral("Advanced"));
        AdvancedChanged = true;
    }
    m_main->RibbonAndRewindDoubleCheck();
}

bool TfrmAdvanced::FormCloseQuery()
{
    if (AdvancedChanged && MessDialog(msg::CloseAdvancedWithChanges) != msg::LeftButton)
        return false;
    m_main->OpenINI(prepareCurrentState(), QStringLiteral("Advanced"));
    RibbonRewindLimits();
    return true;
}

void TfrmAdvanced::reject()
{
    bool allowed = false;
    runAction([&] { allowed = FormCloseQuery(); });
    if (allowed)
        QDialog::reject();
}

void TfrmAdvanced::btnCancelClick() { reject(); }

void TfrmAdvanced::btnResetClick()
{
    if (MessDialog(msg::ResetAdvanced) != msg::LeftButton)
        return;
    m_main->OpenINI(m_main->currentProfilePath(), QStringLiteral("Advanced"));
    AdvancedChanged = true;
}
