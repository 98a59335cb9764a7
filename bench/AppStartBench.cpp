// The desktop application as a person starts and keeps it, side by side
// with the peer's tray daemon (flameshot, when installed; its rows are left
// out otherwise), the two started in turn in one run. "Cold start": from
// spawning to the session-bus name, and to the tray item registered at the
// session's StatusNotifierWatcher (a fake one here), median of 10 (target: no
// slower than the peer to the tray; 400 ms without one); "loading": the same
// spawn without a display, which ends right after the first check, so it
// measures mapping and linking the shared libraries and their static
// initialisers; the shared objects mapped at tray ready. "Idle memory": 10 s
// after launch with the capture bar dismissed, then 2 s, 6 s and 10 s after 10
// full-screen captures: private memory (USS, target 40 MB) and proportional
// memory (PSS, target 80 MB), RSS beside them; the peer's daemon idle and
// after 10 full-screen captures of its own. Needs an X display and a session
// bus (scripts/test-env.sh). "AppStartBench --starts-only" measures the start
// alone (for profiling), "--memory-only" Glimra's memory alone.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include <QCoreApplication>
#include <QDBusServiceWatcher>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "support/RealGlimra.hpp"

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
constexpr const char* kGlimraBusName = "com.tavrel.glimra";
constexpr const char* kPeerBusName = "org.flameshot.Flameshot";

QString glimraPath() { return benchsupport::glimraPath(); }

bool waitUntil(const std::function<bool()>& done, int limitMs = kWaitLimitMs) {
    return benchsupport::waitUntil(done, limitMs, std::chrono::milliseconds(1));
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

// A program the bench starts: Glimra, or the peer's daemon.
struct Program {
    QString name;
    QString path;
    QString busName;
};

Program glimraProgram() { return {QStringLiteral("Glimra"), glimraPath(), QString::fromLatin1(kGlimraBusName)}; }

std::optional<Program> peer() {
    const QString path = QStandardPaths::findExecutable(QStringLiteral("flameshot"));
    if (path.isEmpty()) return std::nullopt;
    return Program{QStringLiteral("flameshot"), path, QString::fromLatin1(kPeerBusName)};
}

// One start of a program with fresh folders.
class Launch {
public:
    explicit Launch(const QStringList& extraEnvironment = {}, const QString& program = glimraPath()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"config", "data", "state", "cache"})
            env.insert(QStringLiteral("XDG_%1_HOME").arg(QString::fromLatin1(name).toUpper()), folder_.filePath(name));
        for (const QString& line : extraEnvironment) env.insert(line.section('=', 0, 0), line.section('=', 1));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        timer_.start();
        process_.start(program, {});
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

// Distinct shared objects mapped into a process.
int sharedObjectsOf(qint64 pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> objects;
    for (std::string line; std::getline(in, line);) {
        const auto slash = line.find('/');
        if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
            objects.insert(line.substr(slash));
    }
    return static_cast<int>(objects.size());
}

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

// Started without DISPLAY, Glimra says so and exits from main before Qt; the
// peer exits when Qt finds no display.
std::optional<double> spawnToExitWithoutDisplay(const QString& program) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, {});
    if (!process.waitForFinished(10000)) return std::nullopt;
    return timer.nsecsElapsed() / 1e6;
}

const char* verdict(bool ok) { return ok ? "ok" : "OVER TARGET"; }

void printMemory(const char* when, const Memory& memory) {
    std::printf("%-34s USS %6.1f MB (target %.0f, %s)  PSS %6.1f MB (target %.0f, %s)  RSS %6.1f MB\n", when,
                memory.ussMB, kUSSTargetMB, verdict(memory.ussMB <= kUSSTargetMB), memory.pssMB, kPSSTargetMB,
                verdict(memory.pssMB <= kPSSTargetMB), memory.rssMB);
}

void printPeerMemory(const char* when, const Memory& memory) {
    std::printf("%-34s USS %6.1f MB  PSS %6.1f MB  RSS %6.1f MB\n", when, memory.ussMB, memory.pssMB, memory.rssMB);
}

// The figures of the starts of one program.
struct Starts {
    std::vector<double> busMs;
    std::vector<double> trayMs;
    std::vector<double> objects;
    std::vector<double> loadMs;
};

// One start: spawn to the bus name and to the tray item; false when either
// never comes.
bool startOnce(const Program& program, testsupport::FakeStatusNotifierWatcher& watcher, Starts& figures) {
    QDBusServiceWatcher names(program.busName, QDBusConnection::sessionBus(),
                              QDBusServiceWatcher::WatchForRegistration);
    const int before = watcher.registeredItems().size();
    Launch launch({}, program.path);
    double busMs = -1, trayMs = -1;
    QObject::connect(&names, &QDBusServiceWatcher::serviceRegistered, [&] {
        if (busMs < 0) busMs = launch.elapsedMs();
    });
    watcher.onItemRegistered = [&](const QString&) {
        if (trayMs < 0) trayMs = launch.elapsedMs();
    };
    const bool started = waitUntil([&] { return watcher.registeredItems().size() > before && busMs >= 0; });
    watcher.onItemRegistered = nullptr;
    if (!started) return false;
    figures.busMs.push_back(busMs);
    figures.trayMs.push_back(trayMs);
    figures.objects.push_back(sharedObjectsOf(launch.pid()));
    return true;
}

