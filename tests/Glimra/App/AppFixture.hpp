#pragma once
// A studio view model on fake ports with the application's delegate over it,
// on the fake scheduler; the studio window is a real widget (offscreen).

#include <QCoreApplication>
#include <QThreadPool>

#include "Glimra/App/GlimraAppDelegate.hpp"
#include "GlimraViewModel/StudioFixture.hpp"

namespace testsupport {

class AppFixture : public StudioFixture {
protected:
    GlimraAppDelegate& makeDelegate(AppLaunchBehavior behavior = AppLaunchBehavior::lastUsedCaptureTool,
                                    GlimraAppDelegate::LaunchOrigin origin = GlimraAppDelegate::LaunchOrigin::user) {
        auto& vm = makeViewModel();
        GlimraPreferences preferences = vm.preferences();
        preferences.launchBehavior = behavior;
        vm.setPreferences(preferences);
        GlimraAppDelegate::Environment environment{
            ui.scheduler,
            [this] { return captureBarShowing; },
            [] { return nullptr; },
            [this](QWidget&) { ++raises; },
            [this] { ++quitRequests; },
        };
        delegate = std::make_unique<GlimraAppDelegate>(vm, std::move(environment), origin);
        return *delegate;
    }

    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents();
        }
    }

    // The view model's start-up listing runs on the pool over the fake
    // engines; it must end before they go.
    void TearDown() override {
        settle();
        delegate.reset();
        viewModel.reset();
        settle();
    }

    bool captureBarShowing = false;
    int raises = 0;
    int quitRequests = 0;
    std::unique_ptr<GlimraAppDelegate> delegate;
};

} // namespace testsupport
