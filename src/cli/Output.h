#pragma once
// Where a command's words go: results to standard output, as text or one JSON object per line,
// problems to standard error. Each call writes whole lines at once.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace cli {

class Output {
public:
    explicit Output(bool json = false) : m_json(json) {}
    bool json() const { return m_json; }

    void text(const QString &lines) const;        // standard output, as it stands
    void bytes(const QByteArray &raw) const;      // standard output, byte for byte
    void object(const QJsonObject &object) const; // standard output, one line
    void problem(const QString &lines) const;     // standard error, each line led by "veltool: "

private:
    bool m_json = false;
};

} // namespace cli
