#pragma once

// The notification centre's delegate: a reminder that falls due while the application is active
// is shown all the same, as a banner with its sound, and a click on a shown reminder brings the
// note window back. Either way the saved reminder time goes and the bell is told. Both steps run
// on a later turn of the main event loop, after the centre's completion handler, so the centre
// never waits for them.

#include "platform/UserNotifications.h"

namespace Vellumory::Desktop {

class NotificationDelegate : public Platform::UserNotificationCenterDelegate
{
public:
    void WillPresentNotification(Platform::UserNotifications& center,
                                 const Platform::NotificationRequest& notification,
                                 std::function<void(unsigned)> completionHandler) override;
    void DidReceiveNotificationResponse(Platform::UserNotifications& center,
                                        const Platform::NotificationResponse& response,
                                        std::function<void()> completionHandler) override;
};

} // namespace Vellumory::Desktop
