// What a quit request does for each state of the application, each answer
// to the alerts and each outcome of the recording's stop; with and without
// a person to ask.

#include <functional>

#include <QCoreApplication>
#include <gtest/gtest.h>

#include "Glimra/App/QuitCoordinator.hpp"
#include "Platform/Async/DetachedTask.hpp"
#include "Platform/Async/OneShot.hpp"

namespace {

using Outcome = QuitCoordinator::Outcome;

// Drives quit requests through a coordinator joined to a fake application and scripted alerts,
// then checks the outcome, the calls made in order and the titles asked. The target's flags are
// the state the coordinator reads; its stop and cancel methods log their name and clear their
// flag, so a later read sees the change. A request runs as a detached coroutine that writes its
// outcome into a shared run, which stays empty while the request is suspended. Tests set flags and
// answers before they call quit(), since the scripted alerts answer without suspending.
class FakeQuitTarget final : public QuitTarget {
public:
    VeskLanguage language() const override { return lang; }
    bool isRecording() const override { return recording; }
    bool isStoppingRecording() const override { return stopping; }
    bool isExportingVideo() const override { return exporting; }
    // Clears the flag whatever the result: a stop that stores nothing still leaves no recording
    // running. Only the returned value tells the two apart.
    QCoro::Task<bool> stopRecording() override {
        calls.push_back("stop");
        recording = false;
        co_return stopStores;
    }
    // Suspends until the test resolves `stopEnded`, and `stopping` stays true until then. A test
    // that never resolves it leaves the request without an outcome.
    QCoro::Task<> stopFinished() override {
        calls.push_back("wait");
        co_await stopEnded;
        stopping = false;
    }
    void cancelVideoExportForQuit() override {
        calls.push_back("cancelExport");
        exporting = false;
    }
    void cleanUp() override { calls.push_back("cleanUp"); }
    void terminate() override { calls.push_back("terminate"); }

    VeskLanguage lang = VeskLanguage::en;
    bool recording = false, stopping = false, exporting = false, stopStores = true;
    platform::OneShot<bool> stopEnded;
    std::vector<std::string> calls;
};

// Answers each alert with the next scripted button; `during` runs while the
// alert is open (the nested loop), as other events would.
class ScriptedAlerts final : public AlertsPort {
public:
    // The title is noted before `during` runs, and the answer is taken after it, so a change made
    // in `during` is in place when the coordinator gets its answer.
    QCoro::Task<int> present(Alert alert) override {
        titles.push_back(alert.title);
        buttons.push_back(alert.buttons);
        if (during) during();
        // A script that has run out answers -1, the same as the "alert closed" case, so an
        // unexpected extra question cancels the quit instead of hanging the test.
        const int answer = answers.empty() ? -1 : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        co_return answer;
    }
    std::vector<int> answers;
    std::function<void()> during;
    std::vector<std::string> titles;
    std::vector<std::vector<std::string>> buttons;
};

struct QuitRun {
    std::optional<Outcome> outcome;
};

// The shared pointer is taken by value, so the coroutine holds the run for as long as it lasts.
// The coordinator is only referenced and must outlive the request.
QCoro::Task<> request(QuitCoordinator& quit, bool userPresent, std::shared_ptr<QuitRun> run) {
    run->outcome = co_await quit.requestQuit(userPresent);
}

class QuitCoordinatorTest : public ::testing::Test {
protected:
    // The run is shared with the request, which may end after this returns.
    std::shared_ptr<QuitRun> quit(bool userPresent) {
        auto run = std::make_shared<QuitRun>();
        platform::startDetached(request(coordinator, userPresent, run), "quit");
        // Gives work queued on the event loop a turn, so that a request with nothing to wait for
        // has its outcome when the caller looks.
        QCoreApplication::processEvents();
        return run;
    }

