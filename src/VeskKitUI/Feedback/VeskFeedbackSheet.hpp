#pragma once
// The in-app feedback composer: a header that thanks the user, then the form
// (kind, contact and message fields, screenshots, error row, actions) or,
// after a successful submission, the receipt card. Its state and commands are
// VeskFeedbackSheetState's; closing the sheet drops a submission's outcome but
// does not cancel the request. Right to left for ar, fa and he. GUI thread only.

#include <functional>
#include <optional>
#include <string>

#include <QWidget>

#include "Platform/Clipboard/Clipboard.hpp"
#include "VeskKit/Feedback/VeskFeedbackSheetState.hpp"
#include "VeskKit/UI/VeskProductPalette.hpp"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QHBoxLayout;
class VeskBrandMark;
class VeskGlassSymbolButton;
class VeskSpinner;

class VeskFeedbackSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kMinimumSize{560, 540};

    VeskFeedbackSheet(std::string appName, VeskAppVersion version, VeskProductPalette palette, VeskLanguage language,
                      std::optional<std::string> baseURL = std::nullopt, std::function<void()> onClose = {},
                      QWidget* parent = nullptr);

    VeskFeedbackSheetState& state() { return *state_; }
    // Replaces the file dialog (tests, hosts with their own picker).
    void setFileChooser(VeskFeedbackSheetState::FileChooser chooser) { chooser_ = std::move(chooser); }
    // Replaces the desktop clipboard that Paste reads.
    void setClipboard(const platform::Clipboard& clipboard) { clipboard_ = &clipboard; }

    QAbstractButton* sendButton() const;
    QAbstractButton* pasteButton() const;
    QAbstractButton* chooseButton() const;
    QAbstractButton* anotherNoteButton() const;
    QAbstractButton* doneButton() const;
    VeskBrandMark* brandMark() const { return mark_; }
    // The text of the error row; empty while it is hidden.
    QString shownError() const;

    // The multi-file dialog the sheet opens by default.
    static std::optional<std::vector<std::filesystem::path>> chooseImageFiles(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* headerRow();
    QWidget* composerForm();
    QWidget* kindCard();
    QWidget* messageCard();
    QWidget* screenshotCard();
    QWidget* actionRow();
    QWidget* receiptCard();
    void render();
    void renderTiles();
    QString text(const char* english, const char* turkish) const;
    VeskFeedbackSheetInputs inputs() const;

    std::string appName_;
    VeskAppVersion version_;
    VeskProductPalette palette_;
    VeskLanguage language_;
    std::optional<std::string> baseURL_;
    std::function<void()> onClose_;
    VeskFeedbackSheetState* state_;
    VeskFeedbackSheetState::FileChooser chooser_;
    const platform::Clipboard* clipboard_ = nullptr;

    VeskBrandMark* mark_ = nullptr;
    QWidget* form_ = nullptr;
    QWidget* receipt_ = nullptr;
    std::vector<std::pair<VeskFeedbackKind, QAbstractButton*>> kindButtons_;
    QLineEdit* email_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* subject_ = nullptr;
    QPlainTextEdit* message_ = nullptr;
    QLabel* hint_ = nullptr;
    QWidget* strip_ = nullptr;
    QHBoxLayout* tiles_ = nullptr;
    std::vector<std::string> shownTileIds_;
    QWidget* errorRow_ = nullptr;
    QLabel* errorText_ = nullptr;
    VeskGlassSymbolButton* paste_ = nullptr;
    VeskGlassSymbolButton* choose_ = nullptr;
    VeskGlassSymbolButton* send_ = nullptr;
    VeskSpinner* spinner_ = nullptr;
    QLabel* receiptMessage_ = nullptr;
    QLabel* reference_ = nullptr;
    QLabel* camera_ = nullptr;
    VeskGlassSymbolButton* another_ = nullptr;
    VeskGlassSymbolButton* done_ = nullptr;
};
