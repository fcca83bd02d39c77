#pragma once
// The communication-problem window after a failed port action, with the system's reason.

class TfrmCommProb;

// Puts the reason the last port operation failed (lastPortFailureText; none when no port
// operation failed) below the window's check list and shows the window through showModal.
// Returns its result.
int showCommunicationProblem(TfrmCommProb &window);
