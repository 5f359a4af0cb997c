/*
 * Shows an alert as a modal message box, always on the main thread.
 */
#include "desktop/ui/Alert.h"

#include "platform/MainThread.h"

#include <QPushButton>

namespace Vellumory::Desktop::UI {

void Alert::Run() const
{
    // The lambda holds its own copy of the alert, so the caller's object may go before the box
    // appears; Run returns at once.
    Platform::PostToMainThread([alert = *this] { alert.RunModal(); });
}

void Alert::RunModal() const
{
    QMessageBox box;
    box.setText(MessageText);
    box.setInformativeText(InformativeText);
    box.setIcon(AlertStyle);
    box.addButton(ButtonTitle, QMessageBox::AcceptRole);
    box.exec();
}

} // namespace Vellumory::Desktop::UI
