// A JSON line written by hand is the line QJsonDocument writes for the same object, whatever the
// texts hold.

#include "cli/JsonLine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

QByteArray qtLine(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

TEST(JsonLine, WritesWhatQJsonDocumentWrites)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("tcp://127.0.0.1:9100"),
        QStringLiteral("quote \" backslash \\ slash / tab \t line\nreturn\r feed\f back\b"),
        QString::fromUtf16(u"\u0001\u001f\u007f\u0080\u009f"),
        QString::fromUtf16(u"Größe \u00e9 \u20ac \u2028 \uffff"),
        QString::fromUtf16(u"\U0001F5A8 printer"),
        QString(QChar(0xd800)) + QStringLiteral(" lone ") + QChar(0xdc00) + QChar(0xdbff),
    };
    for (const QString &text : texts) {
        // The keys are added in alphabetical order because QJsonObject writes its keys sorted,
        // whatever order the object below lists them in; a line in any other order would differ.
        const QByteArray mine = cli::JsonLine()
                                    .number(QLatin1String("bytes"), -85)
                                    .flag(QLatin1String("never"), false)
                                    .texts(QLatin1String("notices"), {text, QStringLiteral("second")})
                                    .text(QLatin1String("port"), text)
                                    .flag(QLatin1String("recorded"), true)
                                    .number(QLatin1String("size"), 9007199254740993)
                                    .line();
        const QByteArray qt = qtLine({{"port", text},
                                      {"bytes", -85},
                                      {"recorded", true},
                                      {"never", false},
                                      {"notices", QJsonArray{text, QStringLiteral("second")}},
                                      {"size", qint64(9007199254740993)}});
        // Naming the text makes a failure say which case broke.
        EXPECT_EQ(mine, qt) << text.toStdString();
    }
    // Edge cases with no text to vary: an object with no keys, and an array with no elements.
    EXPECT_EQ(cli::JsonLine().line(), qtLine({}));
    EXPECT_EQ(cli::JsonLine().texts(QLatin1String("notices"), {}).line(), qtLine({{"notices", QJsonArray()}}));
}

} // namespace
