/*
 * Checks the settings model's tables and its reading rules: listSelection against a table of named
 * cases, the stored settings and their order, the order in which the advanced group is read, the
 * radio groups' codes and defaults, and the limits of list and number controls. The last test
 * feeds readings to takeReading one after another on one ControlValues, so each expectation
 * depends on the steps before it, including radio exclusivity and what a combo list keeps when a
 * value matches nothing.
 */
#include "storage/SettingsModel.h"
#include "CaseName.h"
#include "QStringPrinter.h"
#include "storage/SettingsSection.h"

#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testcases::PrintTo;

// entries is the list, value the stored text, and selected the index listSelection must return,
// with -1 for none.
struct SelectionCase {
    const char *name;
    QStringList entries;
    const char *value;
    int selected;
};

// Read together, these cases show the rule: -1 for an empty list, 0 when no entry equals the
// value, otherwise the last equal entry. Letter case and blanks must match exactly.
const SelectionCase kSelections[] = {
    {"an empty list stays unselected", {}, "9600", -1},
    {"no equal entry gives the first", {"1200", "9600"}, "300", 0},
    {"an equal entry", {"1200", "9600", "19200"}, "9600", 1},
    {"the last of equal entries wins", {"A", "B", "B", "C"}, "B", 2},
    {"letter case counts", {"COM1", "FILE"}, "file", 0},
    {"blanks count", {" ", "A"}, " ", 0},
    {"an empty value matches an empty entry", {"A", ""}, "", 1},
};

class ListSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(ListSelection, IsTheFirstEntryThenTheLastEqualOne)
{
    const SelectionCase &c = GetParam();
    EXPECT_EQ(listSelection(c.entries, QString::fromLatin1(c.value)), c.selected);
}

INSTANTIATE_TEST_SUITE_P(Lists, ListSelection, ::testing::ValuesIn(kSelections), ByCaseName());

TEST(SettingsModel, StoredSettingsAreTheFortyThreeKeysInWritingOrder)
{
    // There are 43 stored keys, with "Baud" first, "Gap sensor" at index 15 and "Port" last.
    ASSERT_EQ(storedSettings().size(), 43u);
    EXPECT_STREQ(storedSettings().front().key, "Baud");
    EXPECT_STREQ(storedSettings()[15].key, "Gap sensor");
    EXPECT_STREQ(storedSettings().back().key, "Port");
    for (const SettingRow &row : settingRows()) {
        SCOPED_TRACE(row.control);
        // settingRow must return the very row in settingRows, not a copy, so the address is
        // compared.
        EXPECT_EQ(&settingRow(row.id), &row);
        // A row is stored exactly when its id is below StoredSettingCount, so the stored rows take
        // the lowest ids.
        EXPECT_EQ(row.stored(), int(row.id) < StoredSettingCount);
        if (row.stored()) {
            // The reader asks for some keys in another letter case, never for another key.
            EXPECT_EQ(QString::fromLatin1(row.readKey).compare(QLatin1String(row.key), Qt::CaseInsensitive),
                      0);
            ASSERT_NE(row.readDefault, nullptr);
        }
    }
}

TEST(SettingsModel, TheAdvancedGroupIsReadOnceEachInItsOwnOrder)
{
    QSet<Setting> advanced;
    for (const SettingRow &row : storedSettings())
        if (row.window == SettingWindow::Advanced)
            advanced.insert(row.id);
    const QSet<Setting> ordered(AdvancedReadingOrder.begin(), AdvancedReadingOrder.end());
    EXPECT_EQ(ordered, advanced);
    // The set equality alone would allow a setting to appear twice in the order; the size
    // comparison rules that out.
    EXPECT_EQ(qsizetype(AdvancedReadingOrder.size()), advanced.size());
    // The largest rolls come before the fitted boxes, whose tick re-applies the spool rules from them.
    const auto at = [](Setting s) {
        return std::find(AdvancedReadingOrder.begin(), AdvancedReadingOrder.end(), s) -
               AdvancedReadingOrder.begin();
    };
    EXPECT_LT(at(Setting::RibbonMax), at(Setting::TransferFitted));
    EXPECT_LT(at(Setting::RewindMax), at(Setting::RewinderFitted));
}

