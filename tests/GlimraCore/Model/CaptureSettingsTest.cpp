/*
 * Guards the names under which settings are stored and the texts and flags derived from them. One
 * template walks through each enumeration and takes it to its raw value, to JSON and back, so a
 * renamed or duplicated raw value is noticed. Tables then fix the flags of the capture tools and a
 * selection of titles in several languages. The last test loads a language pack into the shared
 * localization store and must clear it again, because that store outlives the test.
 */
#include "GlimraCore/Model/CaptureSettings.hpp"

#include <gtest/gtest.h>

#include "GlimraCore/Model/AnnotationTool.hpp"
#include "GlimraCore/Model/BeautifyPresets.hpp"
#include "GlimraCore/Model/CaptureHistoryEntry.hpp"
#include "GlimraCore/Model/RecordingConfig.hpp"
#include "GlimraCore/Model/VideoEditConfig.hpp"
#include "ModelTestSupport.hpp"
#include "Platform/AtomicFile.hpp"
#include "VeskKit/Localization/VeskLocalizationStore.hpp"
#include "support/TestEnvironment.hpp"

using modeltest::decode;
using modeltest::encode;

namespace {

// Every case survives raw value and JSON in both directions, and the raw
// values of one enumeration are distinct.
template <typename E> void expectRawValuesRoundTrip(std::size_t expectedCount) {
    const auto cases = platform::allCases<E>();
    // The count is given by the caller, so adding a case to an enumeration fails here until the
    // number is updated on purpose. ASSERT ends only this helper; the next enumeration is still
    // checked.
    ASSERT_EQ(cases.size(), expectedCount);
    for (E c : cases) {
        const std::string raw(platform::rawValue(c));
        EXPECT_FALSE(raw.empty());
        // The way back must find the same case; together with the inner loop this shows that no
        // two cases share a raw value.
        EXPECT_EQ(platform::enumFromRawValue<E>(raw), c) << raw;
        // In JSON a case is just its raw value in quotes, with no wrapping object or number.
        EXPECT_EQ(encode(c), "\"" + raw + "\"");
        EXPECT_EQ(decode<E>("\"" + raw + "\""), c) << raw;
        for (E other : cases) {
            // A case equals itself, so it is left out of the comparison with the others.
            if (other != c) {
                EXPECT_NE(platform::rawValue(other), raw);
            }
        }
    }
}

TEST(RawValueEnumerations, EveryCaseRoundTripsThroughItsRawValue) {
    expectRawValuesRoundTrip<QuickCaptureTool>(8);
    expectRawValuesRoundTrip<AppLaunchBehavior>(3);
    expectRawValuesRoundTrip<CaptureOutputAction>(3);
    expectRawValuesRoundTrip<PostCaptureBehavior>(3);
    expectRawValuesRoundTrip<ClipboardImageMode>(3);
    expectRawValuesRoundTrip<QuickHUDCorner>(4);
    expectRawValuesRoundTrip<CaptureMode>(3);
    expectRawValuesRoundTrip<DistributionMode>(2);
    expectRawValuesRoundTrip<CaptureMediaKind>(2);
    expectRawValuesRoundTrip<AnnotationTool>(12);
    expectRawValuesRoundTrip<BeautifyGradientPreset>(12);
    expectRawValuesRoundTrip<BeautifyAspectRatio>(5);
    expectRawValuesRoundTrip<WebcamPiPPosition>(4);
    expectRawValuesRoundTrip<VideoExportCodec>(2);
}

TEST(RawValueEnumerations, RejectOtherSpellingsAndTypes) {
    EXPECT_EQ(platform::enumFromRawValue<QuickCaptureTool>("captureArea"), QuickCaptureTool::captureArea);
    // Matching is exact: different letter case, a shortened name, an empty string or one trailing
    // space all give nullopt.
    for (const char* raw : {"CaptureArea", "Area", "", "capturearea", "captureArea "})
        EXPECT_EQ(platform::enumFromRawValue<QuickCaptureTool>(raw), std::nullopt) << raw;

    EXPECT_EQ(encode(QuickHUDCorner::topLeft), "\"topLeft\"");
    // The two ways in fail differently: the lookup by raw value returns nullopt, decoding throws.
    // A position number or a list around the right name isn't accepted either.
    for (const char* text : {"\"top-left\"", "\"TopLeft\"", "\"topleft\"", "3", "null", "[\"topLeft\"]"})
        EXPECT_THROW(decode<QuickHUDCorner>(text), platform::JSONError) << text;
}

TEST(QuickCaptureTool, FlagsFollowTheToolsBehaviour) {
    struct Row {
        QuickCaptureTool tool;
        bool video;
        bool selection;
    };
    // The flags are independent of each other, and all four combinations occur: recordArea has
    // both, recordFullScreen is only video, quickOCR only needs a selection, colorPicker has
    // neither. All eight tools are listed; a new one needs its own row.
    const Row rows[] = {
        {QuickCaptureTool::captureArea, false, true},        {QuickCaptureTool::captureWindow, false, false},
        {QuickCaptureTool::captureFullScreen, false, false}, {QuickCaptureTool::recordArea, true, true},
        {QuickCaptureTool::recordFullScreen, true, false},   {QuickCaptureTool::quickOCR, false, true},
        {QuickCaptureTool::scrollingCapture, false, true},   {QuickCaptureTool::colorPicker, false, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(glimra::isVideoMode(row.tool), row.video) << platform::rawValue(row.tool);
        EXPECT_EQ(glimra::usesSelectionRect(row.tool), row.selection) << platform::rawValue(row.tool);
    }
}

TEST(CaptureOutputAction, CopyAndSaveFlags) {
    EXPECT_TRUE(glimra::copiesToClipboard(CaptureOutputAction::copyToClipboard));
    EXPECT_FALSE(glimra::savesToDownloadFolder(CaptureOutputAction::copyToClipboard));
    EXPECT_FALSE(glimra::copiesToClipboard(CaptureOutputAction::downloadToFolder));
    EXPECT_TRUE(glimra::savesToDownloadFolder(CaptureOutputAction::downloadToFolder));
    // The combined action must answer yes to both questions, so callers can test the two flags
    // separately and needn't know this case.
    EXPECT_TRUE(glimra::copiesToClipboard(CaptureOutputAction::copyAndDownload));
    EXPECT_TRUE(glimra::savesToDownloadFolder(CaptureOutputAction::copyAndDownload));
}

TEST(CaptureSettingsTitles, UseLinuxShortcutsAndKeepFixedLabels) {
    struct Row {
        // Holds its own string, so the text is still there when the loop below runs, after the
        // temporaries of the table are gone.
        std::string actual;
        const char* expected;
    };
    // Key names such as Ctrl+V are the same in each language while the words around them change.
    // "OCR" and "HEX" stay fixed even for Turkish and German.
    const Row rows[] = {
        {glimra::actionButtonTitle(QuickCaptureTool::captureWindow, VeskLanguage::en), "Capture (Ctrl+V)"},
        {glimra::actionButtonTitle(QuickCaptureTool::captureWindow, VeskLanguage::tr), "Yakala (Ctrl+V)"},
        {glimra::title(CaptureOutputAction::copyAndDownload, VeskLanguage::en), "Both (Ctrl+V Copy + Download)"},
        {glimra::title(CaptureOutputAction::copyAndDownload, VeskLanguage::tr), "İkisi Birden (Ctrl+V + İndir)"},
        {glimra::title(PostCaptureBehavior::silentCopyOnly, VeskLanguage::en),
         "Silent Instant Copy Only (Ready for Ctrl+V)"},
        {glimra::shortTitle(QuickCaptureTool::captureFullScreen, VeskLanguage::tr), "Tam Ekran"},
        {glimra::shortTitle(QuickCaptureTool::quickOCR, VeskLanguage::tr), "OCR"},
        {glimra::shortTitle(QuickCaptureTool::colorPicker, VeskLanguage::de), "HEX"},
        {glimra::actionButtonTitle(QuickCaptureTool::colorPicker, VeskLanguage::tr), "Renk Seç"},
        {glimra::title(QuickHUDCorner::bottomRight, VeskLanguage::en), "Bottom Right (Default)"},
        {glimra::label(DistributionMode::appStoreSandbox, VeskLanguage::tr), "App Store Korumalı"},
    };
    for (const auto& row : rows) EXPECT_EQ(row.actual, row.expected);
}

TEST(CaptureSettingsTitles, FixedShortTitlesIgnoreLanguagePacks) {
    testsupport::TempDir dir;
    const auto pack = dir / "pack.json";
    // The pack offers a translation for the two fixed titles as well, so their staying the same is
    // a decision of the code and not a lack of text.
    platform::AtomicFile::write(pack, R"({"Area": "Bereich", "OCR": "Texterkennung", "HEX": "Farbe"})");
    auto& store = VeskLocalizationStore::shared();
    store.loadJSONPack(pack);
    // The counter-check: if the pack had not been loaded, the two checks below would pass without
    // proving anything.
    EXPECT_EQ(glimra::shortTitle(QuickCaptureTool::captureArea, VeskLanguage::de), "Bereich") << "the pack is in use";
    EXPECT_EQ(glimra::shortTitle(QuickCaptureTool::quickOCR, VeskLanguage::de), "OCR");
    EXPECT_EQ(glimra::shortTitle(QuickCaptureTool::colorPicker, VeskLanguage::de), "HEX");
    // The store is shared by the whole process, so a pack left in it would change German titles in
    // tests that run later. The checks above use EXPECT, which doesn't return on failure, so this
    // line is still reached.
    store.clearCustomPack();
}

} // namespace
