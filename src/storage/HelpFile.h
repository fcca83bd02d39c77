#pragma once
// The program's help file ("Veltool.hlp"): topics found by context number or context string.
//
// The file is plain text, in UTF-8 or, when it is not valid UTF-8, Windows-1252, as the text file
// (a byte-order mark and CR LF line ends are allowed):
//
//   ; A line whose first non-blank character is ";" is a comment, anywhere in the file.
//   @topic IDH_CONTENTS
//   @title Veltrane Help
//   A paragraph runs over one or more lines; a blank line ends it.
//
//   - A line that begins with "- " starts a list item; lines after it continue the item.
//   - A link: [[50]] shows the title of topic 50, [[50|its own text]] shows that text.
//
//   @topic 50 IDH_COMMUNICATION
//   @title Communication
//   ...
//
// "@topic" starts a topic and names it by one or more keys separated by blanks: a key of digits is
// a context number (1 and up), any other key is a context string (letters, digits, "_" and ".";
// matched regardless of case). No key may name two topics. "@title" gives the topic's title, once
// per topic. Links name a topic by one of its keys. Only comments and blank lines may come before
// the first topic; a body line cannot begin with "@". The file must hold a topic named
// "IDH_CONTENTS", which the Help Topics command opens.

#include "storage/Errors.h"

#include <QList>
#include <QString>
#include <QStringList>

// A help file that cannot be used: missing, unreadable, not text, not in the format above, or
// without its contents topic. The message names the file (and the line, for a format error).
class HelpFileError : public AppError {
public:
    HelpFileError(const QString &path, const QString &message) : AppError(message), m_path(path) {}
    const QString &path() const { return m_path; }

private:
    QString m_path;
};

// A run of text in a paragraph or list item; a link when target is a topic's index.
struct HelpSpan {
    QString text;
    int target = -1;
};

struct HelpBlock {
    enum class Kind { Paragraph, ListItem };
    Kind kind = Kind::Paragraph;
    QList<HelpSpan> spans;
};

struct HelpTopic {
    QList<int> numbers; // context numbers
    QStringList names;  // context strings, as written
    QString title;
    QList<HelpBlock> blocks;
};

class HelpFile {
public:
    static constexpr const char *ContentsName = "IDH_CONTENTS";

    // Reads and checks the whole file. Throws HelpFileError.
    static HelpFile load(const QString &path);

    const QString &path() const { return m_path; }
    const QList<HelpTopic> &topics() const { return m_topics; }

    // The index of the topic with that context number or string, or -1.
    int topicByNumber(int number) const;
    int topicByName(const QString &name) const;
    // The topic named "IDH_CONTENTS"; every loaded file has one.
    int contentsTopic() const { return topicByName(QLatin1String(ContentsName)); }

private:
    class Parser;

    QString m_path;
    QList<HelpTopic> m_topics;
};
