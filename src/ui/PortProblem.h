#pragma once
// The communication-problem window after a failed port action, with the system's reason; and the
// same words on standard error.

#include <QString>

struct PortFailure;
class PortResult;
class TfrmCommProb;

// Puts the failure's reason and advice (none when it has no text) below the window's check list
// and shows the window through showModal. Returns its result.
int showCommunicationProblem(TfrmCommProb &window, const PortFailure &failure);

// What a port action came to, also on standard error, so that someone who started the program from
// a terminal reads it there: a port's failure in the problem window's words, or the number a print
// queue gave the job. An output file's failure has its error box alone.
void tellOnTerminal(const PortResult &result, const QString &port, const QString &device);
