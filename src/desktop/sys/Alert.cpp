/*
 * Run copies the whole alert into the posted work; RunModal builds a platform alert from the
 * fields with its single button.
 */
#include "desktop/sys/Alert.h"

#include "platform/MainThread.h"

namespace Vellumory::Desktop::Sys {

void Alert::Run() const
{
    Platform::PostToMainThread([alert = *this] { alert.RunModal(); });
}

void Alert::RunModal() const
{
    Platform::ModalAlert alert;
    alert.SetMessageText(MessageText);
    alert.SetInformativeText(InformativeText);
    alert.SetAlertStyle(AlertStyle);
    alert.AddButtonWithTitle(ButtonTitle);
    alert.RunModal();
}

} // namespace Vellumory::Desktop::Sys
