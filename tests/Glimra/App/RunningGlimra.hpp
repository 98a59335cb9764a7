#pragma once
// The real Glimra executable in a process of its own, with its own settings,
// history and logs, on the test desktop; and the xdotool helpers the
// end-to-end tests drive it with.

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include "GlimraCore/History/CaptureHistoryStore.hpp"
#include "support/EventLoopWait.hpp"
#include "support/MediaTools.hpp"
#include "support/TestEnvironment.hpp"

namespace testsupport {

using namespace std::chrono_literals;

inline constexpr auto kGlimraWait = 15s;

inline void xdotool(const std::vector<std::string>& arguments) {
    const auto result = testsupport::runTool("xdotool", arguments, 10000);
    ASSERT_EQ(result.exitCode, 0) << result.err;
}

inline bool windowVisible(const std::string& name) {
    return testsupport::runTool("xdotool", {"search", "--onlyvisible", "--name", "^" + name + "$"}, 10000).exitCode ==
           0;
}

inline std::string visibleWindow(const std::string& name) {
    const auto result = testsupport::runTool("xdotool", {"search", "--onlyvisible", "--name", "^" + name + "$"}, 10000);
    return result.out.substr(0, result.out.find('\n'));
}

// The visible window named `name` once one shows; empty when none did in time.
inline std::string waitForWindow(const std::string& name, std::chrono::milliseconds limit = kGlimraWait) {
    std::string window;
    waitFor([&] { return !(window = visibleWindow(name)).empty(); }, limit);
    return window;
}

// The top-level windows in _NET_CLIENT_LIST_STACKING order, bottom first, as
// decimal ids.
inline std::vector<std::string> stackingOrder() {
    const auto result =
        testsupport::runTool("xprop", {"-root", "-notype", "32x", " $0+", "_NET_CLIENT_LIST_STACKING"}, 10000);
    std::vector<std::string> windows;
    const auto start = result.out.find(' ');
    if (start == std::string::npos) return windows;
    std::string rest = result.out.substr(start);
    for (char& ch : rest)
        if (ch == ',') ch = ' ';
    std::istringstream words(rest);
    for (std::string word; words >> word;) windows.push_back(std::to_string(std::stoul(word, nullptr, 16)));
    return windows;
}

// One Glimra with its own settings, history and logs.
class RunningGlimra {
public:
    static constexpr const char* kPreferences =
        R"({"launchBehavior":"openStudioPanel","defaultDelaySeconds":1,"playCaptureSound":false})";

    explicit RunningGlimra(const testsupport::TempDir& home, const std::string& preferences = kPreferences,
                           const QStringList& arguments = {})
        : home_(home) {
        std::filesystem::create_directories(home_ / "config/Glimra");
        std::ofstream(home_ / "config/Glimra/preferences.json") << preferences;
        process_.setProcessEnvironment(environment(home_));
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start(program(), arguments);
    }
    ~RunningGlimra() {
        if (process_.state() == QProcess::NotRunning) return;
        ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
        if (!process_.waitForFinished(10000)) process_.kill();
        process_.waitForFinished(2000);
    }
    static QString program() {
        return QString::fromStdString((testsupport::TestEnvironment::binaryDir() / "bin" / "Glimra").string());
    }
    static QProcessEnvironment environment(const testsupport::TempDir& home) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", QString::fromStdString((home / "config").string()));
        env.insert("XDG_DATA_HOME", QString::fromStdString((home / "data").string()));
        env.insert("XDG_STATE_HOME", QString::fromStdString((home / "state").string()));
        env.remove("QT_QPA_PLATFORM");
        return env;
    }

    // Whether the process ends by itself with `status` within the wait.
    bool waitForExit(int status) {
        if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(15000)) return false;
        return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == status;
    }
    // The exit status after SIGTERM; -1 when it did not end.
    int terminate() {
        ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
        if (!process_.waitForFinished(10000)) return -1;
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    // Ends the process at once, as a crash or `kill -9` would; whether it died.
    bool killOutright() {
        ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
        return process_.waitForFinished(10000);
    }
    qint64 pid() const { return process_.processId(); }
    std::vector<CaptureHistoryEntry> history() const {
        return CaptureHistoryStore(home_ / "data/Glimra/History").loadEntries();
    }
    std::filesystem::path historyFile(const CaptureHistoryEntry& entry) const {
        return home_ / "data/Glimra/History" / entry.fileName();
    }
    std::string log() const {
        std::string all;
        // Nothing is logged before the first line makes the folder.
        if (!std::filesystem::exists(home_ / "state")) return all;
        for (const auto& file : std::filesystem::recursive_directory_iterator(home_ / "state")) {
            if (!file.is_regular_file()) continue;
            std::ifstream in(file.path());
            all += std::string(std::istreambuf_iterator<char>(in), {});
        }
        return all;
    }
    bool waitUntilReady() {
        return waitFor([] { return windowVisible("Glimra"); });
    }

private:
    const testsupport::TempDir& home_;
    QProcess process_;
};

} // namespace testsupport
