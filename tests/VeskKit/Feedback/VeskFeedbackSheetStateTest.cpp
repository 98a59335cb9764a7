// The composer's commands on its state: limits, hints, files, submission.

#include "VeskKit/Feedback/VeskFeedbackSheetState.hpp"

#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>

#include "Platform/Clipboard/MemoryClipboard.hpp"
#include "VeskKit/Feedback/VeskFeedbackService.hpp"
#include "support/EventLoopWait.hpp"

namespace {

// Size tests attach exactly this many bytes, which must pass, and one byte more, which must not.
constexpr std::size_t kLimit = VeskFeedbackService::maxScreenshotBytes;
const VeskFeedbackSheetInputs kInputs{"Glimra", {"1.2", "45"}, VeskLanguage::en, std::nullopt};

// Counts every look at the clipboard.
class CountingClipboard final : public platform::Clipboard {
public:
    void clear() override { inner.clear(); }
    bool write(const platform::ClipboardContents& contents) override { return inner.write(contents); }
    // Listing the formats counts as a look as well, so reads stays 0 only if the clipboard was
    // asked nothing at all.
    std::vector<std::string> formats() const override {
        ++reads;
        return inner.formats();
    }
    std::optional<QByteArray> read(const std::string& mimeType) const override {
        ++reads;
        return inner.read(mimeType);
    }
    platform::MemoryClipboard inner;
    // Mutable because the counted methods are const. Writing and clearing are not counted, so a
    // freshly filled clipboard starts at 0.
    mutable int reads = 0;
};

// The bytes are filler of the wanted size and no real PNG, which works because image/png data is
// pasted without being decoded.
CountingClipboard clipboardWithPNG(std::size_t bytes) {
    CountingClipboard clipboard;
    clipboard.write({{"image/png", QByteArray(static_cast<qsizetype>(bytes), 'p')}});
    return clipboard;
}

// Switches the current language for the length of a scope. The old language is read in the
// initialiser list, before the body changes it, and is put back on destruction, so nested scopes
// unwind in the right order.
class LanguageScope {
public:
    explicit LanguageScope(VeskLanguage language) : previous_(VeskLanguage::current()) {
        VeskLanguage::setCurrent(language);
    }
    ~LanguageScope() { VeskLanguage::setCurrent(previous_); }

private:
    VeskLanguage previous_;
};

// Runs its tests in English unless one opens a further LanguageScope, which ends before this one
// does. Each test gets a temporary folder of its own, removed afterwards together with the files.
class FeedbackSheetStateTest : public testing::Test {
protected:
    FeedbackSheetStateTest() : language_(VeskLanguage::en) {}

    // The temporary stream closes at the end of its statement, so the content is on disk before
    // the path is used. Reusing a name within a test overwrites the earlier file.
    std::filesystem::path file(const std::string& name, std::size_t bytes) {
        const auto path = std::filesystem::path(dir_.path().toStdString()) / name;
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
        return path;
    }
    // Adds the files one command at a time through the normal path, so the limits apply here too.
    // Names start again at a0.png with each call.
    void attach(VeskFeedbackSheetState& state, int count) {
        for (int i = 0; i < count; ++i) state.addScreenshotFiles({file("a" + std::to_string(i) + ".png", 10)});
    }

