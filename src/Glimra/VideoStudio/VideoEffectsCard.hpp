#pragma once
// The overlays drawn into the preview and the export: click ripple rings and
// the keystroke pill, each with the number of recorded events. A change of
// either field, from here or elsewhere, asks for a preview refresh.
// GUI thread only.

#include <functional>
#include <optional>

#include <QWidget>

#include "VeskKit/Localization/VeskLanguage.hpp"

class VeskToggle;

class VideoEffectsCard : public QWidget {
    Q_OBJECT
public:
    struct State {
        std::size_t clickCount = 0;
        std::size_t keystrokeCount = 0;
        bool showClickRipples = true;
        bool showKeystrokeHUD = true;
    };
    struct Actions {
        std::function<void(bool)> setShowClickRipples;
        std::function<void(bool)> setShowKeystrokeHUD;
        std::function<void()> refreshPreview;
    };

    VideoEffectsCard(VeskLanguage language, Actions actions, QWidget* parent = nullptr);

    void setState(const State& state);

    VeskToggle* rippleToggle() const { return ripples_; }
    VeskToggle* keystrokeToggle() const { return keystrokes_; }

private:
    VeskLanguage language_;
    Actions actions_;
    std::optional<State> state_;
    VeskToggle* ripples_;
    VeskToggle* keystrokes_;
};