void printRow(const char* what, const std::vector<double>& ours, const std::vector<double>& theirs, const char* unit) {
    if (ours.empty()) return;
    const auto [low, high] = std::minmax_element(ours.begin(), ours.end());
    std::printf("%-40s Glimra %7.1f %s (min %.1f, max %.1f)", what, medianOf(ours), unit, *low, *high);
    if (!theirs.empty())
        std::printf("  flameshot %7.1f %s  ratio %.2f", medianOf(theirs), unit, medianOf(ours) / medianOf(theirs));
    std::printf("\n");
}

std::size_t filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files).size(); }

// The peer's daemon idle, then after 10 full-screen captures through its own
// command line, each waited for in the folder.
void measurePeerMemory(const Program& program, testsupport::FakeStatusNotifierWatcher& watcher) {
    const int before = watcher.registeredItems().size();
    Launch launch({}, program.path);
    if (!waitUntil([&] { return watcher.registeredItems().size() > before; })) {
        std::printf("  flameshot: its daemon never registered a tray item; no memory figures\n");
        return;
    }
    QElapsedTimer idle;
    idle.start();
    waitUntil([&] { return idle.elapsed() >= kIdleSeconds * 1000; }, kIdleSeconds * 1000 + 1000);
    printPeerMemory("  flameshot idle, 10 s after launch:", memoryOf(launch.pid()));
    QTemporaryDir shots;
    for (int i = 1; i <= kCaptures; ++i) {
        QProcess capture;
        capture.setStandardOutputFile(QProcess::nullDevice());
        capture.setStandardErrorFile(QProcess::nullDevice());
        capture.start(program.path, {"full", "--path", shots.path()});
        capture.waitForFinished(kWaitLimitMs);
        if (!waitUntil([&] { return filesIn(shots.path()) >= std::size_t(i); })) {
            std::printf("  flameshot: capture %d wrote no file\n", i);
            return;
        }
    }
    QElapsedTimer settle;
    settle.start();
    waitUntil([&] { return settle.elapsed() >= kIdleSeconds * 1000; }, kIdleSeconds * 1000 + 1000);
    printPeerMemory("  flameshot 10 s after 10 captures:", memoryOf(launch.pid()));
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

    const Program ours = glimraProgram();
    std::optional<Program> theirs = peer();
    const bool memoryOnly = QCoreApplication::arguments().contains(QStringLiteral("--memory-only"));
    if (memoryOnly) theirs.reset();
    if (!theirs) std::printf("flameshot is not installed: the peer's rows are left out\n");
    Starts glimraStarts, peerStarts;
    for (int i = 0; i < kStarts && !memoryOnly; ++i) {
        if (!startOnce(ours, watcher, glimraStarts)) {
            std::printf("AppStartBench: start %d never took its bus name or registered a tray item\n", i + 1);
            return 1;
        }
        if (theirs && !startOnce(*theirs, watcher, peerStarts)) {
            std::printf("flameshot never took its bus name or registered a tray item: its rows are left out\n");
            theirs.reset();
            peerStarts = {};
        }
    }
    for (int i = 0; i < kStarts && !memoryOnly; ++i) {
        if (const auto ms = spawnToExitWithoutDisplay(ours.path)) glimraStarts.loadMs.push_back(*ms);
        if (theirs)
            if (const auto ms = spawnToExitWithoutDisplay(theirs->path)) peerStarts.loadMs.push_back(*ms);
    }
    if (!memoryOnly) {
        printRow("Spawn to session-bus name:", glimraStarts.busMs, peerStarts.busMs, "ms");
        printRow("Spawn to tray ready:", glimraStarts.trayMs, peerStarts.trayMs, "ms");
        const double median = medianOf(glimraStarts.trayMs);
        const double target = peerStarts.trayMs.empty() ? kStartTargetMs : medianOf(peerStarts.trayMs);
        std::printf("  target: %.0f ms (%s), Glimra %s\n", target,
                    peerStarts.trayMs.empty() ? "no peer" : "the peer's median", verdict(median <= target));
        printRow("Loading (spawn to exit without display):", glimraStarts.loadMs, peerStarts.loadMs, "ms");
        printRow("Shared objects mapped at tray ready:", glimraStarts.objects, peerStarts.objects, "");
        if (const auto cycles = loaderCycles(watcher)) {
            const double mhz = cpuMHz();
            if (mhz > 0)
                std::printf(
                    "  the loader's own statistics: %.0f cycles, about %.1f ms at %.0f MHz (%.0f%% of the median)\n",
                    *cycles, *cycles / (mhz * 1000), mhz, 100 * (*cycles / (mhz * 1000)) / median);
            else
                std::printf("  the loader's own statistics: %.0f cycles\n", *cycles);
        }
    }
    if (QCoreApplication::arguments().contains(QStringLiteral("--starts-only"))) return 0;

    {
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
        // While the last capture's buffers may still be held, and once the
        // application has been quiet for a while (it gives memory back then).
        QElapsedTimer settle;
        settle.start();
        for (const int seconds : {2, 6, 10}) {
            waitUntil([&] { return settle.elapsed() >= seconds * 1000; }, seconds * 1000 + 1000);
            const std::string when = "After 10 captures, " + std::to_string(seconds) + " s:";
            printMemory(when.c_str(), memoryOf(launch.pid()));
        }
    }
    if (theirs) measurePeerMemory(*theirs, watcher);
    return 0;
}
