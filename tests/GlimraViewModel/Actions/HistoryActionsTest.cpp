// The history gallery's list and the actions on its entries.

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <future>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

#include "ActionsFixture.hpp"
#include "support/PlantedFiles.hpp"

using testsupport::ActionsFixture;

namespace {

// The history folder's lock, held as glimra-cli holds it while it reads or
// writes the index: the store's calls wait until it is released.
class HistoryFolderLock {
public:
    explicit HistoryFolderLock(const std::filesystem::path& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) release();
    }
    ~HistoryFolderLock() { release(); }
    HistoryFolderLock(const HistoryFolderLock&) = delete;
    HistoryFolderLock& operator=(const HistoryFolderLock&) = delete;
    bool held() const { return fd_ >= 0; }
    void release() {
        if (const int fd = fd_.exchange(-1); fd >= 0) ::close(fd);
    }

private:
    std::atomic<int> fd_;
};

// Runs `call` and reports whether it returned within `limit`; when it has
// not by then, the lock is released so the test fails instead of hanging.
bool returnsWhileLocked(const std::function<void()>& call, HistoryFolderLock& lock,
                        std::chrono::milliseconds limit = std::chrono::seconds(3)) {
    return testsupport::returnsWithin(call, limit, [&](std::future<void>&) { lock.release(); });
}

class HistoryActionsTest : public ActionsFixture {
protected:
    static CaptureHistoryEntry entry(std::string title, CaptureMediaKind kind, std::string fileName,
                                     std::int64_t size = 10) {
        return CaptureHistoryEntry(QUuid::createUuid(), std::chrono::system_clock::now(), std::move(title), kind,
                                   std::move(fileName), 10, 10, std::nullopt, size);
    }
    std::vector<std::string> titles() const {
        std::vector<std::string> result;
        for (const auto& shown : current().filteredHistoryEntries()) result.push_back(shown.title());
        return result;
    }
    std::filesystem::path index() const { return engines.historyStore.metadataURL(); }
};

// The studio reads the history on the pool: with the folder locked by
// another process it starts at once, and shows the history once read; an
// index far larger than the history ever is still goes aside and leaves
// what the files tell.
TEST_F(HistoryActionsTest, TheStudioStartsWhileTheHistoryIsLockedAndShowsItOnceRead) {
    std::string emptyObjects = "[";
    for (int i = 0; i < 100000; ++i) emptyObjects += "{},";
    emptyObjects += "{}]";
    // What the studio lists: nothing, the capture as saved, or the capture
    // as its file alone tells (under its file name).
    enum class Shown { nothing, asSaved, fromTheFile };
    struct Case {
        const char* name;
        std::optional<std::string> index; // written over the saved capture's index
        bool keepsTheCapture;             // the capture's file stays in the folder
        Shown shown;
        bool keptAside;
    };
    const Case cases[] = {
        {"a sound index", std::nullopt, true, Shown::asSaved, false},
        {"100,001 empty entries", emptyObjects, false, Shown::nothing, true},
        {"100,001 empty entries beside a capture", emptyObjects, true, Shown::fromTheFile, true},
        {"not JSON", std::string("{not json"), false, Shown::nothing, true},
    };
    for (const auto& c : cases) {
        viewModel.reset();
        std::filesystem::remove_all(engines.historyStore.baseDirectory());
        const CaptureHistoryEntry saved = engines.historyStore.saveImage(picture(), "Earlier");
        if (!c.keepsTheCapture) std::filesystem::remove(*engines.historyStore.fileURL(saved));
        if (c.index) std::ofstream(index(), std::ios::binary | std::ios::trunc) << *c.index;

        HistoryFolderLock lock(engines.historyStore.baseDirectory());
        ASSERT_TRUE(lock.held()) << c.name;
        EXPECT_TRUE(returnsWhileLocked([&] { makeViewModel(); }, lock)) << c.name;
        EXPECT_TRUE(current().historyEntries().empty()) << c.name;
        lock.release();

        settle();
        std::vector<std::string> shown;
        for (const auto& entry : current().historyEntries()) shown.push_back(entry.title());
        const std::vector<std::string> expected = c.shown == Shown::nothing ? std::vector<std::string>{}
                                                  : c.shown == Shown::asSaved
                                                      ? std::vector<std::string>{"Earlier"}
                                                      : std::vector<std::string>{saved.fileName()};
        EXPECT_EQ(shown, expected) << c.name;
        EXPECT_EQ(std::filesystem::exists(index().string() + ".corrupt"), c.keptAside) << c.name;
    }
}

