// The history gallery's list and the actions on its entries.

#include "ActionsFixture.hpp"

using testsupport::ActionsFixture;

namespace {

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
};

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
