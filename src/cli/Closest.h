#pragma once
// The word a mistyped one was most likely meant to be, for "did you mean" in a usage error.

#include <QString>
#include <QStringList>

namespace cli {

// The candidate nearest to word, ignoring letter case: equal but for case, or within a few typing
// mistakes (a letter missing, extra, wrong or two swapped) for its length. Empty when none is near.
QString closestWord(const QString &word, const QStringList &candidates);

} // namespace cli
