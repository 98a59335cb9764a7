#pragma once
// The outline around the area being recorded: thin solid strips lying just
// outside it, so the person sees what is recorded and the recording never
// shows the outline. Plain strips need no compositor; they let every click
// through and never take the focus. GUI thread only.

#include <memory>
#include <vector>

#include <QRect>

#include "Platform/WindowSystem/WindowSystem.hpp"

class QWidget;

class RecordingAreaOutline {
public:
    explicit RecordingAreaOutline(platform::WindowSystem& windowSystem);
    ~RecordingAreaOutline();
    RecordingAreaOutline(const RecordingAreaOutline&) = delete;
    RecordingAreaOutline& operator=(const RecordingAreaOutline&) = delete;

    // Outlines `area` (global points), replacing an outline shown before.
    void show(const QRect& area);
    void hide();

    // The strips shown now, in global points.
    std::vector<QRect> stripGeometries() const;

private:
    platform::WindowSystem& windowSystem_;
    std::vector<std::unique_ptr<QWidget>> strips_;
};