    LanguageScope language_;
    QTemporaryDir dir_;
};

TEST(FeedbackScreenshotMimeType, FollowsTheExtensionIgnoringCase) {
    // Only the extension of the last path component counts, so dir.jpg/a has none. A missing or
    // unlisted extension such as jpe falls back to image/png.
    const std::pair<const char*, const char*> cases[] = {
        {"a.jpg", "image/jpeg"},  {"a.JPG", "image/jpeg"}, {"a.jpeg", "image/jpeg"},
        {"a.webp", "image/webp"}, {"a.GIF", "image/gif"},  {"a.png", "image/png"},
        {"a.jpe", "image/png"},   {"noext", "image/png"},  {"dir.jpg/a", "image/png"},
    };
    for (const auto& [name, mime] : cases) EXPECT_EQ(vesk::screenshotMimeType(name), mime) << name;
}

TEST_F(FeedbackSheetStateTest, StartsEmptyWithFeatureSelected) {
    VeskFeedbackSheetState state;
    EXPECT_EQ(state.kind(), VeskFeedbackKind::feature);
    EXPECT_TRUE(state.email().empty() && state.subject().empty() && state.message().empty());
    EXPECT_TRUE(state.screenshots().empty());
    EXPECT_FALSE(state.statusHint() || state.errorMessage() || state.receipt() || state.isSubmitting());
}

TEST_F(FeedbackSheetStateTest, PasteWithFiveAttachedIsRefusedWithoutReadingTheClipboard) {
    VeskFeedbackSheetState state;
    attach(state, 5);
    auto clipboard = clipboardWithPNG(100);
    state.pasteFromClipboard(clipboard, VeskLanguage::en);
    // The count is checked before the clipboard is touched, so a large image is not fetched just
    // to be refused.
    EXPECT_EQ(clipboard.reads, 0);
    EXPECT_EQ(state.screenshots().size(), 5u);
    EXPECT_EQ(state.errorMessage(), "You can attach up to 5 screenshots.");
}

TEST_F(FeedbackSheetStateTest, PasteAcceptsTheLimitAndRefusesOneByteMore) {
    VeskFeedbackSheetState state;
    auto exact = clipboardWithPNG(kLimit);
    state.pasteFromClipboard(exact, VeskLanguage::en);
    ASSERT_EQ(state.screenshots().size(), 1u);
    EXPECT_EQ(state.screenshots()[0].mimeType, "image/png");
    EXPECT_EQ(state.statusHint(), "Screenshot pasted from clipboard.");
    EXPECT_FALSE(state.errorMessage());

    auto over = clipboardWithPNG(kLimit + 1);
    state.pasteFromClipboard(over, VeskLanguage::en);
    // A refused paste leaves the earlier attachment in place.
    EXPECT_EQ(state.screenshots().size(), 1u);
    EXPECT_EQ(state.errorMessage(), "Each screenshot must be smaller than 5 MB.");
}

TEST_F(FeedbackSheetStateTest, TheHintOutlivesRemovalAndAnotherNote) {
    VeskFeedbackSheetState state;
    CountingClipboard empty;
    state.pasteFromClipboard(empty, VeskLanguage::en);
    // rfind from position 0 tests for a prefix, which leaves the rest of the hint free to change.
    EXPECT_EQ(state.statusHint()->rfind("No image found on the clipboard", 0), 0u);
    EXPECT_TRUE(state.screenshots().empty());

    auto clipboard = clipboardWithPNG(10);
    state.pasteFromClipboard(clipboard, VeskLanguage::en);
    state.removeScreenshot(state.screenshots().at(0).id);
    EXPECT_TRUE(state.screenshots().empty());
    state.startAnotherNote();
    // Neither removing the pasted shot nor starting another note clears the hint, and it replaced
    // the one left by the empty clipboard.
    EXPECT_EQ(state.statusHint(), "Screenshot pasted from clipboard.");
}

TEST_F(FeedbackSheetStateTest, ChosenFilesStopAtTheLimit) {
    VeskFeedbackSheetState state;
    attach(state, 3);
    // Three are attached already, so only the first two of these four fit. They are taken in the
    // order chosen and land at indices 3 and 4; the rest are dropped and the limit error is set.
    const std::vector<std::filesystem::path> chosen = {file("one.PNG", 5), file("two.JPG", 6), file("three.gif", 7),
                                                       file("four.webp", 8)};
    state.pickScreenshotsFromDisk([&] { return std::optional(chosen); });
    ASSERT_EQ(state.screenshots().size(), 5u);
    EXPECT_EQ(state.screenshots()[3].filename, "one.PNG");
    EXPECT_EQ(state.screenshots()[4].filename, "two.JPG");
    EXPECT_EQ(state.screenshots()[4].mimeType, "image/jpeg");
    EXPECT_EQ(state.screenshots()[4].data, "xxxxxx");
    EXPECT_NE(state.screenshots()[3].id, state.screenshots()[4].id);
    EXPECT_EQ(state.errorMessage(), "You can attach up to 5 screenshots.");
}

TEST_F(FeedbackSheetStateTest, ChosenFilesSkipEmptyAndMissingOnesAndGoOnAfterATooLargeOne) {
    VeskFeedbackSheetState state;
    // The empty and the missing file are passed over, while the too large one sets the error
    // without ending the loop. The last file is exactly at the limit and is still added, and its
    // success does not clear the error.
    state.pickScreenshotsFromDisk([&] {
        return std::optional(std::vector<std::filesystem::path>{file("empty.png", 0), "/nonexistent/x.png",
                                                                file("big.png", kLimit + 1), file("ok.png", kLimit)});
    });
    ASSERT_EQ(state.screenshots().size(), 1u);
    EXPECT_EQ(state.screenshots()[0].filename, "ok.png");
    EXPECT_EQ(state.screenshots()[0].data.size(), kLimit);
    EXPECT_EQ(state.errorMessage(), "Each screenshot must be smaller than 5 MB.");

    // A cancelled chooser clears the error and adds nothing.
    state.pickScreenshotsFromDisk([] { return std::optional<std::vector<std::filesystem::path>>(); });
    EXPECT_FALSE(state.errorMessage());
    EXPECT_EQ(state.screenshots().size(), 1u);
}

TEST_F(FeedbackSheetStateTest, OnlyRegularFilesAreReadAndNeverPastTheLimit) {
    const std::filesystem::path folder(dir_.path().toStdString());
    // Reading /dev/zero never reaches an end, so a reader that trusted the file to be finite would
    // not stop.
    std::filesystem::create_symlink("/dev/zero", folder / "zero.png");
    // Opening a pipe for reading normally blocks until a writer appears, and none does here, so a
    // reader that opened it that way would hang the test.
    ASSERT_EQ(::mkfifo((folder / "pipe.png").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "folder.png");
    // A link to a regular file is followed, and the attachment carries the name of the link and
    // not of its target.
    std::filesystem::create_symlink(file("real.png", 4), folder / "linked.png");

    VeskFeedbackSheetState state;
    state.addScreenshotFiles({folder / "zero.png", folder / "pipe.png", folder / "folder.png", folder / "linked.png"});
    ASSERT_EQ(state.screenshots().size(), 1u);
    EXPECT_EQ(state.screenshots()[0].filename, "linked.png");
    EXPECT_EQ(state.screenshots()[0].data, "xxxx");
    // Entries that are not regular files are skipped silently, without an error for the user.
    EXPECT_FALSE(state.errorMessage());
}

TEST_F(FeedbackSheetStateTest, LimitTextsFollowTheCurrentLanguageAndHintsTheSheets) {
    // The current language is Turkish while each paste passes English, so the texts below show
    // which of the two was used: errors take the current language, hints the one passed in.
    LanguageScope turkish(VeskLanguage::tr);
    VeskFeedbackSheetState state;
    auto over = clipboardWithPNG(kLimit + 1);
    state.pasteFromClipboard(over, VeskLanguage::en);
    EXPECT_EQ(state.errorMessage(), "Her ekran görüntüsü en fazla 5 MB olabilir.");
    auto fine = clipboardWithPNG(10);
    state.pasteFromClipboard(fine, VeskLanguage::en);
    EXPECT_EQ(state.statusHint(), "Screenshot pasted from clipboard.");
    // One shot was pasted above, so four more reach the limit of five and the next paste is
    // refused.
    attach(state, 4);
    state.pasteFromClipboard(fine, VeskLanguage::en);
    EXPECT_EQ(state.errorMessage(), "En fazla 5 ekran görüntüsü ekleyebilirsiniz.");
}

// A submitter that waits until the test lets it answer.
struct GatedSubmitter {
    // Guards the fields below, which the submitting worker and the test both touch.
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    int calls = 0;
    std::optional<VeskFeedbackSubmission> seen;
    bool fail = false;

    // The returned function holds a plain pointer to this object, so the gate has to outlive every
    // submission made through it. The call is counted and recorded before the wait, which lets a
    // test see that a submission has begun while it is still held back.
    VeskFeedbackSheetState::Submitter function() {
        return [this](const VeskFeedbackSubmission& submission) {
            std::unique_lock lock(mutex);
            ++calls;
            seen = submission;
            // The predicate covers spurious wake-ups, and also a gate released before the call,
            // which then does not wait at all.
            opened.wait(lock, [this] { return open; });
            if (fail) throw VeskFeedbackError::serverRejected("Title is required");
            return VeskFeedbackReceipt{"FB-7", static_cast<std::int64_t>(submission.screenshots.size()), "Thanks"};
        };
    }
    void release() {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        // Notifying after the lock is gone spares the woken worker from waiting for the mutex
        // again.
        opened.notify_all();
    }
};

TEST_F(FeedbackSheetStateTest, SubmitSendsOneSnapshotAndKeepsTheFormOnFailure) {
    auto gate = std::make_shared<GatedSubmitter>();
    gate->fail = true;
    VeskFeedbackSheetState state(gate->function());
    state.setEmail("ana@example.org");
    state.setSubject("Freeze");
    state.setMessage("The bar freezes.");
    state.submit(kInputs);
    // A second submit while the first is still running must be ignored, which the call count of 1
    // confirms later.
    state.submit(kInputs);
    EXPECT_TRUE(state.isSubmitting());
    // Changed while the worker is held back. The submission must still carry the old subject, and
    // the form must keep the new one after the failure.
    state.setSubject("edited meanwhile");
    gate->release();
    // The outcome is delivered through the event loop, so the test has to process events until the
    // state leaves submitting.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !state.isSubmitting(); }));
    EXPECT_EQ(gate->calls, 1);
    EXPECT_EQ(gate->seen->subject, "Freeze");
    EXPECT_EQ(gate->seen->inputs.appName, "Glimra");
    EXPECT_EQ(state.errorMessage(), "Title is required");
    EXPECT_FALSE(state.receipt());
    EXPECT_EQ(state.email(), "ana@example.org");
    EXPECT_EQ(state.subject(), "edited meanwhile");
}

TEST_F(FeedbackSheetStateTest, AnotherNoteAfterAReceiptKeepsTheSender) {
    auto gate = std::make_shared<GatedSubmitter>();
    // Opened in advance, so the submission is answered without waiting.
    gate->release();
    VeskFeedbackSheetState state(gate->function());
    state.setKind(VeskFeedbackKind::bug);
    state.setEmail("ana@example.org");
    state.setSenderName("Ana");
    state.setSubject("Freeze");
    state.setMessage("The bar freezes.");
    attach(state, 2);
    state.submit(kInputs);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return state.receipt().has_value(); }));
    // The submitter reports the number of shots it was given, so 2 shows that the attachments were
    // part of the submission.
    EXPECT_EQ(state.receipt()->attachmentsCount, 2);
    EXPECT_FALSE(state.isSubmitting());

    // Kind, email and sender name stay for the next note, while the receipt, subject, message and
    // attachments are cleared.
    state.startAnotherNote();
    EXPECT_FALSE(state.receipt());
    EXPECT_EQ(state.kind(), VeskFeedbackKind::bug);
    EXPECT_EQ(state.email(), "ana@example.org");
    EXPECT_EQ(state.senderName(), "Ana");
    EXPECT_TRUE(state.subject().empty() && state.message().empty() && state.screenshots().empty());
}

TEST_F(FeedbackSheetStateTest, AnOutcomeAfterTheStateIsGoneIsDropped) {
    auto gate = std::make_shared<GatedSubmitter>();
    auto state = std::make_unique<VeskFeedbackSheetState>(gate->function());
    // The form is empty, yet the submitter is still called: the state does not check the fields
    // itself.
    state->submit(kInputs);
    // Destroying the state before the worker has started would test a different case, so wait
    // until the call is under way. The lock is needed because the worker is still running.
    ASSERT_TRUE(testsupport::processEventsUntil([&] {
        std::lock_guard lock(gate->mutex);
        return gate->calls == 1;
    }));
    // The state goes first and the gate opens second, so the answer is certain to come after the
    // destruction.
    state.reset();
    gate->release();
    // Let the worker finish and any queued delivery run.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    // processEvents() does not carry out deferred deletions when no event loop is running, so they
    // are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Getting here without a crash is the whole check, as there is no state left to inspect.
    SUCCEED();
}

} // namespace
