// A full-screen capture as a person takes it: Ctrl+Alt+1 sent with xdotool to
// the real Glimra with default settings, timed to the new history.json
// (inotify on the history folder) and to the end of the finalisation (its
// timing line in the application's log, inotify on the log folder). Median of
// 20 with p50/p95 (target 150 ms) and the stage times the timing line
// reports; once with no quick HUD on screen, once with the previous capture's
// HUD still showing. Needs an X display and a session bus
// (scripts/test-env.sh). The machine's load averages are printed beside the
// figures: on a shared machine the medians move with it.

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kCaptures = 20;
constexpr int kWaitLimitMs = 20000;
constexpr double kTargetMs = 150;
// The HUD's default auto-dismiss is 12 s; Escape on it is tried first.
constexpr int kHUDGoneLimitMs = 16000;
const std::vector<std::string> kStages{"grab", "sound", "history", "preview", "clipboard", "download", "HUD"};

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct ToolResult {
    int exitCode = -1;
    std::string out;
};

ToolResult runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString()};
}

bool waitUntil(const std::function<bool()>& done, int limitMs = kWaitLimitMs) {
    const auto start = Clock::now();
    while (!done()) {
        if (msSince(start) > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// One Glimra with fresh folders and default settings.
class Launch {
public:
    Launch() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"config", "data", "state", "cache"})
            env.insert(QStringLiteral("XDG_%1_HOME").arg(QString::fromLatin1(name).toUpper()), folder_.filePath(name));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Glimra"), {});
    }
    ~Launch() {
        if (process_.state() == QProcess::NotRunning) return;
        ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
        if (!process_.waitForFinished(10000)) process_.kill();
        process_.waitForFinished(2000);
    }
    qint64 pid() const { return process_.processId(); }
    fs::path historyFolder() const { return fs::path(folder_.filePath("data").toStdString()) / "Glimra/History"; }
    fs::path logFolder() const { return fs::path(folder_.filePath("state").toStdString()) / "Tavrel/Glimra/logs"; }

    // Our visible windows; only the quick HUD once the capture bar is gone.
    std::vector<std::string> visibleWindows() const {
        const auto result =
            runTool(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--pid", QString::number(pid())});
        std::vector<std::string> windows;
        std::istringstream lines(result.out);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) windows.push_back(line);
        return windows;
    }

private:
    QTemporaryDir folder_;
    QProcess process_;
};

// Lines the application appends to its log, read as they come.
class LogTail {
public:
    explicit LogTail(fs::path folder) : folder_(std::move(folder)) {}
    // The next timing line after the ones already read, if it is there.
    std::optional<std::string> nextTimingLine() {
        for (const auto& file : fs::directory_iterator(folder_)) {
            if (file.path().extension() != ".log") continue;
            std::ifstream in(file.path());
            in.seekg(static_cast<std::streamoff>(offset_));
            for (std::string line; std::getline(in, line);) {
                if (in.eof()) break; // half a line: read it again next time
                offset_ += line.size() + 1;
                if (line.find("Finalised ") != std::string::npos) return line;
            }
        }
        return std::nullopt;
    }

private:
    fs::path folder_;
    std::uint64_t offset_ = 0;
};

struct Sample {
    double toHistoryMs = 0;
    double toFinalisedMs = 0;
    std::map<std::string, double> stages;
};

