#include "desktop/NotificationDelegate.h"

#include "desktop/GlobalHotkeyService.h"
#include "desktop/sys/NotificationService.h"
#include "platform/MainThread.h"

namespace Vellumory::Desktop {

using Platform::UserNotifications;
using Sys::NotificationService;

namespace {

void ClearAndTell()
{
    NotificationService::ClearSavedReminder();
    if (NotificationService::ReminderStateChanged)
        NotificationService::ReminderStateChanged();
}

} // namespace

// Whatever the notification, it is the reminder: the application sends no other.
void NotificationDelegate::WillPresentNotification(UserNotifications&,
                                                   const Platform::NotificationRequest&,
                                                   std::function<void(unsigned)> completionHandler)
{
    Platform::PostToMainThread(ClearAndTell);
    completionHandler(UserNotifications::PresentationBanner | UserNotifications::PresentationSound);
}

// Every response is handled alike; which action it was is not looked at.
void NotificationDelegate::DidReceiveNotificationResponse(UserNotifications&,
                                                          const Platform::NotificationResponse&,
                                                          std::function<void()> completionHandler)
{
    Platform::PostToMainThread([] {
        GlobalHotkeyService::ShowWindow();
        ClearAndTell();
    });
    completionHandler();
}

} // namespace Vellumory::Desktop
