// The clipboard commands: the one image copy and its mode, the studio's copy
// in each page, paste, pin and share.

#include "ActionsFixture.hpp"

using testsupport::ActionsFixture;

namespace {

// Adds nothing to the fixture; TEST_F takes the suite's name from the class.
class ClipboardCopyTest : public ActionsFixture {};

TEST_F(ClipboardCopyTest, TheModeComesFromTheOverrideElseThePreferenceAtTheScreensScale) {
    // An empty override leaves the choice to the preference; an empty screenScale stands for
    // having no screen to ask.
    struct Case {
        const char* name;
        ClipboardImageMode preferred;
        std::optional<ClipboardImageMode> override;
        std::optional<double> screenScale;
        QSize copied;
    };
    // Compact divides the pixels by the screen's scale: 1000x600 at scale 2 becomes 500x300, and
    // at scale 1 it stays as it is.
    const Case cases[] = {
        {"native", ClipboardImageMode::nativeRetinaPNG, std::nullopt, 2.0, {1000, 600}},
        {"beautified copies native, unframed", ClipboardImageMode::beautifiedPNG, std::nullopt, 2.0, {1000, 600}},
        {"compact at scale 2", ClipboardImageMode::chatCompact1x, std::nullopt, 2.0, {500, 300}},
        {"compact without a screen takes scale 2",
         ClipboardImageMode::chatCompact1x,
         std::nullopt,
         std::nullopt,
         {500, 300}},
        {"compact at scale 1", ClipboardImageMode::chatCompact1x, std::nullopt, 1.0, {1000, 600}},
        {"override wins", ClipboardImageMode::chatCompact1x, ClipboardImageMode::nativeRetinaPNG, 2.0, {1000, 600}},
    };
    for (const auto& c : cases) {
        engines.screenScale = c.screenScale;
        auto& vm = makeViewModel();
        GlimraPreferences preferences = vm.preferences();
        preferences.clipboardImageMode = c.preferred;
        vm.setPreferences(preferences);
        // The last argument asks for the HUD to be told. It is false here, which is why the HUD's
        // list has to stay empty below.
        ASSERT_TRUE(vm.copyCGImageToClipboard(picture(1000, 600), c.override, false)) << c.name;
        EXPECT_EQ(clipboardPicture().size(), c.copied) << c.name;
        ASSERT_TRUE(vm.actionBanner()) << c.name;
        EXPECT_EQ(vm.actionBanner()->actionKey(), "clipboard-copy") << c.name;
        // One text serves three places: the summary holds it bare, and the banner and the toast
        // put the check mark in front.
        EXPECT_EQ(headline(), "✓ " + vm.lastClipboardSummary()->toStdString()) << c.name;
        EXPECT_EQ(toast(), headline()) << c.name;
        EXPECT_TRUE(ui.quickHUD.statuses.empty()) << c.name;
    }
}

// The studio's note of what is on the clipboard speaks the language shown,
// also when the language changes after the copy.
TEST_F(ClipboardCopyTest, TheClipboardSummaryFollowsALanguageSwitch) {
    // Each copy reports whether it worked, so the loop can stop before it judges a summary that
    // was never set.
    struct Case {
        const char* name;
        std::function<bool(GlimraStudioViewModel&)> copy;
        const char* english;
        const char* turkish;
    };
    // The texts are compared as beginnings, since the picture's summary goes on inside the
    // bracket.
    const Case cases[] = {
        {"picture",
         [&](GlimraStudioViewModel& vm) { return vm.copyCGImageToClipboard(picture(), std::nullopt, false); },
         "Ready for Ctrl+V (", "Ctrl+V ile Yapıştırmaya Hazır ("},
        {"recognised text",
         [](GlimraStudioViewModel& vm) {
             // The result is set by hand, so no recognition runs. The text copy's success is read
             // from the summary it leaves.
             vm.setOCRResult(VeskOCRResult({VeskOCRLine("Invoice 42", QRectF(), 0.9f)}));
             vm.copyOCRText();
             return vm.lastClipboardSummary().has_value();
         },
         "✓ OCR text copied — Ready for Ctrl+V", "✓ OCR metni kopyalandı — Ctrl+V Hazır"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& vm = makeViewModel();
        vm.setLanguage(VeskLanguage::tr);
        ASSERT_TRUE(c.copy(vm));
        // Reads the summary anew at each call, so it shows the text after a language switch. No
        // summary reads as an empty string, which fails the comparison.
        const auto shown = [&] { return vm.lastClipboardSummary().value_or(QString()).toStdString(); };
        EXPECT_TRUE(shown().starts_with(c.turkish)) << shown();
        vm.setLanguage(VeskLanguage::en);
        EXPECT_TRUE(shown().starts_with(c.english)) << shown();
        vm.setLanguage(VeskLanguage::tr);
        EXPECT_TRUE(shown().starts_with(c.turkish)) << shown();
        // The switch that follows must not bring the text back from whatever was copied last.
        vm.setLastClipboardSummary(std::nullopt);
        vm.setLanguage(VeskLanguage::en);
        EXPECT_FALSE(vm.lastClipboardSummary()) << "a cleared summary stays cleared";
    }
}

TEST_F(ClipboardCopyTest, OnlyASuccessfulCopyIsConfirmedAndTheHUDToldWhenAsked) {
    auto& vm = makeViewModel();
    // The clipboard now turns writes down. The copy must then return false and show an error, with
    // no banner, no summary and no word to the HUD, although the HUD was asked for.
    engines.clipboard.refuse = true;
    EXPECT_FALSE(vm.copyCGImageToClipboard(picture(), std::nullopt, true));
    EXPECT_TRUE(vm.toastIsError());
    EXPECT_FALSE(vm.actionBanner());
    EXPECT_FALSE(vm.lastClipboardSummary());
    EXPECT_TRUE(ui.quickHUD.statuses.empty());

    engines.clipboard.refuse = false;
    EXPECT_TRUE(vm.copyCGImageToClipboard(picture(), std::nullopt, true));
    // Exactly one status, so the refused copy did not add one later either.
    EXPECT_EQ(ui.quickHUD.statuses, std::vector<std::string>{"Copied — Press Ctrl+V to Paste"});
}

// The video studio copies its video's last export, else the video; an image
// export is never what it copies.
TEST_F(ClipboardCopyTest, TheVideoStudioCopiesItsExportElseItsVideoElseThePicture) {
    // The files exist on disk, but their contents are plain text: what gets copied is the path,
    // not the video.
    const auto video = writeFile("talk.mov", "video");
    const auto mp4 = writeFile("VeskRec-MP4-1.mp4", "mp4");
    const auto image = writePicture("Glimra-1.png", picture());
    struct Case {
        const char* name;
        std::optional<std::filesystem::path> videoURL, lastVideoExport, lastImageExport;
        std::optional<std::filesystem::path> copiedFile; // none: the editor picture
    };
    // Every row has an image export set, and no row expects it on the clipboard.
    const Case cases[] = {
        {"video after an image export", video, std::nullopt, image, video},
        {"MP4 export", video, mp4, image, mp4},
        {"neither", std::nullopt, std::nullopt, image, std::nullopt},
    };
    for (const auto& c : cases) {
        auto& vm = makeViewModel();
        // Without this, the file copied by the row before could still be there and spoil the last
        // row, which expects no file.
        engines.clipboard.clear();
        vm.loadCapturedImage(picture(), "Shot", false);
        // With the frame off, the picture keeps its 160x100, the size the last row checks.
        vm.setShowBeautifyInEditor(false);
        vm.setVideoURL(c.videoURL);
        vm.setLastVideoExportURL(c.lastVideoExport);
        vm.setLastExportedURL(c.lastImageExport);
        vm.setMode(StudioMode::videoStudio);
        vm.copyRenderedImageToClipboard();
        if (c.copiedFile) {
            EXPECT_EQ(clipboardFiles(), std::vector<std::filesystem::path>{*c.copiedFile}) << c.name;
            EXPECT_TRUE(clipboardPicture().isNull()) << c.name;
            const std::string expected =
                "✓ Copied " + c.copiedFile->filename().string() + " — Press Ctrl+V to attach in chat";
            EXPECT_EQ(headline(), expected) << c.name;
            EXPECT_EQ(vm.actionBanner()->actionKey(), "copy-video") << c.name;
            // Unlike a picture copy, a file copy stores its summary with the check mark, equal to
            // the banner's headline.
            EXPECT_EQ(vm.lastClipboardSummary(), QString::fromStdString(expected)) << c.name;
        } else {
            EXPECT_TRUE(clipboardFiles().empty()) << c.name;
            EXPECT_EQ(clipboardPicture().size(), QSize(160, 100)) << c.name;
        }
    }
}

// The editor holds a picture the whole time, yet on this page it is not a substitute: without a
// stitch result the copy fails and the clipboard stays empty. Pinning differs, as it does fall
// back to the editor's picture.
TEST_F(ClipboardCopyTest, TheStitchPageCopiesOnlyItsResult) {
    auto& vm = makeViewModel();
    vm.loadCapturedImage(picture(), "Shot", false);
    vm.setMode(StudioMode::scrollingStitch);
    vm.copyRenderedImageToClipboard(false);
    EXPECT_EQ(toast(), "No image available to copy");
    EXPECT_TRUE(vm.toastIsError());
    EXPECT_TRUE(clipboardPicture().isNull());

    vm.setStitchedImage(picture(40, 300));
    vm.copyRenderedImageToClipboard(false);
    EXPECT_EQ(clipboardPicture().size(), QSize(40, 300));
}

TEST_F(ClipboardCopyTest, BeautifyFollowsTheArgumentElseTheEditor) {
    auto& vm = makeViewModel();
    vm.loadCapturedImage(picture(), "Shot", false);
    vm.setShowBeautifyInEditor(false);
    vm.copyRenderedImageToClipboard();
    EXPECT_EQ(clipboardPicture().size(), QSize(160, 100));
    vm.copyRenderedImageToClipboard(true);
    // Only growth is checked, since the exact width depends on the style's frame.
    EXPECT_GT(clipboardPicture().width(), 160);
}

TEST_F(ClipboardCopyTest, PasteLoadsAPictureAndLeavesTheEditorAloneForText) {
    auto& vm = makeViewModel();
    vm.loadCapturedImage(picture(), "Shot", false);
    // The clipboard has content but no picture, so the paste must report that and leave the title
    // as it was.
    engines.clipboard.write({{platform::clipboardformats::kPlainText, "just text"}});
    vm.pasteImageFromClipboardIntoStudio();
    EXPECT_EQ(toast(), "No image found on clipboard");
    EXPECT_EQ(vm.currentTitle(), "Shot");

    // The studio's own copy supplies the picture. The native mode is forced so that its size stays
    // 70x30 whatever the preference says.
    vm.copyCGImageToClipboard(picture(70, 30), ClipboardImageMode::nativeRetinaPNG, false);
    vm.pasteImageFromClipboardIntoStudio();
    EXPECT_EQ(vm.sourceImage().size(), QSize(70, 30));
    EXPECT_EQ(vm.currentTitle(), "Clipboard Image");
    EXPECT_EQ(headline(), "✓ Pasted 70×30 image from clipboard");
    EXPECT_EQ(toast(), "Loaded clipboard image into Studio");
    // A pasted picture is loaded into the editor without becoming a history entry.
    EXPECT_TRUE(vm.historyEntries().empty());
}

TEST_F(ClipboardCopyTest, PinTakesTheStitchResultElseTheEditorPictureRenderedOrNot) {
    auto& vm = makeViewModel();
    int opened = 0;
    vm.onRequestOpenStudioWindow = [&opened] { ++opened; };
    // Nothing is loaded yet, so there is just the message and no pin.
    vm.pinCurrentImageToScreen();
    EXPECT_EQ(toast(), "Capture or load an image to pin");
    EXPECT_TRUE(ui.pins.pins.empty());

    // Stitch page without a result: the editor picture.
    vm.loadCapturedImage(picture(), "", false);
    vm.setShowBeautifyInEditor(false);
    vm.setMode(StudioMode::scrollingStitch);
    vm.pinCurrentImageToScreen();
    ASSERT_EQ(ui.pins.pins.size(), 1u);
    // The picture was loaded with an empty title, and the pin takes this name in its place.
    EXPECT_EQ(ui.pins.pins[0].title, "Glimra");
    EXPECT_EQ(ui.pins.pins[0].image.size(), QSize(160, 100));
    EXPECT_EQ(headline(), "✓ Pinned floating on top of all windows");

    // A frame too large to draw: the unedited picture.
    BeautifyStyle huge = vm.beautifyStyle();
    huge.enabled = true;
    huge.padding = 1e7;
    vm.setBeautifyStyle(huge);
    // Beautifying was switched off and the page changed above. Both have to be set back, or the
    // oversized frame would not be tried and the fallback would go untested.
    vm.setShowBeautifyInEditor(true);
    vm.setMode(StudioMode::screenshotEditor);
    vm.pinCurrentImageToScreen();
    ASSERT_EQ(ui.pins.pins.size(), 2u);
    EXPECT_EQ(ui.pins.pins[1].image, vm.sourceImage());

    vm.setStitchedImage(picture(30, 200));
    vm.setMode(StudioMode::scrollingStitch);
    vm.pinCurrentImageToScreen();
    ASSERT_EQ(ui.pins.pins.size(), 3u);
    // The oversized frame is still switched on, but the stitch result is pinned without it, at its
    // own size.
    EXPECT_EQ(ui.pins.pins[2].image.size(), QSize(30, 200));

    // The pin's buttons: copy natively, edit in the vm.
    GlimraPreferences preferences = vm.preferences();
    preferences.clipboardImageMode = ClipboardImageMode::chatCompact1x;
    vm.setPreferences(preferences);
    // A copy that followed the compact preference would come out as 15x100 at scale 2; the pin's
    // button keeps the full 30x200.
    ui.pins.pins[2].onCopy();
    EXPECT_EQ(clipboardPicture().size(), QSize(30, 200));
    ui.pins.pins[2].onEdit();
    EXPECT_EQ(vm.sourceImage().size(), QSize(30, 200));
    EXPECT_EQ(vm.mode(), StudioMode::screenshotEditor);
    // The window was requested once, by the edit button; pinning and copying did not ask for it.
    EXPECT_EQ(opened, 1);

    // Once the studio is gone the buttons do nothing.
    const auto copy = ui.pins.pins[2].onCopy;
    viewModel.reset();
    engines.clipboard.clear();
    copy();
    EXPECT_TRUE(clipboardPicture().isNull());
}

TEST_F(ClipboardCopyTest, ShareOffersTheVideoFileElseAPreviewUnderTheShareButton) {
    const auto video = writeFile("talk.mp4", "video");
    auto& vm = makeViewModel();
    // Neither a picture nor a video is there yet, so the request never reaches the desktop.
    vm.shareCurrentStudioMedia();
    EXPECT_EQ(toast(), "Nothing ready to share yet");
    EXPECT_TRUE(ui.desktop.shared.empty());

    vm.loadCapturedImage(picture(), "Shot", false);
    // Picture and video are both present now, and on the video page the file wins.
    vm.setVideoURL(video);
    vm.setMode(StudioMode::videoStudio);
    vm.shareCurrentStudioMedia();
    ASSERT_EQ(ui.desktop.shared.size(), 1u);
    EXPECT_EQ(ui.desktop.shared[0].file, video);
    EXPECT_EQ(ui.desktop.shared[0].anchor, ShareRequest::Anchor::studioShareButton);

    // The video went away behind our back: the editor's preview instead.
    std::filesystem::remove(video);
    vm.shareCurrentStudioMedia();
    ASSERT_EQ(ui.desktop.shared.size(), 2u);
    EXPECT_FALSE(ui.desktop.shared[1].file);
    EXPECT_EQ(ui.desktop.shared[1].image, vm.renderedPreviewImage());

    // There is a picture to share, but no window to show the sharing on; the user gets the same
    // message as with nothing to share.
    ui.desktop.hasWindow = false;
    vm.shareCurrentStudioMedia();
    EXPECT_EQ(toast(), "Nothing ready to share yet");
    EXPECT_TRUE(vm.toastIsError());
}

TEST(ShareRequest, TheStudiosButtonSquareHangsFromTheTopRight) {
    // The left edge is 180 in from the right, 1200 - 180 = 1020, and the top is 28 down.
    EXPECT_EQ(ShareRequest::studioShareButtonRect(QSize(1200, 800)), QRect(1020, 28, 24, 24));
}

} // namespace
