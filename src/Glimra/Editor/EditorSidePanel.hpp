/*
 * Declares the panel as a State that goes in and a set of Actions that come out. The owner passes
 * both to the constructor and later sends each new State through setState(); the widget pointers
 * exist to reach single controls and are set once, during construction.
 */
#pragma once
// The editor's right-hand column: copy and export, the four offline image
// actions, the beautify card and the drawing tools' settings. Takes plain
// values and reports every press and edit through callbacks; value texts
// truncate as the sliders' captions ask. GUI thread only.

#include <functional>

#include <QWidget>

#include "GlimraCore/Model/AnnotationTool.hpp"
#include "GlimraCore/Model/BeautifyStyle.hpp"
#include "VeskImageCore/Codec/VeskImageOutputFormat.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class BeautifyStyleCard;
class EditorButton;
class QComboBox;
class QLabel;
class VeskSlider;
class VeskToggle;

class EditorSidePanel : public QWidget {
    Q_OBJECT
public:
    // Everything the column displays, compared as a whole by setState(). A field added here joins
    // the comparison through the defaulted operator, which also needs each field's type to be
    // comparable.
    struct State {
        VeskLanguage language = VeskLanguage::en;
        // Copy, save and the four image actions are disabled while this is false; the format
        // picker and the sliders stay usable.
        bool hasImage = false;
        VeskImageOutputFormat format = VeskImageOutputFormat::png;
        // A fraction, not a percentage: 0.92 is shown as 92%. The slider covers 0.4 to 1.0.
        double quality = 0.92;
        bool isRunningImageAI = false;
        // Disables only the text recognition button and switches its label to the scanning text.
        bool isRunningOCR = false;
        BeautifyStyle beautifyStyle;
        AnnotationTool selectedTool = AnnotationTool::arrow;
        double strokeWidth = 4;
        double blurIntensity = 16;
        double loupeMagnification = 2;
        bool showBeautifyInEditor = true;

        bool operator==(const State&) const = default;
    };
    // Any of these may be left empty; the panel tests each before calling it.
    struct Actions {
        std::function<void()> copy;
        // The format is written first, then the preferences are saved.
        std::function<void(VeskImageOutputFormat)> chooseFormat;
        std::function<void(double)> setQuality;
        std::function<void()> save;
        std::function<void()> autoRedact;
        std::function<void()> recognizeText;
        std::function<void()> removeBackground;
        std::function<void()> upscale;
        // Receives the complete edited style, after the panel has stored it in its own state.
        std::function<void(const BeautifyStyle&)> writeBeautifyStyle;
        std::function<void()> beautifyStyleChanged;
        std::function<void(double)> setStrokeWidth;
        std::function<void(double)> setBlurIntensity;
        std::function<void(double)> setLoupeMagnification;
        std::function<void(bool)> setShowBeautifyInEditor;
    };

    EditorSidePanel(State state, Actions actions, QWidget* parent = nullptr);

    void setState(const State& state);
    // The last state set, plus any beautify style edited since. Other edits, such as a moved
    // slider, appear here only once the owner sends them back.
    const State& state() const { return state_; }

    // The widgets below belong to the panel and must not be deleted by the caller. Labels, enabled
    // flags and visibility set from outside last only until the next apply() writes them again.
    EditorButton* copyButton() const { return copy_; }
    QComboBox* formatPicker() const { return format_; }
    EditorButton* saveButton() const { return save_; }
    QWidget* qualityRow() const { return qualityRow_; }
    VeskSlider* qualitySlider() const { return quality_; }
    QLabel* qualityValue() const { return qualityValue_; }
    EditorButton* redactButton() const { return redact_; }
    EditorButton* ocrButton() const { return ocr_; }
    EditorButton* removeBackgroundButton() const { return removeBackground_; }
    EditorButton* upscaleButton() const { return upscale_; }
    BeautifyStyleCard* beautifyCard() const { return beautify_; }
    QLabel* strokeValue() const { return strokeValue_; }
    VeskSlider* strokeSlider() const { return stroke_; }
    QWidget* blurBlock() const { return blurBlock_; }
    QLabel* blurValue() const { return blurValue_; }
    QWidget* loupeBlock() const { return loupeBlock_; }
    QLabel* loupeValue() const { return loupeValue_; }
    VeskToggle* livePreviewSwitch() const { return livePreview_; }

private:
    void apply();

    State state_;
    // Kept for the panel's lifetime, as the button and slider handlers read it at the moment of
    // the event.
    Actions actions_;
    QLabel* exportHeader_ = nullptr;
    EditorButton* copy_ = nullptr;
    QComboBox* format_ = nullptr;
    EditorButton* save_ = nullptr;
    QWidget* qualityRow_ = nullptr;
    QLabel* qualityCaption_ = nullptr;
    VeskSlider* quality_ = nullptr;
    QLabel* qualityValue_ = nullptr;
    QLabel* aiHeader_ = nullptr;
    EditorButton* redact_ = nullptr;
    EditorButton* ocr_ = nullptr;
    EditorButton* removeBackground_ = nullptr;
    EditorButton* upscale_ = nullptr;
    BeautifyStyleCard* beautify_ = nullptr;
    QLabel* toolsHeader_ = nullptr;
    QLabel* strokeCaption_ = nullptr;
    QLabel* strokeValue_ = nullptr;
    VeskSlider* stroke_ = nullptr;
    QWidget* blurBlock_ = nullptr;
    QLabel* blurCaption_ = nullptr;
    QLabel* blurValue_ = nullptr;
    VeskSlider* blur_ = nullptr;
    QWidget* loupeBlock_ = nullptr;
    QLabel* loupeCaption_ = nullptr;
    QLabel* loupeValue_ = nullptr;
    VeskSlider* loupe_ = nullptr;
    VeskToggle* livePreview_ = nullptr;
};
