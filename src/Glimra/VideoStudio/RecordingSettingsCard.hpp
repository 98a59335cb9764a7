#pragma once
// The options of the next recording: frame rate, countdown, audio,
// microphone, cursor, and the webcam bubble with its corner and shape (shown
// while the bubble is on). Every change reports the whole edited
// configuration; nothing here refreshes the preview. GUI thread only.

#include <functional>

#include <QWidget>

#include "GlimraCore/Model/RecordingConfig.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class QComboBox;
class VeskSegmentedPicker;
class VeskToggle;

class RecordingSettingsCard : public QWidget {
    Q_OBJECT
public:
    RecordingSettingsCard(VeskLanguage language, std::function<void(const RecordingConfig&)> onChange,
                          QWidget* parent = nullptr);

    void setConfig(const RecordingConfig& config);

    VeskSegmentedPicker* fpsPicker() const { return fps_; }
    VeskSegmentedPicker* countdownPicker() const { return countdown_; }
    VeskToggle* systemAudioToggle() const { return systemAudio_; }
    VeskToggle* microphoneToggle() const { return microphone_; }
    VeskToggle* cursorToggle() const { return cursor_; }
    VeskToggle* webcamToggle() const { return webcam_; }
    QWidget* positionRow() const { return positionRow_; }
    QComboBox* positionPicker() const { return position_; }
    VeskToggle* circularToggle() const { return circular_; }

private:
    void write(const std::function<void(RecordingConfig&)>& edit);

    std::function<void(const RecordingConfig&)> setConfig_;
    RecordingConfig config_;
    VeskSegmentedPicker* fps_;
    VeskSegmentedPicker* countdown_;
    VeskToggle* systemAudio_;
    VeskToggle* microphone_;
    VeskToggle* cursor_;
    VeskToggle* webcam_;
    QWidget* positionRow_;
    QComboBox* position_;
    VeskToggle* circular_;
};
