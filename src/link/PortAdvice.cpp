/*
 * Builds the advice lines shown for a port, each text taken from the catalogue by its key with an
 * English default.
 */
#include "link/PortAdvice.h"

#include "storage/TextCatalogue.h"

QStringList portAdvice(const PortAdviceCase &c, const TextCatalogue &texts)
{
    auto text = [&](const char *key, const char *defaultText) {
        return texts.label(QLatin1String(key), QLatin1String(defaultText));
    };
    QStringList lines;
    if (c.serialPort) {
        lines << text("mmoWarning1", "The printer should be forced to a baud rate of 9600 bps.") << QString();
        // Restarting loads the printer's own framing, which the link then no longer speaks.
        if (c.restartOffered && c.restartWanted && !c.userBaudIsDefault)
            lines << text("mmoWarning4",
                          "WARNING: When the printer is restarted it will revert to its programmed baud rate.")
                  << QString();
    } else {
        // Two empty lines where a serial port gets its baud-rate advice and the blank line after
        // it.
        lines << QString() << QString();
    }
    // With no restart offered, the printer must already be ready. When a restart is wanted, the
    // head is opened so it feeds no labels. Offered but unwanted adds nothing.
    if (!c.restartOffered)
        lines << text("mmoWarning3", "Make sure the printer is ready to print.");
    else if (c.restartWanted)
        lines << text("mmoWarning2", "Open the print head to avoid feeding labels.");
    return lines;
}
