#pragma once

#include "platform/ModalAlert.h"

#include <QString>

namespace Vellumory::Desktop::Sys {

// A one-button informational message that may be raised from any thread and always shows as the
// platform's modal alert on the main thread.
class Alert
{
public:
    QString MessageText;
    QString InformativeText;
    QString ButtonTitle = QStringLiteral("OK");
    Platform::ModalAlert::Style AlertStyle = Platform::ModalAlert::Informational;

    // Posts the showing to the main thread and returns at once, on any thread. The posted work
    // holds its own copy of the fields, so the caller's object may go away at once.
    void Run() const;

    // Shows the alert and returns once it is dismissed. Main thread only; for the moments when
    // no later turn of the event loop will come, such as quitting.
    void RunModal() const;
};

} // namespace Vellumory::Desktop::Sys
