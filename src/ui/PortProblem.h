#pragma once
// The communication-problem window after a failed port action, with the system's reason.

struct PortFailure;
class TfrmCommProb;

// Puts the failure's reason and advice (none when it has no text) below the window's check list
// and shows the window through showModal. Returns its result.
int showCommunicationProblem(TfrmCommProb &window, const PortFailure &failure);
