// Construction, preferences, the frontmost application, the enumerations and
// change notification of the studio view model.

#include "StudioFixture.hpp"

#include "VeskKit/Permissions/VeskLaunchAtLogin.hpp"
#include "support/EventLoopWait.hpp"
#include "support/PlantedFiles.hpp"

using testsupport::StudioFixture;

namespace {

class StudioConstructionTest : public StudioFixture {};

TEST_F(StudioConstructionTest, StartsWithTheStudioLook) {
    auto& vm = makeViewModel();
    const RecordingConfig& recording = vm.recordingConfig();
    EXPECT_EQ(recording.fps, 60);
    EXPECT_TRUE(recording.captureSystemAudio);
    EXPECT_FALSE(recording.captureMicrophone);
    EXPECT_TRUE(recording.recordClickRipples);
    EXPECT_TRUE(recording.recordKeystrokes);
    EXPECT_TRUE(recording.showsCursor);
    EXPECT_EQ(recording.countdownSeconds, 0);
    EXPECT_FALSE(recording.webcamPiP.enabled);
    EXPECT_DOUBLE_EQ(recording.webcamPiP.sizeFraction, 0.2);
    EXPECT_TRUE(recording.webcamPiP.isCircular);
    EXPECT_TRUE(recording.webcamPiP.mirrorHorizontally);
    // The values above come from the studio and not from the struct: if a default-constructed
    // RecordingConfig were equal, the checks would pass without the view model setting anything.
    EXPECT_NE(recording, RecordingConfig{});

    const BeautifyStyle& style = vm.beautifyStyle();
    EXPECT_TRUE(style.enabled);
    EXPECT_EQ(style.padding, 64);
    EXPECT_EQ(style.cornerRadius, 18);
    EXPECT_EQ(style.shadowRadius, 28);
    EXPECT_EQ(style.gradientPreset, BeautifyGradientPreset::deepCrimson);

    EXPECT_EQ(vm.videoEditConfig().maxDimension, 1920);
    EXPECT_EQ(vm.videoEditConfig().codec, VideoExportCodec::h264);
    EXPECT_EQ(vm.mode(), StudioMode::screenshotEditor);
    EXPECT_EQ(vm.textDraft(), "Note");
    EXPECT_EQ(vm.nextStepNumber(), 1);
    EXPECT_EQ(vm.selectedExportFormat(), VeskImageOutputFormat::png);
    EXPECT_DOUBLE_EQ(vm.exportQuality(), 0.92);
    EXPECT_EQ(vm.recordingPhase(), RecordingPhase::idle);
    EXPECT_FALSE(vm.toastMessage());
}

// "webp" is not accepted as a format, so the selection becomes png, while the stored quality of
// 0.5 is taken on its own and does not fall back with it.
TEST_F(StudioConstructionTest, AnUnknownExportFormatFallsBackToPNGAndKeepsTheQuality) {
    GlimraPreferences stored;
    stored.defaultExportFormat = "webp";
    stored.defaultExportQuality = 0.5;
    stored.playCaptureSound = false;
    engines.preferencesStore.save(stored);

    auto& vm = makeViewModel();
    EXPECT_EQ(vm.selectedExportFormat(), VeskImageOutputFormat::png);
    EXPECT_DOUBLE_EQ(vm.exportQuality(), 0.5);

    vm.savePreferences();
    // The save writes the selected format back, so the stored "webp" turns into "png". The whole
    // struct is compared, so the other fields, playCaptureSound among them, have to come through
    // unchanged.
    GlimraPreferences expected = stored;
    expected.defaultExportFormat = "png";
    EXPECT_EQ(engines.preferencesStore.load(), expected);
    EXPECT_EQ(vm.preferences(), expected);
}

TEST_F(StudioConstructionTest, AKnownExportFormatIsSelectedAndSavedBack) {
    GlimraPreferences stored;
    stored.defaultExportFormat = "jpeg";
    engines.preferencesStore.save(stored);
    auto& vm = makeViewModel();
    EXPECT_EQ(vm.selectedExportFormat(), VeskImageOutputFormat::jpeg);
    vm.setExportQuality(0.7);
    vm.savePreferences();
    EXPECT_EQ(engines.preferencesStore.load().defaultExportFormat, "jpeg");
    EXPECT_DOUBLE_EQ(engines.preferencesStore.load().defaultExportQuality, 0.7);
}

// Settings that cannot be read (here a folder in the file's place, which
// root cannot read either) are said once in the studio and never written over.
TEST_F(StudioConstructionTest, SettingsThatCannotBeReadAreSaidOnceAndLeftAsTheyAre) {
    const std::filesystem::path file = engines.preferencesStore.fileURL();
    // The child folder makes the file's path a folder that is not empty, so a plain remove or a
    // rename over it fails too, and it shows afterwards whether anything was touched.
    std::filesystem::create_directories(file / "kept");
    auto& vm = makeViewModel();
    EXPECT_EQ(vm.preferences(), GlimraPreferences::defaults());
    ASSERT_TRUE(vm.actionBanner());
    EXPECT_EQ(vm.actionBanner()->headline(), "Settings could not be read");
    EXPECT_FALSE(vm.actionBanner()->isSuccess());
    // A banner without a detail gives an empty string, in which the path is not found, so the
    // check fails instead of throwing.
    EXPECT_NE(vm.actionBanner()->detail().value_or("").find(file.string()), std::string::npos);

    // A changed setting gives the save something to write; with the preferences as loaded, the
    // folder could survive merely because nothing differed.
    GlimraPreferences changed = vm.preferences();
    changed.playCaptureSound = false;
    vm.setPreferences(changed);
    vm.savePreferences();
    EXPECT_TRUE(std::filesystem::is_directory(file / "kept"));
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".corrupt"));
}

