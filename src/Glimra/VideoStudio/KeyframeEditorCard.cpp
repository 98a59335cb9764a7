/*
 * Turns slider movements into small edit functions and sends them out through Actions. The card
 * keeps no keyframe of its own: setState copies the values into the sliders, and an edit reaches
 * the keyframe only when the owner runs the function on it.
 */
#include "Glimra/VideoStudio/KeyframeEditorCard.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Glimra/VideoStudio/VideoCardParts.hpp"
#include "VeskKitUI/Feedback/VeskGlassSymbolButton.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"

using namespace glimra::videostudio;

KeyframeEditorCard::KeyframeEditorCard(VeskLanguage language, Actions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = makeCard(14, 14, 10);
    outer->addWidget(card);
    auto* header = new QWidget;
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->addWidget(
        makeCardHeader(VeskSymbol("scope"), text("Zoom Keyframe", "Yakınlaştırma Karesi", language)), 1);
    delete_ = new VeskGlassSymbolButton(VeskSymbol("trash"), {}, vesk::font(VeskTextStyle::caption));
    delete_->setObjectName(QStringLiteral("deleteKeyframe"));
    connect(delete_, &QAbstractButton::clicked, this, [this] {
        if (actions_.deleteSelected) actions_.deleteSelected();
    });
    headerLayout->addWidget(delete_);
    card->contentLayout()->addWidget(header);

    // The member pointer names the field a slider edits, so the four sliders share one handler.
    const auto slider = [&](const QString& title, const char* format, SliderRange range, double ZoomKeyframe::*field) {
        auto* result = new VideoValueSlider(title, format, range);
        result->onChange = [this, field](double value) {
            // Writes a single field and leaves the others as the owner has them. It captures field
            // and value by copy, so it holds no reference to this call's locals.
            if (actions_.editSelected) actions_.editSelected([field, value](ZoomKeyframe& k) { k.*field = value; });
        };
        card->contentLayout()->addWidget(result);
        return result;
    };
    zoom_ =
        slider(text("Zoom Factor", "Yakınlaştırma", language), "%.2f×", keyframeZoomRange(), &ZoomKeyframe::zoomFactor);
    // The start and duration ranges depend on the video's length; zero serves until setState
    // supplies it.
    start_ =
        slider(text("Start Time", "Başlangıç", language), "%.2fs", keyframeStartRange(0), &ZoomKeyframe::startTime);
    duration_ = slider(text("Duration", "Süre", language), "%.2fs", keyframeDurationRange(0), &ZoomKeyframe::duration);
    stiffness_ = slider(text("Spring Stiffness", "Yay Sertliği", language), "%.0f", keyframeStiffnessRange(),
                        &ZoomKeyframe::springStiffness);
}

// Ranges are set before values, so a start time is placed against the new video's length instead
// of the previous one. The zoom and stiffness ranges don't depend on the video and stay as
// constructed.
void KeyframeEditorCard::setState(const ZoomKeyframe& keyframe, double videoDuration) {
    start_->setRange(keyframeStartRange(videoDuration));
    duration_->setRange(keyframeDurationRange(videoDuration));
    zoom_->setValue(keyframe.zoomFactor);
    start_->setValue(keyframe.startTime);
    duration_->setValue(keyframe.duration);
    stiffness_->setValue(keyframe.springStiffness);
}
