// A value as check, preview and apply read it: the same verdict from all three, on the side the
// windows take, with the key named in every refusal.

#include "CaseName.h"
#include "InsideRun.h"
#include "TempProgramDir.h"

#include <QHash>
#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

using testcases::PrintTo;

const QByteArray kIndustrialHeader =
    "[Current]\nPrinter Type=Veltrane VT-4 Industrial\n[Veltrane VT-4 Industrial]\n";

class SettingValues : public ::testing::Test {
protected:
    SettingValues() { copyShippedData(dir.dir()); }
    VeltoolRun run(const QStringList &arguments) const { return runInside(dir.dir(), arguments); }

    TempProgramDir dir;
};

// The windows copy the heat and speed fields' text, trimmed, into the string, and refuse at the
// build (the error box) what is not an optional minus and digits: a plus sign too, although the
// fields' limit checks read one. check refuses it as preview and apply do, by its key.
TEST_F(SettingValues, ALeadingPlusIsRefusedByEveryCommandAsTheWindowsRefuseIt)
{
    for (const QStringList &command :
         {QStringList{"check"}, QStringList{"preview"}, QStringList{"apply", "--port", "file:out.PRN"}}) {
        const VeltoolRun result =
            run(command + QStringList{"--type", "Veltrane VT-4 Industrial", "--set", "Heat Setting= +128 "});
        EXPECT_EQ(result.status, 2) << command.first().toStdString();
        EXPECT_TRUE(result.errText().contains("Heat Setting=+128: '+128' is not a valid whole number"))
            << command.first().toStdString() << ": " << result.errText().toStdString();
    }
    EXPECT_FALSE(dir.exists("out.PRN"));
}

struct Unbuildable {
    const char *name;
    QByteArray line;
    const char *says;
};

const Unbuildable kUnbuildable[] = {
    {"WordForAWholeNumber", "Heat Setting=hot\n", "Heat Setting=hot: 'hot' is not a valid whole number"},
    {"PlusSign", "Print Speed=+70\n", "Print Speed=+70: '+70' is not a valid whole number"},
    {"WordForALength", "Ribbon low=wide\n", "Ribbon low=wide: 'wide' is not a valid number"},
};

class UnbuildableValue : public SettingValues, public ::testing::WithParamInterface<Unbuildable> {};

TEST_P(UnbuildableValue, IsRefusedByItsKeyByCheckPreviewAndApply)
{
    dir.write("bad.CFG", kIndustrialHeader + GetParam().line);
    for (const QStringList &arguments :
         {QStringList{"check"}, QStringList{"preview"}, QStringList{"apply", "--port", "file:out.PRN"}}) {
        const VeltoolRun result = run(arguments + QStringList{"--settings", "bad.CFG"});
        EXPECT_EQ(result.status, 2) << arguments.first().toStdString();
        EXPECT_TRUE(result.errText().contains(GetParam().says))
            << arguments.first().toStdString() << ": " << result.errText().toStdString();
    }
    EXPECT_FALSE(dir.exists("out.PRN"));
}

INSTANTIATE_TEST_SUITE_P(Values, UnbuildableValue, ::testing::ValuesIn(kUnbuildable), ByCaseName());

TEST_F(SettingValues, ATickBoxTakesTheWordsPeopleUse)
{
    const std::pair<const char *, const char *> words[] = {{"yes", "1"},   {"No", "0"}, {"true", "1"},
                                                           {"FALSE", "0"}, {"1", "1"},  {"0", "0"}};
    for (const auto &[word, stored] : words) {
        const VeltoolRun result = run({"show", "--type", "Veltrane VT-4 Industrial", "--set",
                                       QString("Cutter Fitted=") + word, "--json"});
        ASSERT_EQ(result.status, 0) << word << result.errText().toStdString();
        EXPECT_EQ(
            jsonObjects(result.out).value(0).value("settings").toObject().value("Cutter Fitted").toString(),
            stored)
            << word;
    }
    const VeltoolRun refused = run({"show", "--set", "Cutter Fitted=2"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(
        refused.errText().contains("Cutter Fitted takes 1 or 0 (yes or no, true or false), not \"2\""))
        << refused.errText().toStdString();
}

TEST_F(SettingValues, AMistypedKeyIsNamedWithTheNearestAndTheListingThatHasThemAll)
{
    const VeltoolRun result = run({"preview", "--set", "heat seting=100"});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.errText().contains(
        "there is no setting \"heat seting\" (did you mean \"Heat Setting\"?); `veltool settings` lists"))
        << result.errText().toStdString();
}

} // namespace

namespace {

// Every key with what it takes, from the same model the windows make their controls from.
TEST_F(SettingValues, SettingsListsEveryKeyWithItsValuesOrLimitsAndUnit)
{
    const VeltoolRun result = run({"settings", "--type", "Veltrane VT-2 Compact", "--json"});
    ASSERT_EQ(result.status, 0) << result.errText().toStdString();
    const QList<QJsonObject> keys = jsonObjects(result.out);
    ASSERT_EQ(keys.size(), 43);
    QHash<QString, QJsonObject> byKey;
    for (const QJsonObject &key : keys)
        byKey.insert(key.value("key").toString(), key);
    const QJsonObject heat = byKey.value("Heat Setting");
    EXPECT_EQ(heat.value("kind").toString(), "number");
    EXPECT_EQ(heat.value("unit").toString(), "%");
    EXPECT_TRUE(heat.value("whole").toBool());
    EXPECT_LT(heat.value("minimum").toDouble(), heat.value("maximum").toDouble());
    EXPECT_EQ(byKey.value("Ribbon low").value("unit").toString(), "mm");
    EXPECT_FALSE(byKey.value("Ribbon low").value("whole").toBool());
    EXPECT_EQ(byKey.value("Cutter Fitted").value("kind").toString(), "flag");
    EXPECT_TRUE(byKey.value("Baud").value("values").toArray().contains("9600"));
    EXPECT_EQ(byKey.value("Print head type").value("values").toArray(),
              QJsonArray({"56 mm, 8 dots/mm, flat", "48 mm, 8 dots/mm, flat"}))
        << "the type's own heads";

    // Every value it offers is one --set takes.
    const QString speed = QString::number(byKey.value("Print Speed").value("maximum").toInt());
    EXPECT_EQ(run({"preview", "--type", "Veltrane VT-2 Compact", "--set", "Print Speed=" + speed, "--set",
                   "Print head type=48 mm, 8 dots/mm, flat"})
                  .status,
              0);
    const VeltoolRun text = run({"settings", "--type", "Veltrane VT-2 Compact"});
    EXPECT_TRUE(text.outText().contains("\nHeat Setting: ")) << text.outText().toStdString();
}

} // namespace
