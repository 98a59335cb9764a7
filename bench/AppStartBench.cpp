// The desktop application as a person starts and keeps it. "Cold start":
// from spawning Glimra to its tray item registered at the session's
// StatusNotifierWatcher (a fake one here), median of 10 (target 400 ms), with
// the share of loading: the same spawn without a display, which ends right
// after main's first check, so it measures mapping and linking the shared
// libraries and their static initialisers (the loader's own statistics count
// only part of that). "Idle memory": 10 s after launch with the capture bar
// dismissed, then 2 s and 6 s after 10 full-screen captures: private memory
// (USS, target 40 MB) and proportional memory (PSS, target 80 MB), RSS beside
// them. Needs an X display and a session bus (scripts/test-env.sh).
// "AppStartBench --starts-only" measures the start alone (for profiling).

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include "GlimraCore/History/CaptureHistoryStore.hpp"
#include "support/fakes/FakeStatusNotifierWatcher.hpp"

namespace {

constexpr int kStarts = 10;
constexpr int kCaptures = 10;
constexpr int kIdleSeconds = 10;
constexpr int kWaitLimitMs = 20000;
constexpr double kStartTargetMs = 400;
constexpr double kUSSTargetMB = 40;
constexpr double kPSSTargetMB = 80;

// GLIMRA_BENCH_EXECUTABLE names another build of it, for paired runs.
QString glimraPath() {
    const QString other = qEnvironmentVariable("GLIMRA_BENCH_EXECUTABLE");
    return other.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Glimra") : other;
}

bool waitUntil(const std::function<bool()>& done, int limitMs = kWaitLimitMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

int runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool windowVisible(const QString& name) {
    return runTool(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^" + name + "$"}) == 0;
}

// One Glimra with fresh folders.
class Launch {
public:
    explicit Launch(const QStringList& extraEnvironment = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"config", "data", "state", "cache"})
            env.insert(QStringLiteral("XDG_%1_HOME").arg(QString::fromLatin1(name).toUpper()), folder_.filePath(name));
        for (const QString& line : extraEnvironment) env.insert(line.section('=', 0, 0), line.section('=', 1));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        timer_.start();
        process_.start(glimraPath(), {});
    }
    ~Launch() {
        if (process_.state() == QProcess::NotRunning) return;
        ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
        if (!process_.waitForFinished(10000)) process_.kill();
        process_.waitForFinished(2000);
    }
    double elapsedMs() const { return timer_.nsecsElapsed() / 1e6; }
    qint64 pid() const { return process_.processId(); }
    QString folder() const { return folder_.path(); }
    std::size_t historyCount() const {
        return CaptureHistoryStore(std::filesystem::path(folder_.filePath("data").toStdString()) / "Glimra/History")
            .loadEntries()
            .size();
    }

private:
    QTemporaryDir folder_;
    QProcess process_;
    QElapsedTimer timer_;
};

struct Memory {
    double rssMB = 0, pssMB = 0, ussMB = 0;
};

Memory memoryOf(qint64 pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::map<std::string, double> kilobytes;
    std::string key;
    double value = 0;
    std::string unit;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        if (fields >> key >> value >> unit) kilobytes[key] = value;
    }
    Memory memory;
    memory.rssMB = kilobytes["Rss:"] / 1024;
    memory.pssMB = kilobytes["Pss:"] / 1024;
    memory.ussMB = (kilobytes["Private_Clean:"] + kilobytes["Private_Dirty:"]) / 1024;
    return memory;
}

double cpuMHz() {
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("cpu MHz", 0) == 0) return std::stod(line.substr(line.find(':') + 1));
    return 0;
}

// The loader's own statistics of one start, in TSC cycles.
std::optional<double> loaderCycles(testsupport::FakeStatusNotifierWatcher& watcher) {
    QTemporaryDir statistics;
    const QString prefix = statistics.filePath(QStringLiteral("ld"));
    const int before = watcher.registeredItems().size();
    {
        Launch launch({QStringLiteral("LD_DEBUG=statistics"), QStringLiteral("LD_DEBUG_OUTPUT=") + prefix});
        if (!waitUntil([&] { return watcher.registeredItems().size() > before; })) return std::nullopt;
    }
    static const std::regex total(R"(total startup time in dynamic loader: (\d+) cycles)");
    for (const QString& name : QDir(statistics.path()).entryList(QDir::Files)) {
        std::ifstream in(statistics.filePath(name).toStdString());
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        std::smatch match;
        if (std::regex_search(text, match, total)) return std::stod(match[1]);
    }
    return std::nullopt;
}

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Glimra started without DISPLAY says so and exits from main before Qt.
std::optional<double> spawnToExitWithoutDisplay() {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.start(glimraPath(), {});
    if (!process.waitForFinished(10000)) return std::nullopt;
    return timer.nsecsElapsed() / 1e6;
}

