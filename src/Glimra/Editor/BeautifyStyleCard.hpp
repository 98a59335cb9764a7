#pragma once
// The glass card that edits a beautify frame: on/off, backdrop preset,
// aspect ratio, padding, corner radius, shadow, window chrome bar and title,
// edge highlight and watermark. It writes the edited style through
// `writeStyle` and then calls `onStyleChanged`, once per real change and
// never for a value the style already has, nor when it is first shown.
// Shared by the image editor and the video studio. GUI thread only.

#include <functional>
#include <map>

#include <QWidget>

#include "GlimraCore/Model/BeautifyStyle.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class EditorButton;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class VeskSlider;
class VeskToggle;

class BeautifyStyleCard : public QWidget {
    Q_OBJECT
public:
    BeautifyStyleCard(BeautifyStyle style, VeskLanguage language, std::function<void(const BeautifyStyle&)> writeStyle,
                      std::function<void()> onStyleChanged, QWidget* parent = nullptr);

    // The owner's current values; nothing is reported back.
    void setStyle(const BeautifyStyle& style);
    void setLanguage(VeskLanguage language);
    const BeautifyStyle& style() const { return style_; }

    VeskToggle* enabledSwitch() const { return enabled_; }
    QAbstractButton* presetCell(BeautifyGradientPreset preset) const { return presets_.at(preset); }
    EditorButton* aspectButton(BeautifyAspectRatio ratio) const { return aspects_.at(ratio); }
    VeskSlider* paddingSlider() const { return padding_; }
    VeskSlider* cornerSlider() const { return corner_; }
    VeskSlider* shadowSlider() const { return shadow_; }
    QLabel* paddingValue() const { return paddingValue_; }
    QCheckBox* chromeCheckBox() const { return chrome_; }
    QLineEdit* chromeTitleField() const { return chromeTitle_; }
    QCheckBox* borderCheckBox() const { return border_; }
    QLineEdit* watermarkField() const { return watermark_; }
    // Everything below the header row.
    QWidget* body() const { return body_; }

private:
    void edit(const std::function<void(BeautifyStyle&)>& change);
    void apply();

    BeautifyStyle style_;
    VeskLanguage language_;
    std::function<void(const BeautifyStyle&)> writeStyle_;
    std::function<void()> onStyleChanged_;

    QLabel* title_ = nullptr;
    VeskToggle* enabled_ = nullptr;
    QWidget* body_ = nullptr;
    QLabel* backdropCaption_ = nullptr;
    std::map<BeautifyGradientPreset, QAbstractButton*> presets_;
    QLabel* aspectCaption_ = nullptr;
    std::map<BeautifyAspectRatio, EditorButton*> aspects_;
    QLabel* paddingCaption_ = nullptr;
    QLabel* paddingValue_ = nullptr;
    VeskSlider* padding_ = nullptr;
    QLabel* cornerCaption_ = nullptr;
    QLabel* cornerValue_ = nullptr;
    VeskSlider* corner_ = nullptr;
    QLabel* shadowCaption_ = nullptr;
    QLabel* shadowValue_ = nullptr;
    VeskSlider* shadow_ = nullptr;
    QCheckBox* chrome_ = nullptr;
    QLineEdit* chromeTitle_ = nullptr;
    QCheckBox* border_ = nullptr;
    QLineEdit* watermark_ = nullptr;
};
