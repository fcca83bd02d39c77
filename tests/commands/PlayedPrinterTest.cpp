// A played printer: each writer's bytes read as they arrive, each sequence given as it ends, and
// one store of what such a printer keeps for all its writers.

#include "commands/PlayedPrinter.h"
#include "WorkedExampleStrings.h"
#include "commands/CommandStrings.h"
#include "commands/Sequences.h"

#include <gtest/gtest.h>

namespace {

using S = Setting;

std::optional<QString> stored(const PlayedPrinter &printer, Setting setting)
{
    return printer.store().value(setting);
}

TEST(PlayedPrinter, WritersPiecesDoNotMixAndShareOneStore)
{
    PlayedPrinter printer;
    auto taken = printer.take(1, examples::FirstMain.left(30));
    EXPECT_TRUE(taken.sequences.empty());
    EXPECT_FALSE(taken.changed);

    taken = printer.take(2, examples::General);
    ASSERT_EQ(taken.sequences.size(), 1u);
    EXPECT_EQ(taken.sequences.front().kind, SequenceKind::GeneralString);
    EXPECT_TRUE(taken.changed);
    EXPECT_EQ(printer.writers(), 2u);

    taken = printer.take(1, examples::FirstMain.mid(30));
    ASSERT_EQ(taken.sequences.size(), 1u);
    EXPECT_EQ(taken.sequences.front().kind, SequenceKind::MainString);
    EXPECT_EQ(taken.sequences.front().offset, 0);
    EXPECT_TRUE(taken.changed);
    EXPECT_EQ(stored(printer, S::Baud), "9600");
    EXPECT_EQ(stored(printer, S::Measurement), "70");

    EXPECT_TRUE(printer.finish(1).sequences.empty());
    EXPECT_EQ(printer.writers(), 1u);
    EXPECT_TRUE(printer.finish(7).sequences.empty());
}

TEST(PlayedPrinter, AStringCutOffChangesNothing)
{
    PlayedPrinter printer;
    EXPECT_TRUE(printer.take(1, examples::SecondMain.chopped(3)).sequences.empty());
    const auto taken = printer.finish(1);
    ASSERT_EQ(taken.sequences.size(), 1u);
    EXPECT_FALSE(taken.sequences.front().complete);
    EXPECT_EQ(taken.sequences.front().problems.back().kind, ProblemKind::CutOff);
    EXPECT_FALSE(taken.changed);
    EXPECT_EQ(stored(printer, S::Baud), std::nullopt);
}

TEST(PlayedPrinter, TheLastValueSentIsKept)
{
    PlayedPrinter printer;
    EXPECT_TRUE(printer.take(1, examples::FirstMain).changed);
    EXPECT_FALSE(printer.take(1, examples::FirstMain).changed);
    EXPECT_EQ(stored(printer, S::UseDipSwitch), "1");

    EXPECT_TRUE(printer.take(1, examples::SecondMain).changed);
    EXPECT_EQ(stored(printer, S::Baud), "19200");
    EXPECT_EQ(stored(printer, S::Parity), "Even");
    EXPECT_EQ(stored(printer, S::GapSensor), "1");
    EXPECT_EQ(stored(printer, S::UseDipSwitch), "0");
    EXPECT_EQ(stored(printer, S::ThermalTransfer), "0");

    // The framing restore before a restart gives the printer the link's framing again.
    const auto taken = printer.take(1, QByteArray(FramingRestore) + RestartCommand);
    ASSERT_EQ(taken.sequences.size(), 2u);
    EXPECT_TRUE(taken.changed);
    EXPECT_EQ(stored(printer, S::Baud), "9600");
    EXPECT_EQ(stored(printer, S::Parity), "No");
    EXPECT_EQ(stored(printer, S::DataBits), "8");
    EXPECT_EQ(stored(printer, S::StopBits), "1");
}

// The builder leaves a radio group's item out only when none of its buttons is selected.
TEST(PlayedPrinter, AWholeMainStringWithoutASensorItemSelectsNoButton)
{
    PlayedPrinter printer;
    printer.take(1, examples::FirstMain);
    QByteArray noSensor = examples::FirstMain;
    noSensor.replace(QByteArray("\x1B#0A"), QByteArray());
    EXPECT_TRUE(printer.take(1, noSensor).changed);
    for (S button : {S::UseDipSwitch, S::AutoDetect, S::GapSensor, S::MarkSensor})
        EXPECT_EQ(stored(printer, button), "0") << settingRow(button).control;
    EXPECT_EQ(stored(printer, S::MeasureEveryError), "1");

    // A string the builder did not write says nothing of what it leaves out.
    printer.take(1, examples::SecondMain);
    EXPECT_FALSE(printer.take(1, QByteArray(CommandHeader) + "\x1B#8B" + CommandClose).sequences.empty());
    EXPECT_EQ(stored(printer, S::GapSensor), "1");
    EXPECT_EQ(stored(printer, S::Baud), "9600");
}

TEST(PlayedPrinter, PrintsAndTheRestartStoreNothing)
{
    PlayedPrinter printer;
    QByteArray prints;
    for (const QByteArray &write : testLabelWrites("ABC"))
        prints += write;
    for (const QByteArray &write : informationPageWrites())
        prints += write;
    prints += CalibrationCommand;
    prints += RestartCommand;
    const auto taken = printer.take(1, prints);
    EXPECT_EQ(taken.sequences.size(), 4u);
    EXPECT_FALSE(taken.changed);
    for (const SettingRow &row : settingRows())
        EXPECT_EQ(stored(printer, row.id), std::nullopt) << row.control;
}

TEST(PlayedPrinter, SettingsNeedAPrinterType)
{
    PlayedPrinter bare;
    EXPECT_EQ(bare.settings(), std::nullopt);

    auto type = std::make_shared<PrinterTypeFacts>();
    type->name = "Alpha";
    type->headCodes = {PrinterTypeFacts::HeadCodes{832, 1}};
    PlayedPrinter typed(type);
    typed.take(1, examples::Head);
    const auto settings = typed.settings();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->type, "Alpha");
    EXPECT_EQ(settings->values.text(S::Resistance), "800");
    EXPECT_TRUE(settings->notCarried.contains("Baud"));
    EXPECT_FALSE(settings->notCarried.contains("Resistance"));
    const QByteArray file = settingsFileContents(*settings);
    EXPECT_TRUE(file.startsWith("[Alpha]\n")) << file.toStdString();
    EXPECT_TRUE(file.contains("\nResistance=800\n"));
    EXPECT_TRUE(file.endsWith("[Current]\nPrinter Type=Alpha\n")) << file.toStdString();
}

} // namespace
