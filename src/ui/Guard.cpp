/*
 * Runs action bodies so that an AppError or standard exception ends in the error box and counts as
 * one failure.
 */
#include "ui/Guard.h"

#include "storage/Errors.h"
#include "ui/Modal.h"

namespace {
int g_failures = 0;
}

bool runAction(const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (const AppError &error) {
        ++g_failures;
        showErrorBox(error.message());
    } catch (const std::exception &error) {
        ++g_failures;
        showErrorBox(QString::fromLocal8Bit(error.what()));
    }
    // Reached only after one of the two kinds of error has been caught and shown.
    return false;
}

int failedActionCount() { return g_failures; }