TEST_F(StudioConstructionTest, LogsTheLaunchAndLoadsTheHistory) {
    // Saved before the view model exists, so the entry can reach it only through the load at
    // start.
    engines.historyStore.saveImage(picture(), "Earlier");
    auto& vm = makeViewModel();
    // Read on the pool.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !vm.historyEntries().empty(); }));
    ASSERT_EQ(vm.historyEntries().size(), 1u);
    EXPECT_EQ(vm.historyEntries().front().title(), "Earlier");

    const auto entries = engines.logger.recentEntries(20);
    const bool launched = std::any_of(entries.begin(), entries.end(), [](const VeskLogEntry& e) {
        return e.category == "lifecycle" && e.message == "Launched Glimra v1.1.0 (110)" &&
               e.level == VeskLogLevel::info;
    });
    EXPECT_TRUE(launched);
}

// Whatever another process leaves at the autostart entry and the log, the
// studio starts at once: launch at login reads as off, and the log is left
// as it is.
TEST_F(StudioConstructionTest, StartsWhateverIsPlantedAtTheAutostartEntryAndTheLog) {
    using testsupport::Planted;
    const std::filesystem::path entry = VeskLaunchAtLogin::entryPath();
    const std::filesystem::path log = engines.logger.currentLogFile();
    for (const Planted kind : {Planted::fifo, Planted::endlessDevice, Planted::oversized}) {
        testsupport::plant(kind, entry, "[Desktop Entry]\nExec=glimra\n");
        testsupport::plant(kind, log);
        // Destroyed outside the timed call, so the measured time does not include tearing down the
        // view model of the previous round.
        viewModel.reset();
        EXPECT_TRUE(testsupport::returnsPromptly([&] { makeViewModel(); }, {entry, log}))
            << testsupport::plantedName(kind);
        EXPECT_FALSE(viewModel->launchAtLoginEnabled()) << testsupport::plantedName(kind);
    }
    // The entry's path comes from a static call and not from the fixture's engines, so the planted
    // file is removed here before a later test can meet it.
    std::filesystem::remove(entry);
}

