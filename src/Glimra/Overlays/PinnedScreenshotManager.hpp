#pragma once
// Every open pin: a non-activating floating panel (status level, on every
// desktop) per picture, fitted into 560 × 440 points, cascading from the
// centre of the pointer's screen, scaled 0.4 … 2.5 about its centre. Copy
// and edit go to the callbacks given with each pin; each pin has one badge
// timer that every copy restarts. GUI thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QUuid>

#include "Glimra/Overlays/PinnedScreenshotView.hpp"
#include "Platform/WindowSystem/WindowSystem.hpp"

class QTimer;
class VeskDraggableFloatingPanel;

class PinnedScreenshotManager : public QObject {
public:
    using OnCopy = std::function<void(const QImage&)>;
    using OnEdit = std::function<void(const QImage&, const std::string& title)>;

    static constexpr int kBadgeMilliseconds = 1500;

    explicit PinnedScreenshotManager(platform::WindowSystem& windowSystem);
    ~PinnedScreenshotManager() override;

    QUuid pin(QImage image, std::string title, VeskLanguage language, OnCopy onCopy, OnEdit onEdit);
    void close(const QUuid& id);
    void closeAll();

    // For the view model's tests and the gallery.
    std::size_t count() const { return entries_.size(); }
    VeskDraggableFloatingPanel* panel(const QUuid& id) const;
    PinnedScreenshotView* view(const QUuid& id) const;
    const PinnedItemUIState* state(const QUuid& id) const;
    QSizeF baseSize(const QUuid& id) const;

    // How long the copied badge shows; tests shorten it.
    void setBadgeMilliseconds(int milliseconds) { badgeMilliseconds_ = milliseconds; }

    void applyScale(const QUuid& id, double scale);
    void copy(const QUuid& id);
    void edit(const QUuid& id);

private:
    struct Entry;
    platform::WindowSystem& windowSystem_;
    std::map<QUuid, std::unique_ptr<Entry>> entries_;
    int badgeMilliseconds_ = kBadgeMilliseconds;
};
