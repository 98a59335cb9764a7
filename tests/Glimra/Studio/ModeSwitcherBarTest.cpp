// The mode switcher's status precedence and its tabs.

#include <QApplication>
#include <QLabel>

#include "Glimra/Studio/ModeSwitcherBar.hpp"
#include "Glimra/Studio/ModeSwitcherModel.hpp"
#include "GlimraViewModel/StudioFixture.hpp"
#include "VeskKitUI/Glass/VeskGlassButtons.hpp"

using glimra::studio::ModeStatusKind;

// Checks the mode bar in two steps: the function that picks the status text, against a table, and
// then a real bar on a view model. A recording comes first, shown as running or paused, then the
// last clipboard summary, then the shortcut hint. The bar must follow changes in the view model at
// once, and its history tab also reads the store again.
TEST(ModeSwitcherStatus, RecordingBeatsClipboardBeatsHint) {
    struct Case {
        bool recording;
        bool paused;
        std::optional<QString> summary;
        VeskLanguage language;
        ModeStatusKind kind;
        const char* text;
    };
    const std::optional<QString> copied = QStringLiteral("Copied 1920×1080 PNG");
    for (const Case& c : {
             // The fourth case is paused without recording: the pause is ignored and the clipboard
             // summary shows. The third has both set, and there the pause wins over the summary.
             Case{true, false, copied, VeskLanguage::en, ModeStatusKind::recording, "Recording 60 fps"},
             Case{true, false, std::nullopt, VeskLanguage::tr, ModeStatusKind::recording, "Kayıtta 60 fps"},
             Case{true, true, copied, VeskLanguage::en, ModeStatusKind::paused, "Paused"},
             Case{false, true, copied, VeskLanguage::en, ModeStatusKind::clipboard, "Copied 1920×1080 PNG"},
             Case{false, false, std::nullopt, VeskLanguage::en, ModeStatusKind::hint,
                  "Ctrl+Alt+2 Area · Ctrl+Alt+1 Screen · Ctrl+Alt+3 OCR · Ctrl+Alt+7 Rec Area · Ctrl+Alt+8 HEX"},
             Case{false, false, std::nullopt, VeskLanguage::tr, ModeStatusKind::hint,
                  "Ctrl+Alt+2 Alan · Ctrl+Alt+1 Ekran · Ctrl+Alt+3 OCR · Ctrl+Alt+7 Alan Kayıt · Ctrl+Alt+8 HEX"},
         }) {
        // The frame rate is 60 for all cases, which is where the "60 fps" in the expected texts
        // comes from.
        const auto status = glimra::studio::modeSwitcherStatus(c.recording, c.paused, 60, c.summary, c.language);
        EXPECT_EQ(status.kind, c.kind) << c.text;
        EXPECT_EQ(status.text, QString::fromUtf8(c.text));
    }
}

class ModeSwitcherBarTest : public testsupport::StudioFixture {};

TEST_F(ModeSwitcherBarTest, TabsSwitchTheModeAndHistoryReReadsTheStore) {
    makeViewModel();
    viewModel->setLanguage(VeskLanguage::en);
    ModeSwitcherBar bar(*viewModel);
    EXPECT_TRUE(bar.tab(0)->isActive());
    engines.historyStore.saveImage(picture(), "Fresh");
    // The picture went straight to the store, so the view model does not know it yet; the one
    // entry found after the click must come from reading the store again.
    ASSERT_TRUE(viewModel->historyEntries().empty());
    bar.tab(3)->click();
    EXPECT_EQ(viewModel->mode(), StudioMode::history);
    EXPECT_TRUE(bar.tab(3)->isActive());
    EXPECT_FALSE(bar.tab(0)->isActive());
    EXPECT_EQ(viewModel->historyEntries().size(), 1u);

    viewModel->setLastClipboardSummary(QStringLiteral("Copied"));
    EXPECT_EQ(bar.statusLabel()->text(), QStringLiteral("Copied"));
    viewModel->setIsRecording(true);
    EXPECT_EQ(bar.statusLabel()->text(), QStringLiteral("Recording %1 fps").arg(viewModel->recordingConfig().fps));
    // The recording only covered the summary, so "Copied" returns when it ends.
    viewModel->setIsRecording(false);
    EXPECT_EQ(bar.statusLabel()->text(), QStringLiteral("Copied"));
    viewModel->setLanguage(VeskLanguage::tr);
    EXPECT_EQ(bar.tab(3)->text(), QStringLiteral("Geçmiş"));
}