TEST_F(StudioConstructionTest, RemembersOnlyOtherApplicationsThatComeToTheFront) {
    const platform::ApplicationWindow own{11, testsupport::FakeUIPorts::kOwnPid, "glimra", "Glimra"};
    const platform::ApplicationWindow editor{22, 700, "gedit", "Gedit"};
    const platform::ApplicationWindow terminal{33, 800, "xterm", "XTerm"};

    // The studio's own window is in front already at construction, so nothing is taken over at
    // start and the first remembered application has to come from bringToFront.
    ui.windowSystem.frontmost = own;
    auto& vm = makeViewModel();
    EXPECT_FALSE(vm.lastExternalFrontmostApp());

    ui.windowSystem.bringToFront(own);
    EXPECT_FALSE(vm.lastExternalFrontmostApp());
    ui.windowSystem.bringToFront(editor);
    EXPECT_EQ(vm.lastExternalFrontmostApp(), editor);
    // The own window coming forward leaves the remembered application in place instead of clearing
    // it; another application replaces it, as the terminal does next.
    ui.windowSystem.bringToFront(own);
    EXPECT_EQ(vm.lastExternalFrontmostApp(), editor);
    ui.windowSystem.bringToFront(terminal);
    EXPECT_EQ(vm.lastExternalFrontmostApp(), terminal);
}

// No activation follows here, so the editor can come only from the state of the window system at
// construction.
TEST_F(StudioConstructionTest, TakesTheFrontmostOtherApplicationAtStart) {
    const platform::ApplicationWindow editor{22, 700, "gedit", "Gedit"};
    ui.windowSystem.frontmost = editor;
    EXPECT_EQ(makeViewModel().lastExternalFrontmostApp(), editor);
}

// Decoding goes by the exact raw value: "videoStudio" is found, while "Video" gives nullopt for
// both enumerations. Titles are separate and depend on the language.
TEST(StudioEnumerations, DecodeOnlyTheirCaseNames) {
    EXPECT_EQ(platform::enumFromRawValue<StudioMode>("videoStudio"), StudioMode::videoStudio);
    EXPECT_EQ(platform::enumFromRawValue<StudioMode>("Video"), std::nullopt);
    EXPECT_EQ(platform::enumFromRawValue<HistoryKindFilter>("videos"), HistoryKindFilter::videos);
    EXPECT_EQ(platform::enumFromRawValue<HistoryKindFilter>("Video"), std::nullopt);
    EXPECT_EQ(glimra::title(StudioMode::scrollingStitch, VeskLanguage::tr), "Uzun Ekran");
    EXPECT_EQ(glimra::title(HistoryKindFilter::images, VeskLanguage::en), "Images");
}

class StudioNotificationTest : public StudioFixture {};

TEST_F(StudioNotificationTest, PropertiesNotifyOnlyWhenTheValueChanges) {
    auto& vm = makeViewModel();
    testsupport::SignalCounter width(&vm, &GlimraStudioViewModel::strokeWidthChanged);
    testsupport::SignalCounter crop(&vm, &GlimraStudioViewModel::cropRectChanged);
    // Setting 4 has to be silent because it is the starting width; the first 6 signals and the
    // second does not, which makes one. The crop starts as nullopt, so only the rectangle signals.
    vm.setStrokeWidth(4);
    vm.setStrokeWidth(6);
    vm.setStrokeWidth(6);
    vm.setCropRect(std::nullopt);
    vm.setCropRect(QRectF(0, 0, 0.5, 0.5));
    EXPECT_EQ(width.count(), 1);
    EXPECT_EQ(crop.count(), 1);
}

// The same image set twice counts once, so the generation goes from start to start + 1. Clearing
// it with a null image is a change too and gives start + 2.
TEST_F(StudioNotificationTest, ANewSourceImageRaisesTheEditorGeneration) {
    auto& vm = makeViewModel();
    const auto start = vm.editorGeneration();
    const QImage image = picture();
    vm.setSourceImage(image);
    vm.setSourceImage(image);
    EXPECT_EQ(vm.editorGeneration(), start + 1);
    vm.setSourceImage(QImage());
    EXPECT_EQ(vm.editorGeneration(), start + 2);
}

} // namespace