TEST(SettingsModel, EachRadioGroupHasDistinctCodesAndOneButtonSelectedByDefault)
{
    for (RadioGroup group : {RadioGroup::LabelSensor, RadioGroup::LabelMeasurement}) {
        QSet<int> codes;
        int selectedByDefault = 0;
        for (const SettingRow &row : settingRows())
            if (row.radioGroup == group) {
                EXPECT_EQ(row.kind, ControlKind::RadioButton) << row.control;
                EXPECT_FALSE(codes.contains(row.radioCode)) << row.control;
                codes.insert(row.radioCode);
                // A readDefault of "1" marks the button that is on by default; each group must
                // have exactly one.
                selectedByDefault += QLatin1String(row.readDefault) == QLatin1String("1");
            }
        EXPECT_GE(codes.size(), 4);
        EXPECT_EQ(selectedByDefault, 1);
    }
}

TEST(SettingsModel, FixedListsHoldTheirReadDefaultAndNumberFieldsHaveLimits)
{
    for (const SettingRow &row : settingRows()) {
        SCOPED_TRACE(row.control);
        if (row.fixedEntries) {
            // A fixed list must contain its own default, so a fresh reading selects a real entry.
            EXPECT_TRUE(listEntries(row).contains(QLatin1String(row.readDefault)));
        }
        if (row.kind == ControlKind::IntegerSpin || row.kind == ControlKind::DecimalSpin) {
            EXPECT_LT(row.minimum, row.maximum);
            EXPECT_GT(row.step, 0);
            EXPECT_NE(row.design, nullptr);
        }
    }
}

// Plain values take a reading as the controls do.
TEST(SettingsModel, ATakenReadingBehavesAsItsControl)
{
    ControlValues values;
    // Selecting DontRealign clears MeasureEveryError, and reading "0" back leaves the group empty.
    // "Even" matches index 2, but "even" matches nothing and falls to entry 0, "No". A Port with
    // no known entries keeps "LPT1" with index -1. An empty list keeps the earlier index 1.
    takeReading(values, {Setting::MeasureEveryError, {"1", -1, true}});
    takeReading(values, {Setting::DontRealign, {"1", -1, true}});
    EXPECT_FALSE(values.checked(Setting::MeasureEveryError)) << "selecting one clears the others";
    takeReading(values, {Setting::DontRealign, {"0", -1, false}});
    EXPECT_EQ(values.selectedCode(RadioGroup::LabelMeasurement), std::nullopt) << "a group may hold none";
    takeReading(values, {Setting::GapSensor, {"1", -1, true}});
    EXPECT_EQ(values.selectedCode(RadioGroup::LabelSensor), 6);
    EXPECT_EQ(values.selectedCode(RadioGroup::LabelMeasurement), std::nullopt) << "groups are apart";

    takeReading(values, {Setting::Parity, {"Even"}}, QStringList{"No", "Odd", "Even"});
    EXPECT_EQ(values.index(Setting::Parity), 2);
    takeReading(values, {Setting::Parity, {"even"}}, QStringList{"No", "Odd", "Even"});
    EXPECT_EQ(values.index(Setting::Parity), 0);
    EXPECT_EQ(values.text(Setting::Parity), "No");
    takeReading(values, {Setting::Port, {"LPT1"}});
    EXPECT_EQ(values.text(Setting::Port), "LPT1") << "entries not known: the text as read";
    EXPECT_EQ(values.index(Setting::Port), -1);
    takeReading(values, {Setting::PrintHeadType, {"B"}}, QStringList{"A", "B"});
    takeReading(values, {Setting::PrintHeadType, {"C"}}, QStringList{});
    EXPECT_EQ(values.index(Setting::PrintHeadType), 1) << "an empty list keeps what it showed";
}

} // namespace
