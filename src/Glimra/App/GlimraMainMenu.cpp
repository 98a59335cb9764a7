/*
 * Describes the application's menus as closures over the view model, so building the configuration
 * runs no command. mainMenuConfiguration collects the parts from fileItems, editOverrides and
 * captureMenu; the helpers titled and task give the items their language-dependent titles and
 * their detached start. The view model is captured by reference and must outlive the
 * configuration, while the function that shows the studio is copied into the closures that use it.
 */
#include "Glimra/App/GlimraMainMenu.hpp"

#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "Platform/Async/DetachedTask.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

using Element = VeskMenuElement;

// Menu closures outlive nothing that matters here: the view model and the
// delegate live until the process ends, as the launcher keeps them.
Element::TitleFn titled(GlimraStudioViewModel& viewModel, std::string en, std::string tr) {
    // The closure owns both texts and picks one on each call, so a language change needs no
    // rebuilding of the items: the next call returns the other text.
    return
        [&viewModel, en = std::move(en), tr = std::move(tr)] { return vesk::veskText(en, tr, viewModel.language()); };
}

// An item without a shortcut that starts a command and returns at once.
Element task(GlimraStudioViewModel& viewModel, Element::TitleFn title,
             std::function<QCoro::Task<>(GlimraStudioViewModel&)> command) {
    // The key is empty, so the modifier beside it has nothing to combine with. Key combinations
    // written in the titles, such as "(Ctrl+Alt+2)", are therefore text only; this menu binds no
    // key for them. The command is called at the click, which creates a new coroutine each time.
    return Element::item(
        std::move(title), "", VeskKeyModifier::command, {}, {}, false,
        [&viewModel, command = std::move(command)] { platform::startDetached(command(viewModel), "menu command"); });
}

// showStudio arrives by reference, but the item's closure captures a copy, so the item stays
// usable after the caller's function object is gone.
std::vector<Element> fileItems(GlimraStudioViewModel& viewModel, const std::function<void()>& showStudio) {
    std::vector<Element> items;
    items.push_back(Element::item(titled(viewModel, "Open Image or Video…", "Görsel veya Video Aç…"), "o",
                                  VeskKeyModifier::command, {}, {}, false, [&viewModel, showStudio] {
                                      // The studio is requested first, so the item can also be
                                      // used while the window is hidden.
                                      showStudio();
                                      platform::startDetached(viewModel.openMediaPanel(), "open media");
                                  }));
    items.push_back(Element::item(titled(viewModel, "Export Image / Video…", "Görsel / Video Dışa Aktar…"), "s",
                                  VeskKeyModifier::command, {}, {}, false, [&viewModel] {
                                      // One item and one shortcut serve both exports. The mode is
                                      // read at the click: videoStudio exports an MP4, and every
                                      // other mode exports the current image.
                                      if (viewModel.mode() == StudioMode::videoStudio)
                                          platform::startDetached(viewModel.exportCinematicMP4(), "export MP4");
                                      else
                                          platform::startDetached(viewModel.exportCurrentImage(), "export image");
                                  }));
    return items;
}

// Points the Edit menu at the studio's annotations and image. Undo and redo have a test that tells
// whether they can run; copy and paste are given none here.
VeskEditMenuOverrides editOverrides(GlimraStudioViewModel& viewModel) {
    VeskEditMenuOverrides overrides;
    overrides.undo = [&viewModel] { viewModel.undoLastAnnotation(); };
    // The test looks at the lists themselves, so no separate flag has to be kept in step. With two
    // annotations and an empty redo stack, undo is possible and redo is not.
    overrides.canUndo = [&viewModel] { return !viewModel.annotations().empty(); };
    overrides.redo = [&viewModel] { viewModel.redoLastAnnotation(); };
    overrides.canRedo = [&viewModel] { return !viewModel.redoStack().empty(); };
    overrides.copy = [&viewModel] { viewModel.copyRenderedImageToClipboard(std::nullopt); };
    overrides.paste = [&viewModel] { viewModel.pasteImageFromClipboardIntoStudio(); };
    return overrides;
}

