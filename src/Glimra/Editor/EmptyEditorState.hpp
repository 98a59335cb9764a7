#pragma once
// What the canvas card shows while no image is loaded: a symbol, a title,
// an explanation and four buttons that capture, paste or open an image.
// Takes the language and callbacks. GUI thread only.

#include <functional>

#include <QWidget>

#include "VeskKit/Localization/VeskLanguage.hpp"

class EditorButton;
class QLabel;

class EmptyEditorState : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> captureArea;
        std::function<void()> captureFullScreen;
        std::function<void()> paste;
        std::function<void()> open;
    };

    EmptyEditorState(VeskLanguage language, Actions actions, QWidget* parent = nullptr);

    void setLanguage(VeskLanguage language);

    EditorButton* captureAreaButton() const { return captureArea_; }
    EditorButton* fullScreenButton() const { return fullScreen_; }
    EditorButton* pasteButton() const { return paste_; }
    EditorButton* openButton() const { return open_; }

private:
    void apply();

    VeskLanguage language_;
    Actions actions_;
    QLabel* title_ = nullptr;
    QLabel* explanation_ = nullptr;
    EditorButton* captureArea_ = nullptr;
    EditorButton* fullScreen_ = nullptr;
    EditorButton* paste_ = nullptr;
    EditorButton* open_ = nullptr;
};
