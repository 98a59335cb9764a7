/*
 * Holds the state of a feedback form: its field values, attached screenshots, error, hint and
 * receipt, with changed() emitted when an action alters them. submit() takes a snapshot through
 * beginSubmission(), runs the submitter on a worker thread and gets the outcome back through a
 * future watcher. finishSubmission() then stores either the receipt or the error text.
 * isSubmitting_ is set for the whole of that span and keeps a second submission from starting.
 */
#include "VeskKit/Feedback/VeskFeedbackSheetState.hpp"

#include <algorithm>

#include <QFutureWatcher>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include "Platform/AtomicFile.hpp"
#include "VeskKit/Feedback/VeskFeedbackService.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

constexpr std::size_t kMaxScreenshots = VeskFeedbackService::maxScreenshots;
constexpr std::size_t kMaxScreenshotBytes = VeskFeedbackService::maxScreenshotBytes;
// Shown in the too-large text and tied to the byte limit, 5242880 / 1048576 = 5, so the two must
// change together.
constexpr int kMaxScreenshotMB = 5;

// The lambda takes unsigned char because std::tolower is undefined for negative values other than
// EOF.
std::string lowerASCII(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string newUUID() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString(); }

enum class FileRead { ok, unreadable, tooLarge };

// A regular file of at most the limit; never more than limit + 1 bytes are
// read, and a FIFO, device or folder (also behind a link) is unreadable at
// once instead of blocking or filling memory.
FileRead readFile(const std::filesystem::path& file, std::string& data) {
    auto read = platform::AtomicFile::readAtMost(file, kMaxScreenshotBytes);
    using Status = platform::AtomicFile::BoundedRead::Status;
    // Kept apart from the other failures because addScreenshotFiles() reports a too large file but
    // skips an unreadable one silently.
    if (read.status == Status::tooLarge) return FileRead::tooLarge;
    if (read.status != Status::read) return FileRead::unreadable;
    data = std::move(read.bytes);
    return FileRead::ok;
}

std::string tooManyText() {
    return VeskFeedbackError::tooManyScreenshots(VeskFeedbackService::maxScreenshots).errorDescription();
}
std::string tooLargeText() { return VeskFeedbackError::screenshotTooLarge(kMaxScreenshotMB).errorDescription(); }

VeskFeedbackReceipt submitToService(const VeskFeedbackSubmission& s) {
    return VeskFeedbackService::submit(s.inputs.appName, s.inputs.version, s.kind, s.email, s.senderName, s.subject,
                                       s.message, s.screenshots, s.inputs.language, s.inputs.baseURL);
}

} // namespace

namespace vesk {

// Goes by the extension alone and does not look at the contents: "Shot.JPEG" gives image/jpeg,
// while an unknown or absent extension gives image/png.
std::string screenshotMimeType(const std::filesystem::path& file) {
    std::string extension = lowerASCII(file.extension().string());
    if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
    if (extension == "jpg" || extension == "jpeg") return "image/jpeg";
    if (extension == "webp") return "image/webp";
    if (extension == "gif") return "image/gif";
    return "image/png";
}

} // namespace vesk

// An empty submitter selects the real service; a caller can pass its own function to replace the
// network call.
VeskFeedbackSheetState::VeskFeedbackSheetState(Submitter submitter, QObject* parent)
    : QObject(parent), submitter_(submitter ? std::move(submitter) : Submitter(submitToService)) {}

// Like the setters below, it signals even when the new value equals the old one.
void VeskFeedbackSheetState::setKind(VeskFeedbackKind kind) {
    kind_ = kind;
    emit changed();
}

void VeskFeedbackSheetState::setEmail(std::string email) {
    email_ = std::move(email);
    emit changed();
}

void VeskFeedbackSheetState::setSenderName(std::string name) {
    senderName_ = std::move(name);
    emit changed();
}

void VeskFeedbackSheetState::setSubject(std::string subject) {
    subject_ = std::move(subject);
    emit changed();
}

void VeskFeedbackSheetState::setMessage(std::string message) {
    message_ = std::move(message);
    emit changed();
}

