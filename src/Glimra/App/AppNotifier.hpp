#pragma once
// Failures and confirmations told where the user is: whether the studio
// window is on the screen, and the desktop's notifications for when it is
// not. GUI thread.

#include <functional>
#include <memory>

#include <QWidget>

#include "GlimraViewModel/Ports/DesktopPorts.hpp"
#include "Platform/DesktopNotifications.hpp"

class AppNotifier final : public NotifierPort {
public:
    // The studio window, when there is one.
    using StudioWindowFn = std::function<QWidget*()>;

    AppNotifier(StudioWindowFn studioWindow, std::unique_ptr<platform::DesktopNotifications> notifications);

    bool studioOnScreen() const override;
    bool notify(const std::string& summary, const std::string& body, bool urgent) override;

private:
    StudioWindowFn studioWindow_;
    std::unique_ptr<platform::DesktopNotifications> notifications_;
};
