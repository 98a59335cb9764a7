/*
 * Forwards pin and close requests to a manager held by reference, which must outlive this object,
 * and adapts the callbacks on the way.
 */
#pragma once
// The view model's pins port over the pinned-screenshot manager. GUI thread only.

#include "Glimra/Overlays/PinnedScreenshotManager.hpp"
#include "GlimraViewModel/Ports/HUDPorts.hpp"

class PinnedScreenshotPins final : public PinsPort {
public:
    explicit PinnedScreenshotPins(PinnedScreenshotManager& manager) : manager_(manager) {}

    void pin(QImage image, std::string title, VeskLanguage language, std::function<void()> onCopy,
             std::function<void()> onEdit) override {
        // The manager's callbacks carry an image, the second also a string; both are dropped here,
        // and an empty callback turns into a no-op.
        manager_.pin(
            std::move(image), std::move(title), language,
            [onCopy = std::move(onCopy)](const QImage&) {
                if (onCopy) onCopy();
            },
            [onEdit = std::move(onEdit)](const QImage&, const std::string&) {
                if (onEdit) onEdit();
            });
    }
    void closeAll() override { manager_.closeAll(); }

private:
    PinnedScreenshotManager& manager_;
};
