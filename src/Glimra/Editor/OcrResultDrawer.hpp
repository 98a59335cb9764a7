#pragma once
// What the last text recognition found: the line count, Copy All and close,
// one row per detected code (Copy QR, and Open Link only for an http(s)
// address), and the recognised text, selectable, in a 100-point scroller.
// Texts and payloads are shown as plain text. Takes plain values and
// callbacks. GUI thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QUrl>
#include <QWidget>

#include "GlimraCore/Recognition/QRCodeDetectorService.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"
#include "VeskKit/Vision/VeskOCRResult.hpp"

class EditorButton;
class ElidedLabel;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

class OcrResultDrawer : public QWidget {
    Q_OBJECT
public:
    struct State {
        VeskLanguage language = VeskLanguage::en;
        std::optional<VeskOCRResult> result;
        std::vector<DetectedBarcodePayload> codes;

        bool operator==(const State&) const = default;
    };
    struct Actions {
        std::function<void()> copyAll;
        std::function<void()> close;
        std::function<void(const std::string& payload)> copyCode;
        std::function<void(const QUrl& url)> openLink;
    };

    OcrResultDrawer(State state, Actions actions, QWidget* parent = nullptr);

    void setState(const State& state);

    QLabel* lineCountLabel() const { return lineCount_; }
    EditorButton* copyAllButton() const { return copyAll_; }
    EditorButton* closeButton() const { return close_; }
    QPlainTextEdit* textArea() const { return text_; }
    // One per code, in order.
    struct CodeRow {
        ElidedLabel* payload = nullptr;
        EditorButton* copy = nullptr;
        EditorButton* open = nullptr; // null without a web address
    };
    const std::vector<CodeRow>& codeRows() const { return rows_; }

private:
    void apply();
    void rebuildCodeRows();

    State state_;
    Actions actions_;
    QLabel* title_ = nullptr;
    QLabel* lineCount_ = nullptr;
    EditorButton* copyAll_ = nullptr;
    EditorButton* close_ = nullptr;
    QWidget* codeList_ = nullptr;
    QVBoxLayout* codeLayout_ = nullptr;
    std::vector<CodeRow> rows_;
    QPlainTextEdit* text_ = nullptr;
};