const char* verdict(bool ok) { return ok ? "ok" : "OVER TARGET"; }

void printMemory(const char* when, const Memory& memory) {
    std::printf("%-34s USS %6.1f MB (target %.0f, %s)  PSS %6.1f MB (target %.0f, %s)  RSS %6.1f MB\n", when,
                memory.ussMB, kUSSTargetMB, verdict(memory.ussMB <= kUSSTargetMB), memory.pssMB, kPSSTargetMB,
                verdict(memory.pssMB <= kPSSTargetMB), memory.rssMB);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("AppStartBench: no X display; run it through scripts/test-env.sh\n");
        return 0;
    }
    testsupport::FakeStatusNotifierWatcher watcher;
    if (!watcher.start()) {
        std::printf("AppStartBench: no session bus or the watcher name is taken\n");
        return 1;
    }

    std::vector<double> starts;
    for (int i = 0; i < kStarts; ++i) {
        const int before = watcher.registeredItems().size();
        Launch launch;
        double registeredMs = -1;
        watcher.onItemRegistered = [&](const QString&) { registeredMs = launch.elapsedMs(); };
        if (!waitUntil([&] { return watcher.registeredItems().size() > before; })) {
            std::printf("AppStartBench: start %d never registered a tray item\n", i + 1);
            return 1;
        }
        watcher.onItemRegistered = nullptr;
        starts.push_back(registeredMs);
    }
    std::sort(starts.begin(), starts.end());
    const double median = medianOf(starts);
    std::printf("Cold start to tray ready: median %.1f ms (min %.1f, max %.1f; target %.0f, %s)\n", median,
                starts.front(), starts.back(), kStartTargetMs, verdict(median <= kStartTargetMs));
    if (const auto cycles = loaderCycles(watcher)) {
        const double mhz = cpuMHz();
        if (mhz > 0)
            std::printf(
                "  the loader's own statistics: %.0f cycles, about %.1f ms at %.0f MHz (%.0f%% of the median)\n",
                *cycles, *cycles / (mhz * 1000), mhz, 100 * (*cycles / (mhz * 1000)) / median);
        else
            std::printf("  the loader's own statistics: %.0f cycles\n", *cycles);
    }
    std::vector<double> loads;
    for (int i = 0; i < kStarts; ++i)
        if (const auto ms = spawnToExitWithoutDisplay()) loads.push_back(*ms);
    if (!loads.empty()) {
        const double load = medianOf(loads);
        std::printf("  loading (spawn to exit without a display): median %.1f ms (%.0f%% of the median start)\n", load,
                    100 * load / median);
    }
    if (QCoreApplication::arguments().contains(QStringLiteral("--starts-only"))) return 0;

    Launch launch;
    if (!waitUntil([] { return windowVisible(QStringLiteral("Glimra Capture Bar")); })) {
        std::printf("AppStartBench: the capture bar did not open at launch\n");
        return 1;
    }
    runTool(QStringLiteral("xdotool"), {"key", "Escape"});
    waitUntil([] { return !windowVisible(QStringLiteral("Glimra Capture Bar")); });
    QElapsedTimer idle;
    idle.start();
    waitUntil([&] { return idle.elapsed() >= kIdleSeconds * 1000; }, kIdleSeconds * 1000 + 1000);
    printMemory("Idle, 10 s after launch:", memoryOf(launch.pid()));

    for (int i = 1; i <= kCaptures; ++i) {
        runTool(QStringLiteral("xdotool"), {"key", "ctrl+alt+1"});
        if (!waitUntil([&] { return launch.historyCount() >= std::size_t(i); })) {
            std::printf("AppStartBench: capture %d did not reach the history\n", i);
            return 1;
        }
    }
    // Twice: while the last capture's buffers may still be held, and once the
    // application has been quiet for a while (it gives memory back then).
    QElapsedTimer settle;
    settle.start();
    waitUntil([&] { return settle.elapsed() >= 2000; }, 3000);
    printMemory("After 10 captures, 2 s:", memoryOf(launch.pid()));
    waitUntil([&] { return settle.elapsed() >= 6000; }, 7000);
    printMemory("After 10 captures, 6 s:", memoryOf(launch.pid()));
    return 0;
}
