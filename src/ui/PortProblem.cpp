#include "ui/PortProblem.h"

#include "link/PortFailure.h"
#include "ui/CommProb.h"
#include "ui/Modal.h"

int showCommunicationProblem(TfrmCommProb &window)
{
    window.setFailureReason(lastPortFailureText());
    return showModal(window);
}
