/*
 * Reports what a port action came to in two places: the problem window, shown through showModal
 * with the failure's text, and standard error, with one line per message.
 */
#include "ui/PortProblem.h"

#include "link/PortFailure.h"
#include "storage/TextCatalogue.h"
#include "ui/CommProb.h"
#include "ui/Modal.h"

#include <QStringList>

#include <cstdio>

int showCommunicationProblem(TfrmCommProb &window, const PortFailure &failure)
{
    window.setFailureReason(failure.text);
    return showModal(window);
}

void tellOnTerminal(const PortResult &result, const QString &port, const QString &device)
{
    QStringList lines;
    // A file failure is left out here; any other failure's text gives one "veltool: " line for
    // each line it holds.
    if (!result.ok() && result.failure().channel != PortFailure::Channel::File) {
        lines = result.failure().text.split(QLatin1Char('\n'));
    } else if (result.ok() && result.job() != 0) {
        lines << TextCatalogue()
                     .label(QStringLiteral("PortJobSent"), QStringLiteral("%1 (%2) took the bytes as job %3."))
                     .arg(port, device, QString::number(result.job()));
    }
    // Notices follow, whether the action succeeded or failed, so a success with job 0 writes only
    // its notices.
    lines << result.notices();
    QByteArray out;
    for (const QString &line : lines)
        out += "veltool: " + line.toLocal8Bit() + '\n';
    // All lines are gathered first, then written in one call and flushed.
    std::fputs(out.constData(), stderr);
    std::fflush(stderr);
}
