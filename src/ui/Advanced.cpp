/*
 * Builds the advanced printer settings dialog from fixed pixel positions. The constructor sets up
 * the window, fixes its size, creates every control, and then has the accessibility code name
 * controls that look alike. createControls makes the three window buttons first, so they come
 * first in the tab order. It then fills each group with labelled setting fields and their unit
 * labels. The setting fields come from m_controls, keyed by Setting, and the unit labels are
 * handed the field they belong to.
 */
#include "ui/Advanced.h"

#include "ui/Accessibility.h"
#include "ui/Layout.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace layout;

TfrmAdvanced::TfrmAdvanced(QWidget *parent) : QDialog(parent)
{
    setUpWindow(this, "frmAdvanced", QStringLiteral("Advanced Printer Settings"), true);
    // Every control below sits at fixed pixel coordinates, so the window keeps the 541 by 334 size
    // they were placed for.
    setFixedSize(ClientWidth, ClientHeight);
    createControls();
    // Runs after createControls, since it can only name controls that already exist.
    accessibility::nameAlikeControls(this);
}

void TfrmAdvanced::createControls()
{
    // Tab order: the buttons first, then the groups, as the window was designed.
    btnReset = button(this, "btnReset", QStringLiteral("&Reset"), 448, 243, 89, 25);
    // The buttons stack 31 pixels apart (243, 274, 305): each is 25 high, which leaves a 6-pixel
    // gap between them.
    btnApply = button(this, "btnApply", QStringLiteral("&Apply"), 448, 274, 89, 25);
    btnCancel = button(this, "btnCancel", QStringLiteral("&Cancel"), 448, 305, 89, 25);

    // A reference to m_controls, so the fields created here are the ones controls() hands out.
    SettingControls &settings = m_controls;
    using S = Setting;

    // Left column at x 4: each group's top is the one above's top plus its height, so 2 + 100 =
    // 102 and 102 + 114 = 216.
    gpbCompatibility = group(this, "gpbCompatibility", QStringLiteral("Compatibility"), 4, 2, 241, 100);
    QWidget *g = gpbCompatibility;
    lblStandardAdvance = label(g, "lblStandardAdvance", QStringLiteral("Standard Advance"), 37, 20, true);
    // Coordinates of fields and labels are relative to the group g now holds.
    settings.create(S::StandardAdvance, g, {136, 16, 65, 22});
    // Each unit stands 4 pixels right of its field: 136 + 65 = 201, so 205 (204 in the next
    // group).
    lblmm11 = unit(g, "lblmm11", QStringLiteral("mm"), 205, 22, settings.widget(S::StandardAdvance));
    lblHeadAlignment = label(g, "lblHeadAlignment", QStringLiteral("Head Alignment"), 52, 50, true);
    settings.create(S::HeadAlignment, g, {136, 47, 65, 22});
    lblmm13 = unit(g, "lblmm13", QStringLiteral("mm"), 205, 51, settings.widget(S::HeadAlignment));
    // Wider to the left than the 98 pixels it was drawn with, keeping its right edge under the
    // fields: its caption stands left of the box and needs about 83 of them besides the box.
    settings.create(S::NoPrintOverRun, g, {86, 75, 114, 17}, QStringLiteral("No Print Overrun"));

    gpbAdvancedPrintDefaults =
        group(this, "gpbAdvancedPrintDefaults", QStringLiteral("Print defaults"), 4, 102, 241, 114);
    g = gpbAdvancedPrintDefaults;
    lblMeasurement = label(g, "lblMeasurement", QStringLiteral("Measurement"), 64, 20, true);
    settings.create(S::Measurement, g, {136, 16, 65, 22});
    lblmms3 = unit(g, "lblmms3", QStringLiteral("mm/s"), 204, 20, settings.widget(S::Measurement));
    lblMotorCurrent = label(g, "lblMotorCurrent", QStringLiteral("Motor Current"), 64, 53, true);
    settings.create(S::MotorCurrent, g, {136, 49, 65, 22});
    lblPercent2 = unit(g, "lblPercent2", QStringLiteral("%"), 204, 53, settings.widget(S::MotorCurrent));
    lblAutoAdvanceDistance =
        label(g, "lblAutoAdvanceDistance", QStringLiteral("Auto Advance Distance"), 15, 86, true);
    settings.create(S::AutoAdvanceDistance, g, {136, 82, 65, 22});
    lblmm2 = unit(g, "lblmm2", QStringLiteral("mm"), 205, 86, settings.widget(S::AutoAdvanceDistance));

    gpbPrinterOffsets = group(this, "gpbPrinterOffsets", QStringLiteral("Printer Offsets"), 4, 216, 241, 114);
    g = gpbPrinterOffsets;
    lblSensorOffset = label(g, "lblSensorOffset", QStringLiteral("Sensor offset"), 64, 20, true);
    settings.create(S::SensorOffset, g, {136, 16, 65, 22});
    lblmm1 = unit(g, "lblmm1", QStringLiteral("mm"), 205, 20, settings.widget(S::SensorOffset));
    lblTearbarOffset = label(g, "lblTearbarOffset", QStringLiteral("Tear bar offset"), 58, 53, true);
    settings.create(S::TearbarOffset, g, {136, 49, 65, 22});
    lblmm10 = unit(g, "lblmm10", QStringLiteral("mm"), 205, 53, settings.widget(S::TearbarOffset));
    lblCutterOffset = label(g, "lblCutterOffset", QStringLiteral("Cutter Offset"), 68, 86, true);
    settings.create(S::CutterOffset, g, {136, 82, 65, 22});
    lblmm12 = unit(g, "lblmm12", QStringLiteral("mm"), 205, 86, settings.widget(S::CutterOffset));

    // Right column at x 248: tops 2, 102, 182 and 262, again each the one above's top plus its
    // height (2 + 100, 102 + 80, 182 + 80).
    gpbPrintHeadType = group(this, "gpbPrintHeadType", QStringLiteral("Print head type"), 248, 2, 193, 100);
    g = gpbPrintHeadType;
    // The head list has no label and spans x 8 to 185, the 193-wide group less 8 on each side.
    settings.create(S::PrintHeadType, g, {8, 15, 177, 21});
    lblResistance = label(g, "lblResistance", QStringLiteral("Resistance"), 66, 46, true);
    settings.create(S::Resistance, g, {124, 42, 61, 22});
    // btnApplyClick tells this button from btnApply by its sender and sends only the print-head
    // string for it.
    btnApplyHead = button(g, "btnApplyHead", QStringLiteral("Apply"), 64, 68, 75, 25);

    gpbCache = group(this, "gpbCache", QStringLiteral("Cache"), 248, 102, 193, 80);
    g = gpbCache;
    lblExtraCache = label(g, "lblExtraCache", QStringLiteral("Extra Cache"), 32, 20, true);
    settings.create(S::ExtraCache, g, {99, 16, 65, 22});
    // In the narrower right column, fields start at x 99, so the units go at 99 + 65 + 4 = 168.
    lblK1 = unit(g, "lblK1", QStringLiteral("KB"), 168, 20, settings.widget(S::ExtraCache));
    lblDefaultCache = label(g, "lblDefaultCache", QStringLiteral("Default Cache"), 23, 52, true);
    settings.create(S::DefaultCache, g, {99, 48, 65, 22});
    lblK2 = unit(g, "lblK2", QStringLiteral("KB"), 168, 52, settings.widget(S::DefaultCache));

    gpbSpoolSize = group(this, "gpbSpoolSize", QStringLiteral("Spool Size"), 248, 182, 193, 80);
    g = gpbSpoolSize;
    lblRibbonMax = label(g, "lblRibbonMax", QStringLiteral("Ribbon Max"), 34, 20, true);
    settings.create(S::RibbonMax, g, {99, 16, 65, 22});
    lblmm3 = unit(g, "lblmm3", QStringLiteral("mm"), 168, 20, settings.widget(S::RibbonMax));
    lblRewindMax = label(g, "lblRewindMax", QStringLiteral("Rewind Max"), 32, 52, true);
    settings.create(S::RewindMax, g, {99, 48, 65, 22});
    lblmm6 = unit(g, "lblmm6", QStringLiteral("mm"), 168, 52, settings.widget(S::RewindMax));

    gpbPrinterOptionsFitted =
        group(this, "gpbPrinterOptionsFitted", QStringLiteral("Tacho Sensors Fitted"), 248, 262, 193, 68);
    g = gpbPrinterOptionsFitted;
    // Tick boxes take their caption as a fourth argument, not from a separate label.
    settings.create(S::TransferFitted, g, {58, 20, 104, 13}, QStringLiteral("Thermal Transfer"));
    settings.create(S::RewinderFitted, g, {60, 44, 102, 13}, QStringLiteral("Internal rewinder"));
    // This window's tick boxes carry their caption on the left.
    for (Setting box : {S::NoPrintOverRun, S::TransferFitted, S::RewinderFitted})
        settings.tickBox(box)->setLayoutDirection(Qt::RightToLeft);

    // Made on the window itself, right of the columns (which end at 248 + 193 = 441) and beside
    // the buttons at 448.
    settings.create(S::MaxSpeed, this, {460, 4, 29, 21});
}
