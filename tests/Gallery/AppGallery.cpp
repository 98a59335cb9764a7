// The application's own windows in the gallery: the quit and permission
// alerts and the tray menu, idle and while recording with a history.

#include <QAbstractButton>
#include <QVBoxLayout>

#include "GalleryRegistry.hpp"
#include "Glimra/App/GlimraStatusItem.hpp"
#include "Glimra/App/MessageBoxAlerts.hpp"
#include "Glimra/App/QuitCoordinator.hpp"
#include "GlimraCore/Model/GlimraError.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "support/ScopedEnvironment.hpp"
#include "support/fakes/FakeUIPorts.hpp"
#include "support/fakes/TestGlimraServices.hpp"

namespace {

using gallery::Scene;

// Wraps the real message box of an alert in a scene. makeBox() fills the button list, so the box
// has to be built before the loop reads the labels. The title and each button's label are expected
// on screen; the alert's body text is not checked.
Scene alertScene(const AlertsPort::Alert& alert, QMessageBox::Icon icon) {
    std::vector<QAbstractButton*> buttons;
    Scene scene{MessageBoxAlerts::makeBox(alert, icon, buttons)};
    scene.expectedTexts << QString::fromStdString(alert.title);
    for (QAbstractButton* button : buttons) scene.expectedTexts << button->text();
    return scene;
}

// The permission alert as the view model asks for it in a Wayland session.
AlertsPort::Alert permissionAlert(VeskLanguage language) {
    // Set before the view model is built, so that it sees a Wayland session from the start. Being
    // declared first, it is destroyed last, and the environment stays in force until the other
    // objects are gone.
    testsupport::ScopedEnvironment wayland(
        {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", nullptr}});
    testsupport::TestGlimraServices engines;
    testsupport::FakeUIPorts ui;
    GlimraStudioViewModel viewModel(engines.services(), ui.ports());
    // The language has to be set before the error is raised, as the alert's text is made at that
    // moment.
    viewModel.setLanguage(language);
    viewModel.handleCaptureError(GlimraError::captureFailed("Wayland"));
    // Returns a copy, since the fake ports end with this function. If no alert was presented, an
    // empty one comes back, and the scene then expects an empty title.
    return ui.alerts.presented.empty() ? AlertsPort::Alert{} : ui.alerts.presented.front();
}

// Shows the tray menu as an ordinary widget inside a holder, built from a fixed state instead of a
// running application.
Scene statusMenuScene(VeskLanguage language, bool recording) {
    auto holder = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(holder.get());
    layout->setContentsMargins(0, 0, 0, 0);
    StatusMenuState state;
    state.language = language;
    state.isRecording = recording;
    // 83 seconds is 1 minute 23, enough to show both parts. It is set when idle too, where
    // isRecording is false.
    state.recordingElapsedSeconds = 83;
    // History comes only with the recording scene, so the idle one also covers an empty history.
    // Of the three entries the middle one is a video and the others are images.
    if (recording)
        for (int i = 0; i < 3; ++i)
            state.historyEntries.emplace_back(
                QUuid::createUuid(), CaptureHistoryEntry::Date{}, "Area Capture " + std::to_string(i + 1),
                i == 1 ? CaptureMediaKind::video : CaptureMediaKind::image, "a.png", 1280, 720, std::nullopt, 100);
    // The lambda holds its own copy of the state, so the item can go on asking for it after this
    // function has returned.
    auto* item = new GlimraStatusItem([state] { return state; }, {}, holder.get());
    item->rebuildMenu();
    // Adding the menu to the layout reparents it, which turns the popup into an embedded child
    // that is drawn with the holder.
    layout->addWidget(item->menu());
    return Scene{std::move(holder), {}, QSize(420, 0)};
}

// The alerts come from QuitCoordinator itself, so a change to its wording shows up here without
// editing the gallery.
const gallery::Registration quitAlerts(
    "QuitAlert",
    {
        {"recording",
         [](VeskLanguage l) { return alertScene(QuitCoordinator::recordingAlert(l), QMessageBox::Warning); }},
        {"export", [](VeskLanguage l) { return alertScene(QuitCoordinator::exportAlert(l), QMessageBox::Warning); }},
    });

const gallery::Registration
    permission("ScreenCaptureUnavailableAlert",
               {
                   {"wayland", [](VeskLanguage l) { return alertScene(permissionAlert(l), QMessageBox::Information); }},
               });

const gallery::Registration statusMenu("GlimraStatusMenu",
                                       {
                                           {"idle", [](VeskLanguage l) { return statusMenuScene(l, false); }},
                                           {"recording", [](VeskLanguage l) { return statusMenuScene(l, true); }},
                                       });

} // namespace
