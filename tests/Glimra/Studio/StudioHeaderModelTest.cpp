// The plain values behind the studio header: the "More" menu, the export
// button by mode, and what Share offers.

#include <fstream>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Glimra/Studio/StudioHeaderModel.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"

using namespace glimra::studio;

namespace {

// Feeds the header's free functions with plain values and checks what they return, without
// building a widget. The tables vary one input after another to pin down which of them decides the
// result: the window count for the menu, mode and media for the export button, mode and existing
// files for Share. Only the Share test touches the disk, because there it matters whether a file
// exists.
std::vector<CaptureWindowInfo> windows(int count) {
    std::vector<CaptureWindowInfo> list;
    for (int i = 0; i < count; ++i)
        list.push_back(
            {static_cast<std::uint32_t>(100 + i), "Doc " + std::to_string(i), "App" + std::to_string(i), {}});
    return list;
}

} // namespace

TEST(MoreMenu, WindowsFollowRefreshUpToTwelve) {
    struct Case {
        int windows;
        std::size_t windowEntries;
    };
    // No windows, fewer than the limit of twelve, and more than the limit.
    for (const Case c : {Case{0, 0}, Case{10, 10}, Case{15, 12}}) {
        const auto items = moreMenuItems(windows(c.windows), 3, VeskLanguage::en);
        // Nine fixed entries end with Refresh Windows at index 8, so 0 windows give 9 entries, 10
        // give 19 and 15 give 21.
        ASSERT_EQ(items.size(), 9 + c.windowEntries) << c.windows;
        EXPECT_EQ(items[8].kind, MoreMenuItem::Kind::refreshWindows);
        EXPECT_EQ(items.back().kind, c.windowEntries ? MoreMenuItem::Kind::window : MoreMenuItem::Kind::refreshWindows);
        for (std::size_t i = 0; i < c.windowEntries; ++i) {
            // In list order, with no separator after Refresh Windows.
            EXPECT_EQ(items[9 + i].windowIndex, i);
            EXPECT_FALSE(items[9 + i].separatorBefore);
        }
    }
}

TEST(MoreMenu, TextsSeparatorsAndTheDelayInBothLanguages) {
    auto window = windows(1);
    window[0].title.clear(); // an untitled window keeps the dash
    const auto en = moreMenuItems(window, 5, VeskLanguage::en);
    const auto tr = moreMenuItems(window, 3, VeskLanguage::tr);
    EXPECT_EQ(en[0].title, QStringLiteral("Capture Bar & Frame (Ctrl+Alt+Space)"));
    EXPECT_EQ(en[3].title, QStringLiteral("Timed Capture — 5s (Ctrl+Alt+5)"));
    // The number in the label follows the delay argument while the shortcut text stays the same:
    // delay 5 gives "5s" and delay 3 gives "3sn", both with Ctrl+Alt+5.
    EXPECT_EQ(tr[3].title, QStringLiteral("Zamanlı Yakala — 3sn (Ctrl+Alt+5)"));
    EXPECT_EQ(tr[6].title, QStringLiteral("Panodan Görsel Yapıştır (Ctrl+V)"));
    EXPECT_EQ(en[9].title, QStringLiteral("App0 — "));
    std::vector<std::size_t> separators;
    for (std::size_t i = 0; i < en.size(); ++i)
        if (en[i].separatorBefore) separators.push_back(i);
    // The separators split the menu into entry 0, entries 1 to 5, entries 6 and 7, and Refresh
    // Windows with the windows after it.
    EXPECT_EQ(separators, (std::vector<std::size_t>{1, 6, 8}));
}

