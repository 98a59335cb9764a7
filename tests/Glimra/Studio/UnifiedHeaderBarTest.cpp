// The studio header on a view model with fake ports: language, Copy, Share,
// export and the "More" menu.

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QToolButton>

#include "Glimra/Studio/ExportPrimaryButton.hpp"
#include "Glimra/Studio/RecordMenuOrStopButton.hpp"
#include "Glimra/Studio/UnifiedHeaderBar.hpp"
#include "GlimraViewModel/StudioFixture.hpp"
#include "VeskKitUI/Glass/VeskGlassButtons.hpp"
#include "VeskKitUI/Menus/VeskLanguageMenuButton.hpp"

namespace {

// Builds the header over a view model with fake ports and checks that it mirrors the model's state
// and passes clicks back to it. State goes in through view model setters, and the buttons are read
// right after without an event loop turn, so updates have to be synchronous. Sharing is caught by
// a replaced hook, which lets the tests see what would be offered.
class UnifiedHeaderBarTest : public testsupport::StudioFixture {
protected:
    void SetUp() override {
        makeViewModel();
        viewModel->setLanguage(VeskLanguage::en);
        header = std::make_unique<UnifiedHeaderBar>(*viewModel);
        // Set before any click, so the Share button fills this list instead of presenting
        // anything. The position it is given is not recorded.
        header->presentShare = [this](const glimra::studio::ShareMedia& media, QPoint) { shared.push_back(media); };
    }

    // The tests compare the lists place by place, so the order here must match theirs. Share
    // contributes its tooltip, the others their text.
    QStringList texts() const {
        return {header->areaButton()->text(), header->screenButton()->text(), header->moreButton()->text(),
                header->copyButton()->text(), header->exportButton()->text(), header->shareButton()->toolTip()};
    }

    std::unique_ptr<UnifiedHeaderBar> header;
    std::vector<glimra::studio::ShareMedia> shared;
};

TEST_F(UnifiedHeaderBarTest, ALanguageSwitchRenamesEverythingAtOnce) {
    EXPECT_EQ(texts(), (QStringList{"Area", "Screen", "More", "Copy Ctrl+V", "Save PNG", "Share"}));
    viewModel->setLanguage(VeskLanguage::tr);
    EXPECT_EQ(texts(), (QStringList{"Alan", "Ekran", "Diğer", "Kopyala Ctrl+V", "PNG Kaydet", "Paylaş"}));
    EXPECT_EQ(header->moreButton()->text(), QStringLiteral("Diğer"));
}

TEST_F(UnifiedHeaderBarTest, TheLanguagePillFollowsEachChoiceBackAndForth) {
    auto* pill = header->findChild<VeskLanguageMenuButton*>();
    ASSERT_NE(pill, nullptr);
    // Picks an entry as a user would and returns whether one was found, so that a missing language
    // fails at the caller's ASSERT_TRUE.
    const auto choose = [&](const char* title) {
        // The menu is never opened here, so the signal Qt sends before showing a menu is emitted
        // by hand, for entries that are built or updated at that moment.
        emit pill->menu()->aboutToShow();
        for (QAction* action : pill->menu()->actions())
            if (action->text().startsWith(QString::fromUtf8(title))) {
                // Returning straight after the trigger matters: it switches the language, and a
                // menu rebuilt in response could invalidate the remaining actions.
                action->trigger();
                return true;
            }
        return false;
    };
    EXPECT_EQ(pill->text(), QStringLiteral("EN"));
    ASSERT_TRUE(choose("Türkçe"));
    EXPECT_EQ(viewModel->language(), VeskLanguage::tr);
    EXPECT_EQ(pill->text(), QStringLiteral("TR"));
    ASSERT_TRUE(choose("English"));
    EXPECT_EQ(viewModel->language(), VeskLanguage::en);
    EXPECT_EQ(pill->text(), QStringLiteral("EN"));
    EXPECT_EQ(pill->toolTip(), QStringLiteral("Language"));
}

TEST_F(UnifiedHeaderBarTest, CopyLightsUpWhileACopyIsOnRecordAndNeverDisables) {
    EXPECT_FALSE(header->copyButton()->isActive());
    viewModel->setLastClipboardSummary(QStringLiteral("PNG 1920×1080"));
    EXPECT_TRUE(header->copyButton()->isActive());
    // Being active is only a highlight; the button must stay clickable so that another copy can be
    // made.
    EXPECT_TRUE(header->copyButton()->isEnabled());
    viewModel->setLastClipboardSummary(std::nullopt);
    EXPECT_FALSE(header->copyButton()->isActive());
}

TEST_F(UnifiedHeaderBarTest, ShareEnablesWithMediaAndOffersTheRenderedImage) {
    EXPECT_FALSE(header->shareButton()->isEnabled());
    viewModel->setSourceImage(picture());
    EXPECT_TRUE(header->shareButton()->isEnabled());
    // The source image is enough to enable the button, but what is shared is the rendered preview.
    // Its size of 80 by 50 identifies it below.
    viewModel->setRenderedPreviewImage(picture(80, 50));
    header->shareButton()->click();
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].image.size(), QSize(80, 50));
    EXPECT_FALSE(shared[0].file);
}