VeskCustomMenu captureMenu(GlimraStudioViewModel& viewModel) {
    // The closures below that capture `vm` by reference bind to the view model itself, not to this
    // local name, so they stay valid after the function returns.
    auto& vm = viewModel;
    std::vector<Element> items;
    items.push_back(task(vm,
                         titled(vm, "Capture Bar & Selection Frame (Ctrl+Alt+Space)",
                                "Yakalama Alanı ve Kontrol Çubuğu (Ctrl+Alt+Space)"),
                         [](GlimraStudioViewModel& m) { return m.openMacStyleCaptureBar(std::nullopt); }));
    items.push_back(Element::divider());
    items.push_back(task(vm, titled(vm, "Smart Area / Window (Ctrl+Alt+2)", "Akıllı Alan / Pencere (Ctrl+Alt+2)"),
                         [](GlimraStudioViewModel& m) { return m.captureRegionInteractive(); }));
    items.push_back(task(vm, titled(vm, "Full Screen (Ctrl+Alt+1)", "Tam Ekran (Ctrl+Alt+1)"),
                         [](GlimraStudioViewModel& m) { return m.captureFullScreen(); }));
    items.push_back(task(vm, titled(vm, "Capture Window…", "Pencere Yakala…"),
                         [](GlimraStudioViewModel& m) { return m.captureWindowInteractive(); }));
    items.push_back(task(vm, titled(vm, "Capture Last Region (Ctrl+Alt+6)", "Son Alanı Yakala (Ctrl+Alt+6)"),
                         [](GlimraStudioViewModel& m) { return m.captureLastRegion(); }));
    items.push_back(task(vm, titled(vm, "Delayed Capture (Ctrl+Alt+5)", "Zamanlı Yakalama (Ctrl+Alt+5)"),
                         [](GlimraStudioViewModel& m) { return m.captureDelayedFullScreen(std::nullopt); }));
    items.push_back(Element::divider());
    items.push_back(task(vm, titled(vm, "Quick OCR Area (Ctrl+Alt+3)", "Hızlı OCR Alanı (Ctrl+Alt+3)"),
                         [](GlimraStudioViewModel& m) { return m.quickOCRCapture(); }));
    items.push_back(task(vm, titled(vm, "Live Scrolling Capture…", "Canlı Uzun Ekran Yakalama…"),
                         [](GlimraStudioViewModel& m) { return m.startLiveScrollingRegionCapture(); }));
    items.push_back(task(vm, titled(vm, "Pixel Color Picker (Ctrl+Alt+8)", "Piksel Renk Seçici (Ctrl+Alt+8)"),
                         [](GlimraStudioViewModel& m) { return m.pickScreenColorInteractive(); }));
    items.push_back(Element::divider());
    // The title depends on the recording state as well as on the language, so titled() does not
    // fit and both are read in one closure. The same toggle command stands behind both titles,
    // whereas the tray menu has separate commands for starting and stopping.
    items.push_back(task(
        vm,
        [&vm] {
            return vm.isRecording() ? vesk::veskText("Stop Screen Recording (Ctrl+Alt+4)",
                                                     "Ekran Kaydını Durdur (Ctrl+Alt+4)", vm.language())
                                    : vesk::veskText("Record Full Screen (Ctrl+Alt+4)", "Tam Ekran Kaydet (Ctrl+Alt+4)",
                                                     vm.language());
        },
        [](GlimraStudioViewModel& m) { return m.toggleRecording(); }));
    items.push_back(
        task(vm, titled(vm, "Record Selected Area / Window (Ctrl+Alt+7)", "Seçili Alan / Pencere Kaydet (Ctrl+Alt+7)"),
             [](GlimraStudioViewModel& m) { return m.startRegionRecordingInteractive(); }));
    items.push_back(Element::divider());
    // A choice is stored in the view model first, from where the titles read it, and then as the
    // kit's current language. The toast comes last and names the language just chosen.
    items.push_back(Element::languageSubmenu([&vm] { return vm.language(); },
                                             [&vm](VeskLanguage language) {
                                                 vm.setLanguage(language);
                                                 VeskLanguage::setCurrent(language);
                                                 vm.showToast(QString::fromStdString(language.displayName()), false);
                                             }));
    return VeskCustomMenu(titled(vm, "Capture", "Yakala"), std::move(items));
}

} // namespace

namespace glimra {

// Assembles the configuration from the view model and the function that shows the studio. The
// function is needed twice, by the settings command and by the File items, so it is copied into
// the first closure; moving it there could leave fileItems an empty function, and calling that
// throws.
VeskMainMenuConfiguration mainMenuConfiguration(GlimraStudioViewModel& viewModel,
                                                std::function<void()> showStudioWindow) {
    VeskMainMenuConfiguration configuration;
    configuration.appName = "Glimra";
    configuration.language = [&viewModel] { return viewModel.language(); };
    configuration.onOpenSettings = [&viewModel, showStudioWindow] {
        // Mode first, then the window, in the same order as the tray's settings row.
        viewModel.setMode(StudioMode::settings);
        showStudioWindow();
    };
    configuration.fileMenuItems = fileItems(viewModel, showStudioWindow);
    configuration.editOverrides = editOverrides(viewModel);
    configuration.customMenus.push_back(captureMenu(viewModel));
    configuration.closeWindowKeyEquivalent = "w";
    configuration.closeWindowModifiers = VeskKeyModifier::command;
    return configuration;
}

} // namespace glimra
