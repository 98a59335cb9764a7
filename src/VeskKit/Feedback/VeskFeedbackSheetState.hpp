#pragma once
// The feedback composer's state and its commands: paste, add chosen files,
// remove, submit, start another note. No widgets: the sheet binds its fields
// to it and re-renders on `changed`. GUI thread only; a submission runs on a
// pool thread and its outcome comes back on the GUI thread, or is dropped
// when the state is gone by then.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <QObject>

#include "Platform/Clipboard/Clipboard.hpp"
#include "VeskKit/Feedback/VeskFeedbackError.hpp"
#include "VeskKit/Feedback/VeskFeedbackKind.hpp"
#include "VeskKit/Feedback/VeskFeedbackReceipt.hpp"
#include "VeskKit/Feedback/VeskFeedbackScreenshot.hpp"
#include "VeskKit/Foundation/VeskAppVersion.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

// What the sheet was opened with and hands to the service.
struct VeskFeedbackSheetInputs {
    std::string appName;
    VeskAppVersion version;
    VeskLanguage language;
    std::optional<std::string> baseURL;
};

// Everything a submission sends, fixed when Send is pressed.
struct VeskFeedbackSubmission {
    VeskFeedbackSheetInputs inputs;
    VeskFeedbackKind kind = VeskFeedbackKind::feature;
    std::string email, senderName, subject, message;
    std::vector<VeskFeedbackScreenshot> screenshots;
};

namespace vesk {
// "image/jpeg" for jpg/jpeg, "image/webp", "image/gif", else "image/png"; the extension ignoring case.
std::string screenshotMimeType(const std::filesystem::path& file);
} // namespace vesk

class VeskFeedbackSheetState : public QObject {
    Q_OBJECT
public:
    // Sends one submission; runs on a pool thread. Throws VeskFeedbackError.
    using Submitter = std::function<VeskFeedbackReceipt(const VeskFeedbackSubmission&)>;
    using Outcome = std::variant<VeskFeedbackReceipt, VeskFeedbackError>;
    // The files the user chose, or nothing when the chooser was cancelled.
    using FileChooser = std::function<std::optional<std::vector<std::filesystem::path>>()>;

    // Without a submitter, VeskFeedbackService::submit is used.
    explicit VeskFeedbackSheetState(Submitter submitter = {}, QObject* parent = nullptr);

    VeskFeedbackKind kind() const { return kind_; }
    const std::string& email() const { return email_; }
    const std::string& senderName() const { return senderName_; }
    const std::string& subject() const { return subject_; }
    const std::string& message() const { return message_; }
    const std::vector<VeskFeedbackScreenshot>& screenshots() const { return screenshots_; }
    bool isSubmitting() const { return isSubmitting_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    const std::optional<std::string>& statusHint() const { return statusHint_; }
    const std::optional<VeskFeedbackReceipt>& receipt() const { return receipt_; }

    void setKind(VeskFeedbackKind kind);
    void setEmail(std::string email);
    void setSenderName(std::string name);
    void setSubject(std::string subject);
    void setMessage(std::string message);

    // The hint texts are in `sheetLanguage`; the limit texts in the current language.
    void pasteFromClipboard(const platform::Clipboard& clipboard, VeskLanguage sheetLanguage);
    void pickScreenshotsFromDisk(const FileChooser& chooser);
    // Appends what the limits allow, in order; the error names the last refusal.
    void addScreenshotFiles(const std::vector<std::filesystem::path>& files);
    void removeScreenshot(const std::string& id);

    // Starts sending a snapshot of the current values unless a submission is
    // already running; the outcome arrives later through finishSubmission.
    void submit(const VeskFeedbackSheetInputs& inputs);
    // The two halves of submit, for hosts that send on their own.
    VeskFeedbackSubmission beginSubmission(const VeskFeedbackSheetInputs& inputs);
    void finishSubmission(const Outcome& outcome);

    // After a receipt: clears title, details, screenshots and error; keeps
    // kind, e-mail, name and hint.
    void startAnotherNote();

signals:
    void changed();

private:
    Submitter submitter_;
    VeskFeedbackKind kind_ = VeskFeedbackKind::feature;
    std::string email_, senderName_, subject_, message_;
    std::vector<VeskFeedbackScreenshot> screenshots_;
    bool isSubmitting_ = false;
    std::optional<std::string> errorMessage_;
    std::optional<std::string> statusHint_;
    std::optional<VeskFeedbackReceipt> receipt_;
};