// What the user did while the first load was out (a capture stored, an entry
// deleted, the history cleared) is newer than what that load read, and stays.
TEST_F(HistoryActionsTest, ALoadThatEndsAfterANewerChangeKeepsTheChange) {
    struct Case {
        const char* name;
        std::function<void(GlimraStudioViewModel&, const CaptureHistoryEntry&)> change;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"a capture stored",
         [this](GlimraStudioViewModel& vm, const CaptureHistoryEntry&) {
             engines.historyStore.saveImage(picture(), "Fresh");
             vm.setHistoryEntries(engines.historyStore.loadEntries());
         },
         {"Fresh", "Earlier"}},
        {"an entry deleted",
         [this](GlimraStudioViewModel& vm, const CaptureHistoryEntry& earlier) {
             engines.historyStore.deleteEntry(earlier.id());
             vm.setHistoryEntries(engines.historyStore.loadEntries());
         },
         {}},
        {"the history cleared",
         [](GlimraStudioViewModel& vm, const CaptureHistoryEntry&) { vm.clearAllHistory(); },
         {}},
    };
    for (const auto& c : cases) {
        viewModel.reset();
        settle();
        std::filesystem::remove_all(engines.historyStore.baseDirectory());
        const CaptureHistoryEntry earlier = engines.historyStore.saveImage(picture(), "Earlier");
        auto& vm = makeViewModel();
        // The load has read the index; its result waits for the GUI thread.
        QThreadPool::globalInstance()->waitForDone();
        c.change(vm, earlier);
        settle();
        std::vector<std::string> shown;
        for (const auto& entry : vm.historyEntries()) shown.push_back(entry.title());
        EXPECT_EQ(shown, c.shown) << c.name;
    }
}

TEST_F(HistoryActionsTest, TheFilterMatchesTitlesThenFileNamesWithinTheKind) {
    auto& vm = studio();
    vm.setHistoryEntries({entry("Area Capture", CaptureMediaKind::image, "Glimra-1.png", 100),
                          entry("Screen Recording", CaptureMediaKind::video, "VeskRec-1.mp4", 2000),
                          entry("İstanbul notes", CaptureMediaKind::image, "Glimra-2.png", 30)});
    struct Case {
        const char* query;
        HistoryKindFilter kind;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"   \n", HistoryKindFilter::all, {"Area Capture", "Screen Recording", "İstanbul notes"}},
        {"  area ", HistoryKindFilter::all, {"Area Capture"}},
        {"PNG", HistoryKindFilter::all, {"Area Capture", "İstanbul notes"}},
        {"area", HistoryKindFilter::videos, {}},
        {"", HistoryKindFilter::videos, {"Screen Recording"}},
        {"", HistoryKindFilter::images, {"Area Capture", "İstanbul notes"}},
        // Lower-cased the same way in every locale: "İ" is "i̇", not a dotless "ı".
        {"İSTANBUL", HistoryKindFilter::all, {"İstanbul notes"}},
    };
    for (const auto& c : cases) {
        vm.setHistorySearchQuery(QString::fromUtf8(c.query));
        vm.setHistoryKindFilter(c.kind);
        EXPECT_EQ(titles(), c.shown) << c.query;
        EXPECT_EQ(vm.totalHistorySizeBytes(), 2130) << c.query;
    }
}

