// The application's menus as declared: the Capture menu's rows and titles in
// both languages, what its rows run, the Edit overrides and the language row.

#include "Glimra/App/GlimraMainMenu.hpp"
#include "AppFixture.hpp"

using testsupport::AppFixture;

namespace {

// Fixture for the declared menus: tests read titles and call actions straight from the
// configuration, with no window or key press between. Its callback captures the fixture, so a
// configuration must not outlive the test that built it.
class GlimraMainMenuTest : public AppFixture {
protected:
    // Has to come first in a test: it creates the view model that the configuration is bound to,
    // and that the tests then use directly.
    VeskMainMenuConfiguration menu() {
        makeViewModel();
        return glimra::mainMenuConfiguration(*viewModel, [this] { ++studioShown; });
    }
    // Flattens one menu level to text, a submenu giving just its own title, so a line's index is
    // also the row's index in elements. Titles are asked for on every call, so a second call shows
    // later changes of state.
    static std::vector<std::string> titles(const std::vector<VeskMenuElement>& elements) {
        std::vector<std::string> lines;
        for (const auto& element : elements) {
            if (const auto* item = element.asItem())
                lines.push_back(item->title());
            else if (element.asDivider())
                lines.push_back("--");
            else if (const auto* submenu = element.asSubmenu())
                lines.push_back("> " + submenu->title());
        }
        return lines;
    }
    int studioShown = 0;
};

TEST_F(GlimraMainMenuTest, CaptureMenuInBothLanguages) {
    const VeskMainMenuConfiguration configuration = menu();
    // Fatal, because the next line indexes the first menu.
    ASSERT_EQ(configuration.customMenus.size(), 1u);
    const VeskCustomMenu& capture = configuration.customMenus[0];
    const std::vector<std::string> english = {
        "Capture Bar & Selection Frame (Ctrl+Alt+Space)",
        "--",
        "Smart Area / Window (Ctrl+Alt+2)",
        "Full Screen (Ctrl+Alt+1)",
        "Capture Window…",
        "Capture Last Region (Ctrl+Alt+6)",
        "Delayed Capture (Ctrl+Alt+5)",
        "--",
        "Quick OCR Area (Ctrl+Alt+3)",
        "Live Scrolling Capture…",
        "Pixel Color Picker (Ctrl+Alt+8)",
        "--",
        "Record Full Screen (Ctrl+Alt+4)",
        "Record Selected Area / Window (Ctrl+Alt+7)",
        "--",
        "> Language",
    };
    EXPECT_EQ(capture.title(), "Capture");
    EXPECT_EQ(titles(capture.elements), english);

    // The configuration is deliberately not built again: the same menu object must answer with new
    // titles. Row 12 depends on both changes, going from "Record Full Screen" to the Turkish title
    // for stopping.
    viewModel->setLanguage(VeskLanguage::tr);
    viewModel->setIsRecording(true);
    const auto turkish = titles(capture.elements);
    EXPECT_EQ(capture.title(), "Yakala");
    EXPECT_EQ(turkish[0], "Yakalama Alanı ve Kontrol Çubuğu (Ctrl+Alt+Space)");
    EXPECT_EQ(turkish[12], "Ekran Kaydını Durdur (Ctrl+Alt+4)");
    EXPECT_EQ(turkish[15], "> Dil");

    // The hot keys in the titles are text only: no row has a shortcut.
    for (const auto& element : capture.elements) {
        if (const auto* item = element.asItem()) {
            EXPECT_TRUE(item->keyEquivalent.empty()) << item->title();
        }
    }

    ASSERT_EQ(configuration.fileMenuItems.size(), 2u);
    EXPECT_EQ(configuration.fileMenuItems[0].asItem()->title(), "Görsel veya Video Aç…");
    EXPECT_EQ(configuration.fileMenuItems[0].asItem()->keyEquivalent, "o");
    EXPECT_EQ(configuration.fileMenuItems[1].asItem()->keyEquivalent, "s");
}

TEST_F(GlimraMainMenuTest, RowsRunTheirCommands) {
    const VeskMainMenuConfiguration configuration = menu();
    const auto& rows = configuration.customMenus[0].elements;
    // Indexes follow the list in the test above: 0 is the capture bar, 2 the smart area, 4 the
    // window capture.
    rows[0].asItem()->action();
    settle();
    EXPECT_EQ(ui.captureBar.presentedTools.size(), 1u);
    rows[2].asItem()->action();
    settle();
    // The selector's list grows with each request, so exactly one entry here also shows that the
    // capture bar row asked for no selection.
    ASSERT_EQ(ui.regionSelector.modes.size(), 1u);
    EXPECT_EQ(ui.regionSelector.modes[0], OverlayInitialMode::area);
    rows[4].asItem()->action();
    settle();
    ASSERT_EQ(ui.regionSelector.modes.size(), 2u);
    EXPECT_EQ(ui.regionSelector.modes[1], OverlayInitialMode::window);

    configuration.onOpenSettings();
    EXPECT_EQ(viewModel->mode(), StudioMode::settings);
    // A count of 1 also proves that the three capture rows before it did not bring up the studio.
    EXPECT_EQ(studioShown, 1);
    configuration.fileMenuItems[0].asItem()->action();
    EXPECT_EQ(studioShown, 2);
}

TEST_F(GlimraMainMenuTest, UndoAndRedoFollowTheEditor) {
    const VeskMainMenuConfiguration configuration = menu();
    const VeskEditMenuOverrides& edit = *configuration.editOverrides;
    EXPECT_FALSE(edit.canUndo());
    EXPECT_FALSE(edit.canRedo());
    viewModel->setSourceImage(picture());
    viewModel->addAnnotation({0.1, 0.1}, {0.5, 0.5}, {});
    // The same edit object is asked again after each step, so its answers must come from the
    // editor's present state, not from when the menu was built.
    EXPECT_TRUE(edit.canUndo());
    edit.undo();
    EXPECT_TRUE(viewModel->annotations().empty());
    EXPECT_TRUE(edit.canRedo());
    edit.redo();
    EXPECT_EQ(viewModel->annotations().size(), 1u);
    EXPECT_FALSE(edit.canRedo());
}

TEST_F(GlimraMainMenuTest, ChoosingALanguageSwitchesAndSaysSo) {
    const VeskMainMenuConfiguration configuration = menu();
    const auto* language = configuration.customMenus[0].elements.back().asSubmenu();
    ASSERT_NE(language, nullptr);
    // Kept to be put back at the end, since this setting belongs to the class and not to the
    // fixture.
    const VeskLanguage before = VeskLanguage::current();
    for (const auto& row : language->items()) {
        const auto* item = row.asItem();
        // Matches part of the title, so a row may show more than the bare name; elements that are
        // not items are passed over.
        if (!item || item->title().find("Türkçe") == std::string::npos) continue;
        item->action();
        break;
    }
    EXPECT_EQ(viewModel->language(), VeskLanguage::tr);
    ASSERT_TRUE(viewModel->toastMessage().has_value());
    EXPECT_EQ(viewModel->toastMessage()->toStdString(), VeskLanguage(VeskLanguage::tr).displayName());
    EXPECT_FALSE(viewModel->toastIsError());
    VeskLanguage::setCurrent(before);
}

} // namespace