void VeskFeedbackSheetState::pasteFromClipboard(const platform::Clipboard& clipboard, VeskLanguage sheetLanguage) {
    errorMessage_.reset();
    // Tested before the clipboard is read, so a full list costs no image decoding.
    if (screenshots_.size() >= kMaxScreenshots) {
        errorMessage_ = tooManyText();
    } else if (auto shot = VeskFeedbackService::readScreenshotFromPasteboard(clipboard); !shot) {
        // An empty clipboard is answered with a hint and leaves the error unset.
        statusHint_ = vesk::veskText(
            "No image found on the clipboard right now. Take a screenshot first, then click Paste.",
            "Panoda görsel bulunamadı. Önce ekran görüntüsü alıp ardından Panodan Yapıştır'a tıklayın.", sheetLanguage);
    } else if (shot->data.size() > kMaxScreenshotBytes) {
        errorMessage_ = tooLargeText();
    } else {
        screenshots_.push_back(std::move(*shot));
        statusHint_ =
            vesk::veskText("Screenshot pasted from clipboard.", "Panodaki ekran görüntüsü eklendi.", sheetLanguage);
    }
    emit changed();
}

void VeskFeedbackSheetState::pickScreenshotsFromDisk(const FileChooser& chooser) {
    errorMessage_.reset();
    // Signals before the chooser runs, so listeners can drop the old error while it is open. An
    // absent chooser and one that returns nothing both add no files.
    emit changed();
    if (const auto files = chooser ? chooser() : std::nullopt) addScreenshotFiles(*files);
}

void VeskFeedbackSheetState::addScreenshotFiles(const std::vector<std::filesystem::path>& files) {
    for (const auto& file : files) {
        // Tested again for each file: with four attached and three chosen, the first is added, the
        // second sets the error and ends the loop.
        if (screenshots_.size() >= kMaxScreenshots) {
            errorMessage_ = tooManyText();
            break;
        }
        std::string data;
        const FileRead read = readFile(file, data);
        // Unreadable and empty files are passed over without a message.
        if (read == FileRead::unreadable || (read == FileRead::ok && data.empty())) continue;
        if (read == FileRead::tooLarge) {
            errorMessage_ = tooLargeText();
            // Only this file is left out; the ones after it are still tried.
            continue;
        }
        screenshots_.push_back({newUUID(), file.filename().string(), vesk::screenshotMimeType(file), std::move(data)});
    }
    emit changed();
}

void VeskFeedbackSheetState::removeScreenshot(const std::string& id) {
    std::erase_if(screenshots_, [&](const VeskFeedbackScreenshot& shot) { return shot.id == id; });
    emit changed();
}

// Copies the fields and the image bytes, so edits made while the submission runs do not affect
// what is sent.
VeskFeedbackSubmission VeskFeedbackSheetState::beginSubmission(const VeskFeedbackSheetInputs& inputs) {
    errorMessage_.reset();
    isSubmitting_ = true;
    emit changed();
    return {inputs, kind_, email_, senderName_, subject_, message_, screenshots_};
}

void VeskFeedbackSheetState::finishSubmission(const Outcome& outcome) {
    isSubmitting_ = false;
    // A failure leaves the fields and screenshots as they are, so the user can correct them and
    // send again.
    if (const auto* receipt = std::get_if<VeskFeedbackReceipt>(&outcome))
        receipt_ = *receipt;
    else
        errorMessage_ = std::get<VeskFeedbackError>(outcome).errorDescription();
    emit changed();
}

void VeskFeedbackSheetState::submit(const VeskFeedbackSheetInputs& inputs) {
    if (isSubmitting_) return;
    // The worker holds only the snapshot and the submitter; the watcher is
    // owned by this state, so an outcome arriving after it is gone is dropped.
    auto work = [submission = beginSubmission(inputs), submitter = submitter_]() -> Outcome {
        // Exceptions become outcome values here, so they reach finishSubmission() as data.
        // VeskFeedbackError derives from std::exception and must be caught first, or its case
        // would be lost; other standard exceptions are shown as network failures.
        try {
            return submitter(submission);
        } catch (const VeskFeedbackError& error) {
            return error;
        } catch (const std::exception& error) {
            return VeskFeedbackError::networkFailure(error.what());
        }
    };
    auto* watcher = new QFutureWatcher<Outcome>(this);
    // Connected before setFuture(), so that a very short job cannot finish unnoticed.
    connect(watcher, &QFutureWatcher<Outcome>::finished, this, [this, watcher] {
        finishSubmission(watcher->result());
        // The watcher is still emitting its signal at this point, so it is deleted later from the
        // event loop.
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

// Kind, email and sender name stay for the next note, while its content, the receipt and the error
// are cleared.
void VeskFeedbackSheetState::startAnotherNote() {
    receipt_.reset();
    subject_.clear();
    message_.clear();
    screenshots_.clear();
    errorMessage_.reset();
    emit changed();
}
