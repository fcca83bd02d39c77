#pragma once
// Why the last port operation failed: the port, its device, the step and the system's error, told
// in plain words with advice for the common cases, for the problem window and standard error.

#include <QString>
#include <QtGlobal>
#include <optional>

class TextCatalogue;

enum class PortStep { Open, Configure, Write, Close };

struct PortFailure {
    QString port;   // as the program names it ("COM1")
    QString device; // the device the name stands for ("/dev/ttyS0"); empty when it stands for none
    PortStep step = PortStep::Open;
    int error = 0;         // the errno of the failed call; 0 for a write the port did not take in time
    qsizetype written = 0; // for a write: how much of it went out
    qsizetype length = 0;  // and how long it was
    QString user;          // who tried; recordPortFailure fills in the user running the program
};

// Keeps the failure as the last one, replacing any earlier, and writes its text to standard error
// so that someone who started the program from a terminal sees it.
void recordPortFailure(const PortFailure &failure);
// Forgets the last failure: a new port action begins.
void clearPortFailure();
std::optional<PortFailure> lastPortFailure();

// The failure in words: first what failed ("COM1 (/dev/ttyS0) could not be opened: Permission
// denied [EACCES]."), then, for the common causes, what to do: the group to join for a device the
// user may not use, the program holding a busy port, a device that is gone, a printer that took
// nothing within the write time-out, a serial port on something that is no serial line. Texts are
// the "Labels" keys "PortReason..." of the text file, with built-in defaults.
QString portFailureText(const PortFailure &failure, const TextCatalogue &texts);

// The text of the last failure, with the text file read now; empty when no port action failed.
QString lastPortFailureText();
