/*
 * Answers the quit sequence's questions from the view model's recording and export state, and
 * hands the last two steps to functions supplied at construction.
 */
#include "Glimra/App/AppQuitTarget.hpp"

#include <QCoro/QCoroSignal>

#include "GlimraViewModel/GlimraStudioViewModel.hpp"

AppQuitTarget::AppQuitTarget(GlimraStudioViewModel& viewModel, std::function<void()> cleanUp,
                             std::function<void()> terminate)
    : viewModel_(viewModel), cleanUp_(std::move(cleanUp)), terminate_(std::move(terminate)) {}

VeskLanguage AppQuitTarget::language() const { return viewModel_.language(); }
bool AppQuitTarget::isRecording() const { return viewModel_.isRecording(); }
bool AppQuitTarget::isStoppingRecording() const { return viewModel_.isStoppingRecording(); }
bool AppQuitTarget::isExportingVideo() const { return viewModel_.isExportingVideo(); }
QCoro::Task<bool> AppQuitTarget::stopRecording() { return viewModel_.stopRecording(); }

// Completes at once when no stop is running. Otherwise the phase is read again after each signal,
// because a phase change need not mean the stop has ended.
QCoro::Task<> AppQuitTarget::stopFinished() {
    while (viewModel_.isStoppingRecording()) co_await qCoro(&viewModel_, &GlimraStudioViewModel::recordingPhaseChanged);
}

void AppQuitTarget::cancelVideoExportForQuit() { viewModel_.cancelVideoExportForQuit(); }
void AppQuitTarget::cleanUp() {
    // Calling an empty std::function would throw, so a step left unset is skipped.
    if (cleanUp_) cleanUp_();
}
void AppQuitTarget::terminate() {
    if (terminate_) terminate_();
}
