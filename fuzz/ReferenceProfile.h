#pragma once
// A plain, slow reading of a profile file's bytes, line by line, that the fuzz targets hold the
// real reader's answers against.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The text without the blanks (spaces and tabs) around it.
QString trimmedOfBlanks(const QString &text);

class ReferenceProfile {
public:
    explicit ReferenceProfile(const QByteArray &bytes);

    struct Entry {
        QString section;
        QString key;
        QString value; // as read: at most 2047 characters
    };

    bool legacyEncoding() const { return m_legacy; }
    bool hasSection(const QString &section) const;
    std::optional<QString> value(const QString &section, const QString &key) const;
    QStringList keys(const QString &section) const;
    QStringList sectionNames() const; // every header's name, duplicates included
    const std::vector<Entry> &reachable() const { return m_reachable; } // what reads reach, each once

private:
    enum class Kind { Other, Section, Entry };
    struct Line {
        Kind kind = Kind::Other;
        QString name;
        QString value;
    };
    int headerOf(const QString &section) const;

    bool m_legacy = false;
    std::vector<Line> m_lines;
    std::vector<Entry> m_reachable;
};
