#pragma once
// The advice the output-port window shows for the port and the restart chosen.

#include <QStringList>

class TextCatalogue;

struct PortAdviceCase {
    bool serialPort = false;        // the chosen port is a serial port
    bool restartOffered = false;    // the action offers the restart (apply) or not (prints)
    bool restartWanted = false;     // the restart box is ticked
    bool userBaudIsDefault = false; // the printer's own framing is the link's 9600, No, 8, 1
};

// The lines of the advice, with the texts (and their defaults) from the catalogue.
QStringList portAdvice(const PortAdviceCase &situation, const TextCatalogue &texts);
