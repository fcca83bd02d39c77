#include "cli/Closest.h"

#include <algorithm>
#include <vector>

namespace cli {

namespace {

// Edits between the two (optimal string alignment: a swap of neighbours is one edit).
qsizetype distance(const QString &a, const QString &b)
{
    const qsizetype n = a.size(), m = b.size();
    std::vector<std::vector<qsizetype>> d(std::size_t(n + 1), std::vector<qsizetype>(std::size_t(m + 1)));
    for (qsizetype i = 0; i <= n; ++i)
        d[i][0] = i;
    for (qsizetype j = 0; j <= m; ++j)
        d[0][j] = j;
    for (qsizetype i = 1; i <= n; ++i)
        for (qsizetype j = 1; j <= m; ++j) {
            const qsizetype cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[n][m];
}

} // namespace

QString closestWord(const QString &word, const QStringList &candidates)
{
    // Long arguments are no mistyped command or key; comparing them would only cost time.
    if (word.isEmpty() || word.size() > 64)
        return {};
    const QString folded = word.toCaseFolded();
    QString best;
    qsizetype bestDistance = 0;
    for (const QString &candidate : candidates) {
        const qsizetype d = distance(folded, candidate.toCaseFolded());
        if (best.isEmpty() || d < bestDistance) {
            best = candidate;
            bestDistance = d;
        }
    }
    // A short word is near only when one edit away; a longer one may take two.
    const qsizetype allowed = folded.size() <= 4 ? 1 : 2;
    return !best.isEmpty() && bestDistance <= allowed ? best : QString();
}

} // namespace cli