    FakeQuitTarget target;
    ScriptedAlerts alerts;
    // Declared last because it is built from the two members above, which must exist before it and
    // be destroyed after it.
    QuitCoordinator coordinator{target, alerts};
};

TEST_F(QuitCoordinatorTest, DecisionsForEachStateAndAnswer) {
    struct Case {
        const char* name;
        bool recording, exporting, stopStores;
        std::vector<int> answers;
        Outcome outcome;
        // The exact list in order, so an extra, absent or swapped call fails. In both tables a
        // quit that cancels an export expects no "cleanUp" before "terminate".
        std::vector<std::string> calls;
        std::vector<std::string> alertTitles;
    };
    const std::string rec = "Screen recording is currently in progress";
    const std::string exp = "Video export is in progress";
    // In the last row the answers {0, 1} save the recording and then keep the export: "stop" has
    // already run when the second answer cancels, so the application stays up with its recording
    // ended.
    const Case cases[] = {
        {"plain", false, false, true, {}, Outcome::quit, {"cleanUp", "terminate"}, {}},
        {"recording, save, stored", true, false, true, {0}, Outcome::quit, {"stop", "cleanUp", "terminate"}, {rec}},
        {"recording, save, stop failed", true, false, false, {0}, Outcome::cancelled, {"stop"}, {rec}},
        {"recording, cancel", true, false, true, {1}, Outcome::cancelled, {}, {rec}},
        {"recording, alert closed", true, false, true, {-1}, Outcome::cancelled, {}, {rec}},
        {"exporting, quit anyway", false, true, true, {0}, Outcome::quit, {"cancelExport", "terminate"}, {exp}},
        {"exporting, cancel", false, true, true, {1}, Outcome::cancelled, {}, {exp}},
        // The export is not left behind half written: it gets its own question.
        {"recording and exporting",
         true,
         true,
         true,
         {0, 0},
         Outcome::quit,
         {"stop", "cancelExport", "terminate"},
         {rec, exp}},
        {"recording and exporting, export kept", true, true, true, {0, 1}, Outcome::cancelled, {"stop"}, {rec, exp}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigned in place, so the coordinator keeps the object it was built with while flags and
        // logged calls start afresh.
        target = FakeQuitTarget{};
        // The alerts object is reused from case to case, and titles left by an earlier one would
        // break the comparison of the whole list.
        alerts.titles.clear();
        target.recording = c.recording;
        target.exporting = c.exporting;
        target.stopStores = c.stopStores;
        alerts.answers = c.answers;
        const auto run = quit(true);
        ASSERT_TRUE(run->outcome.has_value());
        EXPECT_EQ(*run->outcome, c.outcome);
        EXPECT_EQ(target.calls, c.calls);
        EXPECT_EQ(alerts.titles, c.alertTitles);
    }
}

// A stop that stores nothing still ends in a quit here, while the same failure with a person
// present cancels it.
TEST_F(QuitCoordinatorTest, WithoutAPersonNothingIsAsked) {
    struct Case {
        const char* name;
        bool recording, exporting, stopStores;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"plain", false, false, true, {"cleanUp", "terminate"}},
        {"recording is saved", true, false, true, {"stop", "cleanUp", "terminate"}},
        // Nobody can be told; ending beats staying up for no one.
        {"recording could not be saved", true, false, false, {"stop", "cleanUp", "terminate"}},
        {"recording saved, export cancelled", true, true, true, {"stop", "cancelExport", "terminate"}},
        {"export is cancelled", false, true, true, {"cancelExport", "terminate"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        target = FakeQuitTarget{};
        target.recording = c.recording;
        target.exporting = c.exporting;
        target.stopStores = c.stopStores;
        const auto run = quit(false);
        EXPECT_EQ(run->outcome, Outcome::quit);
        EXPECT_EQ(target.calls, c.calls);
    }
    // Titles are not cleared between the cases, so this one check covers the whole table.
    EXPECT_TRUE(alerts.titles.empty());
}

TEST_F(QuitCoordinatorTest, AlertsAreInTheLanguageOfTheMoment) {
    // Set after the coordinator was built, so a language read at construction would give the wrong
    // title.
    target.lang = VeskLanguage::tr;
    target.recording = true;
    alerts.answers = {1};
    quit(true);
    ASSERT_EQ(alerts.titles.size(), 1u);
    EXPECT_EQ(alerts.titles[0], "Aktif bir ekran kaydı devam ediyor");
    EXPECT_EQ(alerts.buttons[0], (std::vector<std::string>{"Kaydet ve Çık", "Vazgeç"}));
}

TEST_F(QuitCoordinatorTest, AQuitDuringAStopWaitsForIt) {
    target.stopping = true;
    auto run = quit(true);
    // No outcome yet: the request is suspended in stopFinished().
    EXPECT_FALSE(run->outcome.has_value());
    EXPECT_EQ(target.calls, std::vector<std::string>{"wait"});
    // Meanwhile another request is ignored.
    const auto second = quit(true);
    EXPECT_EQ(second->outcome, Outcome::ignored);

    // Resumes the first request. The single "wait" in the list below also shows that the ignored
    // request did not reach the target.
    target.stopEnded.resolve(true);
    QCoreApplication::processEvents();
    // The stop saved the recording; what is left is the plain quit.
    EXPECT_EQ(target.calls, (std::vector<std::string>{"wait", "cleanUp", "terminate"}));
    EXPECT_TRUE(alerts.titles.empty());
}

// The state is read again after the answer: what ended while the alert was
// open is not stopped or cancelled a second time.
TEST_F(QuitCoordinatorTest, TheStateIsReadAgainAfterTheAnswer) {
    // The answer 0 means save, but the recording has ended by then, so no "stop" is expected.
    target.recording = true;
    alerts.answers = {0};
    alerts.during = [this] { target.recording = false; };
    auto run = quit(true);
    EXPECT_EQ(run->outcome, Outcome::quit);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"cleanUp", "terminate"}));

    target = FakeQuitTarget{};
    // The one answer goes to the export question. The recording begun meanwhile raises its own
    // question, which finds the script empty, gets -1 and cancels before anything is called.
    target.exporting = true;
    alerts.answers = {0};
    alerts.during = [this] {
        target.exporting = false;
        target.recording = true; // a recording started from a hot key meanwhile
    };
    run = quit(true);
    EXPECT_EQ(run->outcome, Outcome::cancelled) << "the recording question was never answered";
    EXPECT_TRUE(target.calls.empty());
}

TEST_F(QuitCoordinatorTest, ASecondRequestWhileAnAlertIsOpenIsIgnored) {
    target.recording = true;
    alerts.answers = {1};
    std::optional<Outcome> nested;
    // Runs inside the first request's present(), so the second request arrives while the first is
    // still on the stack.
    alerts.during = [this, &nested] { nested = quit(true)->outcome; };
    const auto run = quit(true);
    EXPECT_EQ(nested, Outcome::ignored);
    EXPECT_EQ(run->outcome, Outcome::cancelled);
    EXPECT_EQ(alerts.titles.size(), 1u);
    // Once the first has ended, a new request is heard again.
    alerts.during = nullptr;
    alerts.answers = {0};
    // The cancelled request left `recording` true, so this one asks again and the answer 0 takes
    // it through the stop to the quit.
    EXPECT_EQ(quit(true)->outcome, Outcome::quit);
}

} // namespace
