#include "ui/Advanced.h"

#include "ui/Accessibility.h"
#include "ui/Layout.h"
#include "ui/SpinF.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace layout;

TfrmAdvanced::TfrmAdvanced(QWidget *parent) : QDialog(parent)
{
    setUpWindow(this, "frmAdvanced", QStringLiteral("Advanced Printer Settings"), true);
    setFixedSize(ClientWidth, ClientHeight);
    createControls();
    accessibility::nameAlikeControls(this);
}

void TfrmAdvanced::createControls()
{
    // Tab order: the buttons first, then the groups, as the window was designed.
    btnReset = button(this, "btnReset", QStringLiteral("&Reset"), 448, 243, 89, 25);
    btnApply = button(this, "btnApply", QStringLiteral("&Apply"), 448, 274, 89, 25);
    btnCancel = button(this, "btnCancel", QStringLiteral("&Cancel"), 448, 305, 89, 25);

    gpbCompatibility = group(this, "gpbCompatibility", QStringLiteral("Compatibility"), 4, 2, 241, 100);
    QWidget *g = gpbCompatibility;
    lblStandardAdvance = label(g, "lblStandardAdvance", QStringLiteral("Standard Advance"), 37, 20, true);
    edtStandardAdvance = floatSpin(g, "edtStandardAdvance", 136, 16, 65, 22, 0, 30, 0.5);
    lblmm11 = label(g, "lblmm11", QStringLiteral("mm"), 205, 22);
    lblHeadAlignment = label(g, "lblHeadAlignment", QStringLiteral("Head Alignment"), 52, 50, true);
    edtHeadAlignment = floatSpin(g, "edtHeadAlignment", 136, 47, 65, 22, -3, 3, 0.5);
    lblmm13 = label(g, "lblmm13", QStringLiteral("mm"), 205, 51);
    // Wider to the left than the 98 pixels it was drawn with, keeping its right edge under the
    // fields: its caption stands left of the box and needs about 83 of them besides the box.
    cbxNoPrintOverRun = check(g, "cbxNoPrintOverRun", QStringLiteral("No Print Overrun"), 86, 75, 114, 17, true);

    gpbAdvancedPrintDefaults =
        group(this, "gpbAdvancedPrintDefaults", QStringLiteral("Print defaults"), 4, 102, 241, 114);
    g = gpbAdvancedPrintDefaults;
    lblMeasurement = label(g, "lblMeasurement", QStringLiteral("Measurement"), 64, 20, true);
    edtMeasurement = intSpin(g, "edtMeasurement", 136, 16, 65, 22, 10, 300, 5, 10);
    lblmms3 = label(g, "lblmms3", QStringLiteral("mm/s"), 204, 20);
    lblMotorCurrent = label(g, "lblMotorCurrent", QStringLiteral("Motor Current"), 64, 53, true);
    edtMotorCurrent = intSpin(g, "edtMotorCurrent", 136, 49, 65, 22, 40, 100, 5, 40);
    lblPercent2 = label(g, "lblPercent2", QStringLiteral("%"), 204, 53);
    lblAutoAdvanceDistance =
        label(g, "lblAutoAdvanceDistance", QStringLiteral("Auto Advance Distance"), 15, 86, true);
    edtAutoAdvanceDistance = floatSpin(g, "edtAutoAdvanceDistance", 136, 82, 65, 22, 0, 30, 0.5);
    lblmm2 = label(g, "lblmm2", QStringLiteral("mm"), 205, 86);

    gpbPrinterOffsets = group(this, "gpbPrinterOffsets", QStringLiteral("Printer Offsets"), 4, 216, 241, 114);
    g = gpbPrinterOffsets;
    lblSensorOffset = label(g, "lblSensorOffset", QStringLiteral("Sensor offset"), 64, 20, true);
    edtSensorOffset = floatSpin(g, "edtSensorOffset", 136, 16, 65, 22, 5, 300, 0.125);
    lblmm1 = label(g, "lblmm1", QStringLiteral("mm"), 205, 20);
    lblTearbarOffset = label(g, "lblTearbarOffset", QStringLiteral("Tear bar offset"), 58, 53, true);
    edtTearbarOffset = floatSpin(g, "edtTearbarOffset", 136, 49, 65, 22, 0, 30, 0.125);
    lblmm10 = label(g, "lblmm10", QStringLiteral("mm"), 205, 53);
    lblCutterOffset = label(g, "lblCutterOffset", QStringLiteral("Cutter Offset"), 68, 86, true);
    edtCutterOffset = floatSpin(g, "edtCutterOffset", 136, 82, 65, 22, 0, 40, 0.125);
    lblmm12 = label(g, "lblmm12", QStringLiteral("mm"), 205, 86);

    gpbPrintHeadType = group(this, "gpbPrintHeadType", QStringLiteral("Print head type"), 248, 2, 193, 100);
    g = gpbPrintHeadType;
    cboPrintHeadType = list(g, "cboPrintHeadType",
                            {QStringLiteral("104mm, 8 dots/mm, C1S/GC"), QStringLiteral("56 mm, 8 dots/mm, C1S/GC"),
                             QStringLiteral("112 mm, 8 dots/mm, Near edge")},
                            8, 15, 177, 21, true);
    cboPrintHeadType->setEditText(QStringLiteral("cboPrintHeadType"));
    lblResistance = label(g, "lblResistance", QStringLiteral("Resistance"), 66, 46, true);
    edtResistance = intSpin(g, "edtResistance", 124, 42, 61, 22, 200, 2000, 1, 800);
    btnApplyHead = button(g, "btnApplyHead", QStringLiteral("Apply"), 64, 68, 75, 25);

    gpbCache = group(this, "gpbCache", QStringLiteral("Cache"), 248, 102, 193, 80);
    g = gpbCache;
    lblExtraCache = label(g, "lblExtraCache", QStringLiteral("Extra Cache"), 32, 20, true);
    edtExtraCache = intSpin(g, "edtExtraCache", 99, 16, 65, 22, 0, 100, 1, 0);
    lblK1 = label(g, "lblK1", QStringLiteral("KB"), 168, 20);
    lblDefaultCache = label(g, "lblDefaultCache", QStringLiteral("Default Cache"), 23, 52, true);
    edtDefaultCache = intSpin(g, "edtDefaultCache", 99, 48, 65, 22, 0, 100, 1, 0);
    lblK2 = label(g, "lblK2", QStringLiteral("KB"), 168, 52);

    gpbSpoolSize = group(this, "gpbSpoolSize", QStringLiteral("Spool Size"), 248, 182, 193, 80);
    g = gpbSpoolSize;
    lblRibbonMax = label(g, "lblRibbonMax", QStringLiteral("Ribbon Max"), 34, 20, true);
    edtRibbonMax = floatSpin(g, "edtRibbonMax", 99, 16, 65, 22, 30, 200, 1);
    lblmm3 = label(g, "lblmm3", QStringLiteral("mm"), 168, 20);
    lblRewindMax = label(g, "lblRewindMax", QStringLiteral("Rewind Max"), 32, 52, true);
    edtRewindMax = floatSpin(g, "edtRewindMax", 99, 48, 65, 22, 40, 220, 1);
    lblmm6 = label(g, "lblmm6", QStringLiteral("mm"), 168, 52);

    gpbPrinterOptionsFitted =
        group(this, "gpbPrinterOptionsFitted", QStringLiteral("Tacho Sensors Fitted"), 248, 262, 193, 68);
    g = gpbPrinterOptionsFitted;
    cbxTransferFitted = check(g, "cbxTransferFitted", QStringLiteral("Thermal Transfer"), 58, 20, 104, 13, true);
    cbxRewinderFitted = check(g, "cbxRewinderFitted", QStringLiteral("Internal rewinder"), 60, 44, 102, 13, true);
    // This window's tick boxes carry their caption on the left.
    for (QCheckBox *box : {cbxNoPrintOverRun, cbxTransferFitted, cbxRewinderFitted})
        box->setLayoutDirection(Qt::RightToLeft);

    edtMaxSpeed = hiddenField(this, "edtMaxSpeed", QStringLiteral("150"));
    edtMaxSpeed->setGeometry(460, 4, 29, 21);
}
