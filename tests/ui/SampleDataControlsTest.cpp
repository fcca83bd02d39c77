// The shipped profiles against the controls their values are loaded into: every key of the
// settings section must hold a value that its control, as the program builds it, accepts.

#include "ProgramFixture.h"
#include "ShippedData.h"
#include "storage/Numbers.h"
#include "storage/ProfileFile.h"
#include "storage/SettingsKeys.h"
#include "ui/Advanced.h"
#include "ui/Main.h"
#include "ui/SpinF.h"
#include "ui/Warning.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

QStringList entries(const QComboBox *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

TEST(SampleDataControls, EveryKeyHoldsAValueItsControlAccepts)
{
    // The windows as created, before any file or rule has touched their lists and limits.
    ProgramFixture program;
    program.writeProfile("A.VLT", "Alpha");
    program.createWindows();
    QWidget *windows[] = {program.main, program.advanced, program.warning};

    const QStringList profiles = shippedProfiles();
    ASSERT_FALSE(profiles.isEmpty());
    for (const QString &path : profiles) {
        const ProfileFile profile(path);
        const QString type = profile.readString(QStringLiteral("Printer"), QStringLiteral("Name"), QString());
        for (const SettingKey &key : SettingKeys) {
            SCOPED_TRACE((QFileInfo(path).fileName() + QStringLiteral(": ") + QLatin1String(key.key)).toStdString());
            ASSERT_TRUE(profile.hasKey(type, QLatin1String(key.key)));
            const QString text = profile.readString(type, QLatin1String(key.key), QString());
            QWidget *control = windows[int(key.window)]->findChild<QWidget *>(QLatin1String(key.control));
            ASSERT_NE(control, nullptr);

            if (auto *list = qobject_cast<QComboBox *>(control)) {
                // The head list is checked against the type's own heads; the others pick by exact
                // text, and anything else would silently become their first entry.
                if (!list->isEditable()) {
                    EXPECT_TRUE(entries(list).contains(text)) << text.toStdString();
                }
            } else if (qobject_cast<QAbstractButton *>(control)) {
                EXPECT_TRUE(text == QLatin1String("0") || text == QLatin1String("1")) << text.toStdString();
            } else if (auto *whole = qobject_cast<TSpinEdit *>(control)) {
                const auto v = tryParseInt(text);
                ASSERT_TRUE(v.has_value()) << text.toStdString();
                EXPECT_GE(*v, whole->MinValue());
                EXPECT_LE(*v, whole->MaxValue());
            } else if (auto *decimal = qobject_cast<TSpinFloatEdit *>(control)) {
                // Written with "." so that the file reads the same under every locale.
                EXPECT_FALSE(text.contains(QLatin1Char(','))) << text.toStdString();
                const auto v = tryParseDecimal(NormaliseDecimal(text));
                ASSERT_TRUE(v.has_value()) << text.toStdString();
                EXPECT_GE(*v, decimal->MinValue());
                EXPECT_LE(*v, decimal->MaxValue());
            } else {
                ADD_FAILURE() << "no reading rule for " << key.control;
            }
        }
    }
}

} // namespace
