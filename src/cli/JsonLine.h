#pragma once
// One flat JSON object written straight into text, for results told by the thousand: the very
// bytes QJsonDocument writes in its compact form, without the cost of a QJsonObject for each.

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QStringList>

namespace cli {

class JsonLine {
public:
    JsonLine() { m_json.reserve(256); }

    // The caller gives the keys in the order a QJsonObject keeps them, sorted by their letters'
    // codes, so that the line is the one QJsonDocument would write.
    JsonLine &text(QLatin1String key, const QString &value);
    JsonLine &number(QLatin1String key, qint64 value);
    JsonLine &flag(QLatin1String key, bool value);
    JsonLine &texts(QLatin1String key, const QStringList &values); // an array of strings

    // The object, and the line break that ends it.
    QByteArray line() const;

private:
    void key(QLatin1String key);

    QByteArray m_json{"{"};
};

} // namespace cli
