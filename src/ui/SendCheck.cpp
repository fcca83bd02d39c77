/*
 * Walks the fields that the chosen string would carry and checks each one's present text against
 * its limits. On the first failure it replays that field's enter and exit handlers, so the
 * window's own check and correction run as though the user had left the field. Any send is then
 * refused.
 */
#include "ui/SendCheck.h"

#include "storage/ProfileFile.h"
#include "ui/Advanced.h"
#include "ui/Ini.h"
#include "ui/Main.h"
#include "ui/SpinF.h"

bool fieldsReadyToSend(TfrmMain &main, rules::SentString string)
{
    TfrmAdvanced &advanced = *main.advancedWindow();
    // One snapshot of all three windows' controls decides which fields the string carries and
    // which print head type's resistance limits apply.
    const ControlValues values = main.Ini().bindings().snapshot();
    for (Setting setting : rules::sentFields(string, values)) {
        const SettingControls &controls =
            settingRow(setting).window == SettingWindow::Main ? main.controls() : advanced.controls();
        TSpinFloatEdit *field = controls.spin(setting);
        // The limits the window holds now: the diameters' maxima follow the largest rolls.
        const std::optional<rules::SendProblem> problem =
            setting == Setting::Resistance
                ? rules::checkSentResistance(field->text(),
                                             rules::edtResistanceEnter(ProfileFile(main.currentProfilePath()),
                                                                       values.index(Setting::PrintHeadType) + 1))
                : rules::checkSentField(setting, field->text(), {field->MinValue(), field->MaxValue()});
        if (!problem)
            continue;
        // The focus comes first, so that the replayed entry takes the field's present text as its
        // entry value. The exit check then runs on that same field.
        field->setFocus();
        if (setting == Setting::Resistance) {
            advanced.edtResistanceEnter();
            advanced.edtResistanceExit();
        } else if (settingRow(setting).kind == ControlKind::IntegerSpin) {
            main.EnterSpinEdit(controls.intSpin(setting));
            main.ExitSpinEdit(controls.intSpin(setting));
        } else {
            main.EnterSpinFEdit(field);
            main.ExitSpinFEdit(field);
        }
        return false;
    }
    return true;
}
