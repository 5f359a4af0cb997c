#include "desktop/ui/Alert.h"

#include "platform/MainThread.h"

#include <QPushButton>

namespace Vellumory::Desktop::UI {

void Alert::Run() const
{
    Platform::PostToMainThread([alert = *this] {
        QMessageBox box;
        box.setText(alert.MessageText);
        box.setInformativeText(alert.InformativeText);
        box.setIcon(alert.AlertStyle);
        box.addButton(alert.ButtonTitle, QMessageBox::AcceptRole);
        box.exec();
    });
}

} // namespace Vellumory::Desktop::UI
