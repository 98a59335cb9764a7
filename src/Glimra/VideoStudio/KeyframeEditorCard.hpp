#pragma once
// Edits the selected zoom keyframe: zoom factor, start, duration and spring
// stiffness, and deletes it. Each slider reports an edit of one field; the
// owner applies it to the keyframe selected at that moment. GUI thread only.

#include <functional>

#include <QWidget>

#include "GlimraCore/Model/ZoomKeyframe.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class VeskGlassSymbolButton;
class VideoValueSlider;

class KeyframeEditorCard : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const std::function<void(ZoomKeyframe&)>&)> editSelected;
        std::function<void()> deleteSelected;
    };

    KeyframeEditorCard(VeskLanguage language, Actions actions, QWidget* parent = nullptr);

    void setState(const ZoomKeyframe& keyframe, double videoDuration);

    VideoValueSlider* zoomSlider() const { return zoom_; }
    VideoValueSlider* startSlider() const { return start_; }
    VideoValueSlider* durationSlider() const { return duration_; }
    VideoValueSlider* stiffnessSlider() const { return stiffness_; }
    VeskGlassSymbolButton* deleteButton() const { return delete_; }

private:
    Actions actions_;
    VideoValueSlider* zoom_;
    VideoValueSlider* start_;
    VideoValueSlider* duration_;
    VideoValueSlider* stiffness_;
    VeskGlassSymbolButton* delete_;
};