TEST(ExportButton, ModeCodecFormatAndMedia) {
    struct Case {
        StudioMode mode;
        VideoExportCodec codec;
        VeskImageOutputFormat format;
        bool image, stitched, video, exporting;
        VeskLanguage language;
        const char* title;
        bool exportsVideo, enabled;
    };
    using M = StudioMode;
    using C = VideoExportCodec;
    using F = VeskImageOutputFormat;
    const VeskLanguage en = VeskLanguage::en, tr = VeskLanguage::tr;
    // In the video studio the title follows the codec, and the button needs a video and no running
    // export: the third row has both images but no video and stays disabled. In the other modes
    // the title follows the image format, and either image is enough: the history row has only a
    // video and stays disabled.
    const Case cases[] = {
        {M::videoStudio, C::h264, F::png, false, false, true, false, en, "Export MP4", true, true},
        {M::videoStudio, C::hevc, F::png, false, false, true, false, tr, "HEVC Aktar", true, true},
        {M::videoStudio, C::h264, F::png, true, true, false, false, en, "Export MP4", true, false},
        {M::videoStudio, C::hevc, F::png, false, false, true, true, en, "Export HEVC", true, false},
        {M::screenshotEditor, C::hevc, F::jpeg, true, false, true, false, en, "Save JPEG", false, true},
        {M::scrollingStitch, C::h264, F::png, false, true, false, false, tr, "PNG Kaydet", false, true},
        {M::history, C::h264, F::heic, false, false, true, true, en, "Save HEIC", false, false},
        {M::settings, C::h264, F::pdf, true, false, false, false, en, "Save PDF", false, true},
    };
    for (const Case& c : cases) {
        const auto state =
            exportButtonState({c.mode, c.codec, c.format, c.image, c.stitched, c.video, c.exporting}, c.language);
        EXPECT_EQ(state.title, QString::fromUtf8(c.title)) << c.title;
        EXPECT_EQ(state.exportsVideo, c.exportsVideo) << c.title;
        EXPECT_EQ(state.enabled, c.enabled) << c.title;
        // The arrow follows exportsVideo, so it points up for a video export and down for saving
        // an image.
        EXPECT_STREQ(state.symbol.name, c.exportsVideo ? "square.and.arrow.up" : "square.and.arrow.down");
    }
}

TEST(HeaderShare, PicksTheExportThenTheRecordingThenTheImages) {
    QTemporaryDir folder;
    const std::filesystem::path exported = folder.filePath(QStringLiteral("export.mp4")).toStdString();
    const std::filesystem::path recording = folder.filePath(QStringLiteral("rec.mp4")).toStdString();
    const std::filesystem::path gone = folder.filePath(QStringLiteral("gone.mp4")).toStdString();
    // Only these two files are created. "gone.mp4" stays a path without a file, which is how the
    // fallback is provoked.
    std::ofstream(exported) << "x";
    std::ofstream(recording) << "x";
    QImage rendered(4, 4, QImage::Format_RGBA8888_Premultiplied);
    // Twice the height of the rendered image, so the size alone tells which of the two came back.
    QImage stitched(4, 8, QImage::Format_RGBA8888_Premultiplied);

    EXPECT_EQ(headerShareMedia(StudioMode::videoStudio, exported, recording, rendered, {}).file, exported);
    // An export path whose file no longer exists is passed over, and the recording is offered
    // instead.
    EXPECT_EQ(headerShareMedia(StudioMode::videoStudio, gone, recording, rendered, {}).file, recording);
    // Outside the video studio the video is not what is shared.
    const auto editor = headerShareMedia(StudioMode::screenshotEditor, exported, recording, rendered, stitched);
    EXPECT_FALSE(editor.file);
    // With both images present, the screenshot editor shares the rendered one.
    EXPECT_EQ(editor.image.size(), rendered.size());
    EXPECT_EQ(headerShareMedia(StudioMode::scrollingStitch, {}, {}, {}, stitched).image.size(), stitched.size());
    // Two missing files and two null images leave nothing to offer, even though both paths are
    // set.
    EXPECT_TRUE(headerShareMedia(StudioMode::videoStudio, gone, gone, {}, {}).isEmpty());

    EXPECT_FALSE(canShare(false, false, false));
    // Either of the last two flags is enough without the others.
    EXPECT_TRUE(canShare(false, false, true));
    EXPECT_TRUE(canShare(false, true, false));
}

TEST(HeaderTexts, NoOtherPlatformWordsInEitherLanguage) {
    for (const VeskLanguage language : {VeskLanguage::en, VeskLanguage::tr}) {
        const HeaderTexts t = headerTexts(language);
        for (const QString& text : {t.copy, t.copyHelp, t.shareHelp, t.versionHelp}) {
            EXPECT_FALSE(text.contains(QStringLiteral("AirDrop"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QChar(0x2318))) << text.toStdString();
        }
    }
    EXPECT_EQ(headerTexts(VeskLanguage::tr).copy, QStringLiteral("Kopyala Ctrl+V"));
    EXPECT_EQ(headerTexts(VeskLanguage::en).shareHelp, QStringLiteral("Share"));
}
