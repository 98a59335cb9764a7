#pragma once
// Failures and confirmations told where the user is: whether the studio
// window is on the screen, whether a tray host shows our tray item, and the
// desktop's notifications for when the studio is not there. GUI thread.

#include <functional>
#include <memory>

#include <QWidget>

#include "GlimraViewModel/Ports/DesktopPorts.hpp"
#include "Platform/DesktopNotifications.hpp"

class AppNotifier final : public NotifierPort {
public:
    // The studio window, when there is one.
    using StudioWindowFn = std::function<QWidget*()>;
    // Whether a tray host shows our item.
    using TrayShownFn = std::function<bool()>;

    AppNotifier(StudioWindowFn studioWindow, TrayShownFn trayShown,
                std::unique_ptr<platform::DesktopNotifications> notifications);

    bool studioOnScreen() const override;
    bool trayMenuShown() const override { return trayShown_ && trayShown_(); }
    bool notify(const std::string& summary, const std::string& body, bool urgent) override;

private:
    StudioWindowFn studioWindow_;
    TrayShownFn trayShown_;
    std::unique_ptr<platform::DesktopNotifications> notifications_;
};
