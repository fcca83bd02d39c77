#include "ui/PortProblem.h"

#include "link/PortFailure.h"
#include "ui/CommProb.h"
#include "ui/Modal.h"

int showCommunicationProblem(TfrmCommProb &window, const PortFailure &failure)
{
    window.setFailureReason(failure.text);
    return showModal(window);
}
