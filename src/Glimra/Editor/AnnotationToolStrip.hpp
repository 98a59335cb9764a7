#pragma once
// The band above the editor canvas: the mode row (Select, the twelve tools,
// Crop, Reset Crop) and the colour and action row (palette, label field,
// Delete Selected, AI Auto-Redact, Pin, Undo, Redo, Clear). Takes plain
// values and reports presses through callbacks; Ctrl+Backspace, Delete and
// Backspace delete the selection only while Delete Selected is shown, and a
// focused text field keeps those keys for itself. GUI thread only.

#include <functional>
#include <map>
#include <vector>

#include <QWidget>

#include "Glimra/Editor/EditorModeState.hpp"
#include "GlimraCore/Model/AnnotationColor.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class EditorButton;
class QAbstractButton;
class QLineEdit;
class QShortcut;

class AnnotationToolStrip : public QWidget {
    Q_OBJECT
public:
    struct State {
        VeskLanguage language = VeskLanguage::en;
        EditorModeState mode;
        bool hasCrop = false;
        AnnotationColor selectedColor = AnnotationColor::crimson;
        bool hasAnnotations = false;
        bool hasRedo = false;
        bool hasSelection = false;
        bool labelFieldDue = false;
        QString textDraft;
        bool hasImage = false;
        bool isRunningImageAI = false;

        bool operator==(const State&) const = default;
    };
    struct Actions {
        std::function<void(EditorModeState)> setMode;
        std::function<void()> resetCrop;
        std::function<void(AnnotationColor)> pickColor;
        std::function<void(QString)> editLabel;
        // The label field lost the focus or Return was pressed in it.
        std::function<void()> finishLabel;
        std::function<void()> deleteSelected;
        std::function<void()> autoRedact;
        std::function<void()> pin;
        std::function<void()> undo;
        std::function<void()> redo;
        std::function<void()> clear;
    };

    AnnotationToolStrip(State state, Actions actions, QWidget* parent = nullptr);

    void setState(const State& state);
    const State& state() const { return state_; }

    EditorButton* selectButton() const { return select_; }
    EditorButton* cropButton() const { return crop_; }
    EditorButton* resetCropButton() const { return resetCrop_; }
    EditorButton* toolButton(AnnotationTool tool) const { return tools_.at(tool); }
    // Each swatch carries its ring width as the property "ringWidth".
    QAbstractButton* swatch(std::size_t index) const { return swatches_.at(index); }
    QLineEdit* labelField() const { return labelField_; }
    EditorButton* deleteSelectedButton() const { return deleteSelected_; }
    EditorButton* autoRedactButton() const { return autoRedact_; }
    EditorButton* pinButton() const { return pin_; }
    EditorButton* undoButton() const { return undo_; }
    EditorButton* redoButton() const { return redo_; }
    EditorButton* clearButton() const { return clear_; }
    // Ctrl+Backspace, Delete, Backspace.
    const std::vector<QShortcut*>& deleteShortcuts() const { return deleteShortcuts_; }
    // Puts the caret in the label field with its text selected, so that typing
    // replaces it.
    void focusLabelField();

private:
    void apply();

    State state_;
    Actions actions_;
    EditorButton* select_ = nullptr;
    std::map<AnnotationTool, EditorButton*> tools_;
    EditorButton* crop_ = nullptr;
    EditorButton* resetCrop_ = nullptr;
    std::vector<QAbstractButton*> swatches_;
    QLineEdit* labelField_ = nullptr;
    EditorButton* deleteSelected_ = nullptr;
    EditorButton* autoRedact_ = nullptr;
    EditorButton* pin_ = nullptr;
    EditorButton* undo_ = nullptr;
    EditorButton* redo_ = nullptr;
    EditorButton* clear_ = nullptr;
    std::vector<QShortcut*> deleteShortcuts_;
};