TEST_F(HistoryActionsTest, EntryActionsWorkOnTheStoredFile) {
    auto& vm = studio();
    const CaptureHistoryEntry image = engines.historyStore.saveImage(picture(120, 80), "Area Capture");
    const auto videoFile = writeFile("VeskRec-1.mp4", "video");
    const CaptureHistoryEntry video =
        engines.historyStore.saveVideo(videoFile, "Screen Recording", 1.0, QSizeF(10, 10));
    const auto storedVideo = *engines.historyStore.fileURL(video);
    GlimraPreferences preferences = vm.preferences();
    preferences.clipboardImageMode = ClipboardImageMode::chatCompact1x;
    vm.setPreferences(preferences);

    run(vm.copyHistoryEntryToClipboard(image));
    EXPECT_EQ(clipboardPicture().size(), QSize(120, 80));
    EXPECT_EQ(vm.actionBanner()->actionKey(), "clipboard-copy");

    run(vm.copyHistoryEntryToClipboard(video));
    EXPECT_EQ(clipboardFiles(), std::vector<std::filesystem::path>{storedVideo});
    EXPECT_EQ(toast(), "✓ Copied video file — Press Ctrl+V to attach");
    EXPECT_EQ(vm.lastClipboardSummary(), QString::fromStdString(toast()));

    run(vm.pinHistoryEntry(video));
    EXPECT_TRUE(ui.pins.pins.empty());
    run(vm.pinHistoryEntry(image));
    ASSERT_EQ(ui.pins.pins.size(), 1u);
    EXPECT_EQ(ui.pins.pins[0].title, "Area Capture");

    run(vm.openHistoryEntry(image));
    EXPECT_EQ(vm.sourceImage().size(), QSize(120, 80));
    EXPECT_EQ(vm.currentTitle(), "Area Capture");

    vm.shareHistoryEntry(video);
    ASSERT_EQ(ui.desktop.shared.size(), 1u);
    EXPECT_EQ(ui.desktop.shared[0].file, storedVideo);
    EXPECT_EQ(ui.desktop.shared[0].anchor, ShareRequest::Anchor::pointer);

    vm.revealHistoryEntry(image);
    EXPECT_EQ(ui.desktop.revealed, std::vector<std::filesystem::path>{*engines.historyStore.fileURL(image)});

    // Deleted behind our back: share does nothing and says nothing.
    std::filesystem::remove(storedVideo);
    vm.setToastMessage(std::nullopt);
    vm.shareHistoryEntry(video);
    EXPECT_EQ(ui.desktop.shared.size(), 1u);
    EXPECT_FALSE(vm.toastMessage());
}

// Names the store refuses never reach the file system.
TEST_F(HistoryActionsTest, EntriesNamingAnotherPlaceDoNothing) {
    auto& vm = studio();
    const auto outside = writePicture("outside.png", picture());
    for (const std::string& name : {std::string("../outside.png"), outside.string()}) {
        const CaptureHistoryEntry bad = entry("Bad", CaptureMediaKind::image, name);
        run(vm.openHistoryEntry(bad));
        run(vm.copyHistoryEntryToClipboard(bad));
        run(vm.pinHistoryEntry(bad));
        vm.shareHistoryEntry(bad);
        vm.revealHistoryEntry(bad);
        EXPECT_TRUE(vm.sourceImage().isNull()) << name;
        EXPECT_EQ(engines.clipboard.writes, 0) << name;
        EXPECT_TRUE(ui.pins.pins.empty()) << name;
        EXPECT_TRUE(ui.desktop.shared.empty()) << name;
        EXPECT_TRUE(ui.desktop.revealed.empty()) << name;
    }
}

TEST_F(HistoryActionsTest, ClearAllAlsoRemovesQuickGIFsAndReportsAFailure) {
    auto& vm = studio();
    engines.historyStore.saveImage(picture(), "Area Capture");
    const auto folder = engines.historyStore.baseDirectory();
    for (const char* name : {"VeskRec-Quick-1704067200.gif", "VeskRec-Quick-1704067200-2.gif"})
        std::ofstream(folder / name) << "GIF89a";
    std::ofstream(folder / "VeskRec-Quick-notes.gif") << "kept";
    std::ofstream(folder / "holiday.gif") << "kept";

    vm.clearAllHistory();
    EXPECT_EQ(toast(), "Capture history cleared");
    EXPECT_FALSE(vm.toastIsError());
    EXPECT_TRUE(vm.historyEntries().empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "VeskRec-Quick-1704067200.gif"));
    EXPECT_FALSE(std::filesystem::exists(folder / "VeskRec-Quick-1704067200-2.gif"));
    EXPECT_TRUE(std::filesystem::exists(folder / "VeskRec-Quick-notes.gif"));
    EXPECT_TRUE(std::filesystem::exists(folder / "holiday.gif"));

    // Clearing an empty history still confirms it.
    vm.clearAllHistory();
    EXPECT_EQ(toast(), "Capture history cleared");

    // A history folder that is a file cannot be cleared.
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "not a folder";
    vm.clearAllHistory();
    EXPECT_TRUE(vm.toastIsError());
    EXPECT_EQ(toast().rfind("Could not clear the capture history: ", 0), 0u) << toast();
}

} // namespace
