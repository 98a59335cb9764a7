#pragma once
// Alerts as modal message boxes: the first button is the default, the last
// of several answers Escape, and the box runs its own event loop until it is
// answered. GUI thread only.

#include <memory>
#include <vector>

#include <QMessageBox>

#include "GlimraViewModel/Ports/DesktopPorts.hpp"

class MessageBoxAlerts final : public AlertsPort {
public:
    explicit MessageBoxAlerts(QMessageBox::Icon icon) : icon_(icon) {}

    // The index of the button pressed; -1 when the box closed otherwise.
    QCoro::Task<int> present(Alert alert) override;

    // The box for an alert, its buttons in the alert's order.
    static std::unique_ptr<QMessageBox> makeBox(const Alert& alert, QMessageBox::Icon icon,
                                                std::vector<QAbstractButton*>& buttons);

    // Called with each box before it runs; tests answer it from here.
    std::function<void(QMessageBox&)> onShown;

private:
    QMessageBox::Icon icon_;
};
