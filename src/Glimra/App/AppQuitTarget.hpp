#pragma once
// Quitting as the running application does it: the view model's recording
// and export state, and the clean-up of its floating windows, hot keys and
// bookmark access. GUI thread only.

#include <functional>

#include "Glimra/App/QuitCoordinator.hpp"

class GlimraStudioViewModel;

class AppQuitTarget final : public QuitTarget {
public:
    // `cleanUp` and `terminate` are the application's own steps.
    AppQuitTarget(GlimraStudioViewModel& viewModel, std::function<void()> cleanUp, std::function<void()> terminate);

    VeskLanguage language() const override;
    bool isRecording() const override;
    bool isStoppingRecording() const override;
    bool isExportingVideo() const override;
    QCoro::Task<bool> stopRecording() override;
    QCoro::Task<> stopFinished() override;
    void cancelVideoExportForQuit() override;
    void cleanUp() override;
    void terminate() override;

private:
    GlimraStudioViewModel& viewModel_;
    std::function<void()> cleanUp_;
    std::function<void()> terminate_;
};
