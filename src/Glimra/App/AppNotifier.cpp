/*
 * Answers whether the studio can be seen and passes messages on to the desktop's notifications.
 */
#include "Glimra/App/AppNotifier.hpp"

AppNotifier::AppNotifier(StudioWindowFn studioWindow, TrayShownFn trayShown,
                         std::unique_ptr<platform::DesktopNotifications> notifications)
    : studioWindow_(std::move(studioWindow)), trayShown_(std::move(trayShown)),
      notifications_(std::move(notifications)) {}

bool AppNotifier::studioOnScreen() const {
    const QWidget* window = studioWindow_ ? studioWindow_() : nullptr;
    // Qt counts a minimised window as visible, hence the second test.
    return window && window->isVisible() && !window->isMinimized();
}

bool AppNotifier::notify(const std::string& summary, const std::string& body, bool urgent) {
    // False without a notification service.
    return notifications_ && notifications_->post({summary, body, urgent});
}
