// The view model's system-wide shortcuts: each press starts its command on a
// later turn of the event loop, holding the view model only weakly.

#include <QPointer>

#include "GlimraViewModel/Capture/GlobalHotkeyTable.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "Platform/Async/DetachedTask.hpp"

namespace {

constexpr const char* kLogCategory = "hotkeys";

// A plain function that hands back the chosen command's own task; the reference must be valid when
// it is called, which the hot-key action checks first.
QCoro::Task<> runCommand(GlimraStudioViewModel& viewModel, GlobalHotkeyCommand command) {
    switch (command) {
    case GlobalHotkeyCommand::captureFullScreen: return viewModel.captureFullScreen();
    case GlobalHotkeyCommand::captureRegionInteractive: return viewModel.captureRegionInteractive();
    case GlobalHotkeyCommand::quickOCRCapture: return viewModel.quickOCRCapture();
    case GlobalHotkeyCommand::toggleRecording: return viewModel.toggleRecording();
    case GlobalHotkeyCommand::captureDelayedFullScreen: return viewModel.captureDelayedFullScreen(std::nullopt);
    case GlobalHotkeyCommand::captureLastRegion: return viewModel.captureLastRegion();
    case GlobalHotkeyCommand::startRegionRecordingInteractive: return viewModel.startRegionRecordingInteractive();
    case GlobalHotkeyCommand::pickScreenColorInteractive: return viewModel.pickScreenColorInteractive();
    case GlobalHotkeyCommand::openCaptureBar: return viewModel.openMacStyleCaptureBar(std::nullopt);
    }
    // All enumerators return above; the line after it merely gives the function a value on this
    // path.
    Q_UNREACHABLE();
    return viewModel.captureFullScreen();
}

} // namespace

// Registers the table in its order. A chord held elsewhere is logged and the loop moves on, so the
// other shortcuts still work.
void GlimraStudioViewModel::registerGlobalHotkeys() {
    for (const GlobalHotkeyBinding& binding : glimra::globalHotkeyTable()) {
        const QPointer<GlimraStudioViewModel> weak(this);
        const GlobalHotkeyCommand command = binding.command;
        // The manager may keep this action longer than the view model lives, so it captures a weak
        // pointer and a copy of the command, and tests the pointer at each press.
        auto action = [weak, command] {
            if (weak) platform::startDetached(runCommand(*weak, command), "hot key");
        };
        try {
            if (!services_.hotkeyManager.registerHotkey(binding.descriptor, std::move(action)))
                services_.appLogger.warn(glimra::chordText(binding) + " is held by another program", kLogCategory);
        } catch (const VeskHotkeyError& error) {
            // The session has no hot-key service: every further key would fail the same way.
            services_.appLogger.warn(error.what(), kLogCategory);
            // Chords registered in earlier rounds are left as they are.
            return;
        }
    }
}