// Presses Ctrl+Alt+1 and waits for the index rewrite and the timing line.
std::optional<Sample> captureOnce(const Launch& launch, LogTail& log) {
    const int inotify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    inotify_add_watch(inotify, launch.historyFolder().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    inotify_add_watch(inotify, launch.logFolder().c_str(), IN_MODIFY | IN_CREATE);

    const auto start = Clock::now();
    QProcess key;
    key.start(QStringLiteral("xdotool"), {"key", "ctrl+alt+1"});

    Sample sample;
    bool historySeen = false;
    std::optional<std::string> line;
    alignas(inotify_event) char buffer[4096];
    while (!historySeen || !line) {
        if (msSince(start) > kWaitLimitMs) break;
        pollfd fd{inotify, POLLIN, 0};
        if (::poll(&fd, 1, 50) <= 0) continue;
        const ssize_t length = ::read(inotify, buffer, sizeof buffer);
        const double now = msSince(start);
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const std::string name = event->len ? event->name : "";
            if (!historySeen && name == "history.json") {
                historySeen = true;
                sample.toHistoryMs = now;
            } else if (!line && name.ends_with(".log")) {
                line = log.nextTimingLine();
                if (line) sample.toFinalisedMs = now;
            }
        }
    }
    ::close(inotify);
    key.waitForFinished(5000);
    if (!historySeen || !line) return std::nullopt;

    static const std::regex stage(R"(([A-Za-z]+) ([0-9.]+) ms)");
    for (std::sregex_iterator it(line->begin(), line->end(), stage), end; it != end; ++it)
        sample.stages[(*it)[1]] = std::stod((*it)[2]);
    return sample;
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    if (values.empty()) return 0;
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void report(const char* title, const std::vector<Sample>& samples) {
    std::vector<double> history, finalised;
    for (const auto& s : samples) {
        history.push_back(s.toHistoryMs);
        finalised.push_back(s.toFinalisedMs);
    }
    const double finalisedMedian = median(finalised);
    std::printf("%s (%zu captures)\n", title, samples.size());
    std::printf("  key to history.json:        median %6.1f ms  p50 %6.1f  p95 %6.1f  (min %.1f, max %.1f)\n",
                median(history), percentile(history, 0.5), percentile(history, 0.95),
                *std::min_element(history.begin(), history.end()), *std::max_element(history.begin(), history.end()));
    std::printf("  key to end of finalisation: median %6.1f ms  p50 %6.1f  p95 %6.1f  (target %.0f, %s)\n",
                finalisedMedian, percentile(finalised, 0.5), percentile(finalised, 0.95), kTargetMs,
                finalisedMedian <= kTargetMs ? "ok" : "OVER TARGET");
    std::vector<double> inApp;
    for (const auto& s : samples) {
        double sum = 0;
        for (const auto& [name, ms] : s.stages) sum += ms;
        inApp.push_back(sum);
    }
    std::printf(
        "  in the application (grab to end): median %6.1f ms  p95 %6.1f; the rest is xdotool's start, the key's "
        "way in, the log write and inotify\n",
        median(inApp), percentile(inApp, 0.95));
    std::printf("  stages, median (p95) ms:");
    for (const auto& name : kStages) {
        std::vector<double> values;
        for (const auto& s : samples)
            if (const auto found = s.stages.find(name); found != s.stages.end()) values.push_back(found->second);
        if (!values.empty()) std::printf("  %s %.1f (%.1f)", name.c_str(), median(values), percentile(values, 0.95));
    }
    std::printf("\n");
}

// Escape on the HUD, else its own auto-dismiss; true once none of ours shows.
bool dismissHUD(const Launch& launch) {
    const auto windows = launch.visibleWindows();
    if (windows.empty()) return true;
    for (const auto& window : windows)
        runTool(QStringLiteral("xdotool"), {"windowactivate", QString::fromStdString(window)});
    runTool(QStringLiteral("xdotool"), {"key", "Escape"});
    return waitUntil([&] { return launch.visibleWindows().empty(); }, kHUDGoneLimitMs);
}

// The machine's load averages (1, 5 and 15 minutes): the bench shares it.
std::string loadAverages() {
    std::ifstream in("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    in >> one >> five >> fifteen;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("CaptureFlowBench: no X display; run it through scripts/test-env.sh\n");
        return 0;
    }
    // The HUD opens in the corner of the pointer's screen; keep the pointer off it.
    runTool(QStringLiteral("xdotool"), {"mousemove", "960", "540"});

    const std::string loadBefore = loadAverages();
    Launch launch;
    if (!waitUntil([] {
            return runTool(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Glimra Capture Bar$"})
                       .exitCode == 0;
        })) {
        std::printf("CaptureFlowBench: the capture bar did not open at launch\n");
        return 1;
    }
    runTool(QStringLiteral("xdotool"), {"key", "Escape"});
    if (!waitUntil([&] { return launch.visibleWindows().empty() && fs::exists(launch.logFolder()); })) {
        std::printf("CaptureFlowBench: the capture bar stayed up\n");
        return 1;
    }

    // The first capture makes the history folder and warms the caches.
    runTool(QStringLiteral("xdotool"), {"key", "ctrl+alt+1"});
    LogTail log(launch.logFolder());
    if (!waitUntil([&] { return log.nextTimingLine().has_value(); })) {
        std::printf("CaptureFlowBench: the first capture was never finalised\n");
        return 1;
    }
    if (!dismissHUD(launch)) {
        std::printf("CaptureFlowBench: the quick HUD did not go away\n");
        return 1;
    }

    std::vector<Sample> clear, overHUD;
    for (int i = 0; i < kCaptures; ++i) {
        const auto sample = captureOnce(launch, log);
        if (!sample) {
            std::printf("CaptureFlowBench: capture %d was not finalised\n", i + 1);
            return 1;
        }
        clear.push_back(*sample);
        if (!dismissHUD(launch)) {
            std::printf("CaptureFlowBench: the quick HUD did not go away\n");
            return 1;
        }
    }
    // One more capture puts a HUD up; each measured one finds the previous HUD showing.
    if (!captureOnce(launch, log)) {
        std::printf("CaptureFlowBench: the capture before the HUD series was not finalised\n");
        return 1;
    }
    for (int i = 0; i < kCaptures; ++i) {
        if (!waitUntil([&] { return !launch.visibleWindows().empty(); })) {
            std::printf("CaptureFlowBench: the quick HUD did not show\n");
            return 1;
        }
        const auto sample = captureOnce(launch, log);
        if (!sample) {
            std::printf("CaptureFlowBench: capture %d over the HUD was not finalised\n", i + 1);
            return 1;
        }
        overHUD.push_back(*sample);
    }
    report("Full-screen capture, Ctrl+Alt+1, 1920x1080, no HUD on screen", clear);
    report("Full-screen capture, Ctrl+Alt+1, 1920x1080, previous HUD on screen", overHUD);
    std::printf("Machine load (1, 5, 15 min): %s before, %s after, on %u cores\n", loadBefore.c_str(),
                loadAverages().c_str(), std::thread::hardware_concurrency());
    return 0;
}