TEST_F(UnifiedHeaderBarTest, ShareWithNothingReadySaysSo) {
    viewModel->setStitchedImage(picture()); // enabled, but no preview to share yet
    header->shareButton()->click();
    EXPECT_TRUE(shared.empty());
    // The message is optional, so its presence is asserted before the next line dereferences it.
    ASSERT_TRUE(viewModel->toastMessage());
    EXPECT_EQ(*viewModel->toastMessage(), QStringLiteral("Nothing ready to share yet"));
    EXPECT_TRUE(viewModel->toastIsError());
}

TEST_F(UnifiedHeaderBarTest, TheVideoStudioExportsVideoUntilAnExportRuns) {
    viewModel->setMode(StudioMode::videoStudio);
    EXPECT_TRUE(header->exportButton()->exportsVideo());
    EXPECT_FALSE(header->exportButton()->isEnabled());
    // The test never creates this file: a video path that is set is enough to enable the export.
    viewModel->setVideoURL(std::filesystem::path("/tmp/clip.mp4"));
    EXPECT_TRUE(header->exportButton()->isEnabled());
    EXPECT_EQ(header->exportButton()->text(), QStringLiteral("Export MP4"));
    viewModel->setIsExportingVideo(true);
    EXPECT_FALSE(header->exportButton()->isEnabled());
    // Leaving the video studio while the export is still marked as running gives the button its
    // image form again, with the title taken from the format.
    viewModel->setMode(StudioMode::history);
    EXPECT_FALSE(header->exportButton()->exportsVideo());
    EXPECT_EQ(header->exportButton()->text(), QStringLiteral("Save PNG"));
}

TEST_F(UnifiedHeaderBarTest, MoreMenuShowsWindowTitlesAsWrittenAndTheCurrentDelay) {
    viewModel->setAvailableWindows({{7, "Q&A notes", "Tom & Jerry", {}}});
    GlimraPreferences preferences = viewModel->preferences();
    // The preferences are copied, changed and set as a whole. The menu is built afterwards and has
    // to pick up 7 from the view model.
    preferences.defaultDelaySeconds = 7;
    viewModel->setPreferences(preferences);
    QMenu* menu = header->buildMoreMenu();
    QStringList titles;
    // Separators are actions too. Leaving them out keeps only real entries, with the single window
    // as the last one.
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) titles << action->text();
    EXPECT_TRUE(titles.contains(QStringLiteral("Timed Capture — 7s (Ctrl+Alt+5)")));
    // "&" is doubled so Qt shows it rather than making a mnemonic.
    EXPECT_EQ(titles.last(), QStringLiteral("Tom && Jerry — Q&&A notes"));
}

TEST_F(UnifiedHeaderBarTest, TheVersionBadgeAsksForTheSheet) {
    // The click only raises a flag in the view model; showing the sheet is left to whoever watches
    // that flag.
    header->versionButton()->click();
    EXPECT_TRUE(viewModel->showVersionLogsSheet());
}

TEST_F(UnifiedHeaderBarTest, TheRecordingControlSitsInTheHeader) {
    viewModel->setIsRecording(true);
    viewModel->setRecordingElapsed(7.4);
    // The control inside the header follows the same view model, so 7.4 s reads as "00:07" here
    // too.
    EXPECT_EQ(header->recordControl()->stopButton()->text(), QStringLiteral("Stop 00:07"));
}

} // namespace
