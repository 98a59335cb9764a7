#pragma once
// A studio on fake ports over a fake screen: one 400×300 pixel monitor at
// scale 2 (200×150 points), a window of another application, time in UTC.
// Commands run to their end with the scheduler moved by hand.

#include <chrono>
#include <cstdlib>
#include <ctime>

#include <QCoreApplication>
#include <QThreadPool>

#include "../StudioFixture.hpp"
#include "Platform/Async/DetachedTask.hpp"

namespace testsupport {

class CaptureFixture : public StudioFixture {
protected:
    static constexpr std::uint32_t kDisplay = 7;
    static constexpr std::uint32_t kWindow = 0x500001;

    CaptureFixture() {
        setenv("TZ", "UTC", 1);
        tzset();
        engines.monitors = {{kDisplay, "fake-0", QRect(0, 0, 400, 300), 2.0, true}};
        engines.windows = {{kWindow, "Notes", "Editor", QRect(20, 20, 200, 160), 4711, true, false}};
    }

    GlimraStudioViewModel& studio() {
        auto& vm = makeViewModel();
        settle();
        return vm;
    }

    // Lets pool work that has started come back to the GUI thread.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents();
        }
    }

    // Starts a command; `done` turns true when it has ended.
    void start(QCoro::Task<> task) {
        done = false;
        auto watched = [](QCoro::Task<> inner, bool& finished) -> QCoro::Task<> {
            co_await std::move(inner);
            finished = true;
        };
        platform::startDetached(watched(std::move(task), done), "test command");
        settle();
    }
    // Moves time in `step`s until the command has ended (at most `limit`).
    bool finish(std::chrono::milliseconds step = std::chrono::milliseconds(10),
                std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        for (auto waited = std::chrono::milliseconds(0); !done && waited < limit; waited += step) {
            ui.scheduler.advance(step);
            settle();
        }
        return done;
    }
    void run(QCoro::Task<> task) {
        start(std::move(task));
        ASSERT_TRUE(finish());
    }

    // Tests move time only through advance(); `done` outlives every command.
    bool done = false;
};

} // namespace testsupport
