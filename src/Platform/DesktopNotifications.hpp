#pragma once
// Desktop notifications: a short message in the desktop's own notification
// bubble, for when no window of ours is on the screen. Posted to the
// session's notification service (org.freedesktop.Notifications on the
// session bus) without waiting for its answer. GUI thread.

#include <memory>
#include <string>

namespace platform {

struct DesktopNotification {
    std::string summary;
    std::string body; // plain text
    bool critical = false;
};

class DesktopNotifications {
public:
    virtual ~DesktopNotifications() = default;
    // False when nothing could be sent (no session bus).
    virtual bool post(const DesktopNotification& notification) = 0;
};

// The session's notification service, for the application `appName` whose
// desktop entry is `desktopEntry`.
std::unique_ptr<DesktopNotifications> makeSessionDesktopNotifications(std::string appName, std::string desktopEntry);

} // namespace platform
