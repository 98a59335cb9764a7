// Memory over a long session of the real Glimra, as a person keeps it open
// for a day: 300 full-screen captures with Ctrl+Alt+1 and, every 15th
// capture, the same 720p clip opened again in the studio with Ctrl+O (20
// loads). Every 50 captures, once the application has been quiet for a few
// seconds (it gives memory back then), it prints private (USS, target 40 MB)
// and proportional (PSS, target 80 MB) memory beside RSS; a flat series is the
// aim, a climbing one a leak or fragmentation. GLIMRA_BENCH_EXECUTABLE names
// another build, GLIMRA_BENCH_HEAPTRACK=<file> runs it under heaptrack for a
// heap profile (its memory figures then include heaptrack's), and
// GLIMRA_BENCH_CAPTURES=<n> a shorter session. Needs an X
// display and a session bus (scripts/test-env.sh) and the ffmpeg tool.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include "support/ProcessMemory.hpp"
#include "support/RealGlimra.hpp"

namespace {

using benchsupport::Memory;
using benchsupport::memoryOf;

constexpr int kCaptures = 300;
constexpr int kCapturesPerLoad = 15;
constexpr int kReportEvery = 50;
constexpr int kWaitLimitMs = 30000;
// IdleMemoryTrim's quiet delay (3 s) and a margin.
constexpr int kQuietMs = 5000;
constexpr double kUSSTargetMB = 40;
constexpr double kPSSTargetMB = 80;

QString glimraPath() { return benchsupport::glimraPath(); }

bool waitUntil(const std::function<bool()>& done, int limitMs = kWaitLimitMs) {
    return benchsupport::waitUntil(done, limitMs, std::chrono::milliseconds(10));
}

void pause(int ms) {
    waitUntil([] { return false; }, ms);
}

QString runTool(const QString& program, const QStringList& arguments, int* status = nullptr) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(20000);
    if (status) *status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString visibleWindow(const QString& name) {
    int status = 0;
    const QString out =
        runTool(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^" + name + "$"}, &status);
    return status == 0 ? out.section('\n', 0, 0) : QString();
}

// CPU time the process has used, in clock ticks.
long cpuTicks(qint64 pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

// Until the process has used no CPU for half a second (at most `limitMs`).
void waitForQuiet(qint64 pid, int limitMs) {
    long last = cpuTicks(pid);
    QElapsedTimer still;
    still.start();
    waitUntil(
        [&] {
            const long now = cpuTicks(pid);
            if (now != last) {
                last = now;
                still.restart();
            }
            return still.elapsed() >= 500;
        },
        limitMs);
}

const char* verdict(bool ok) { return ok ? "ok" : "OVER TARGET"; }

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("LongSessionMemoryBench: no X display; run it through scripts/test-env.sh\n");
        return 0;
    }
    QTemporaryDir folder;
    const QString clip = folder.filePath(QStringLiteral("clip.mp4"));
    int made = -1;
    runTool(
        QStringLiteral("ffmpeg"),
        {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=1280x720:rate=30", "-t", "5", "-pix_fmt", "yuv420p", clip},
        &made);
    if (made != 0) {
        std::printf("LongSessionMemoryBench: the ffmpeg tool could not make the clip\n");
        return 1;
    }
    // The studio opens at launch, so Ctrl+O reaches its menu.
    QDir(folder.path()).mkpath(QStringLiteral("config/Glimra"));
    std::ofstream(folder.filePath(QStringLiteral("config/Glimra/preferences.json")).toStdString())
        << R"({"launchBehavior":"openStudioPanel"})";

    const QProcessEnvironment env = benchsupport::privateFoldersEnvironment(folder.path());
    QProcess glimra;
    glimra.setProcessEnvironment(env);
    glimra.setProcessChannelMode(QProcess::ForwardedChannels);
    const QString heaptrack = qEnvironmentVariable("GLIMRA_BENCH_HEAPTRACK");
    if (heaptrack.isEmpty())
        glimra.start(glimraPath(), {});
    else
        glimra.start(QStringLiteral("heaptrack"), {"-o", heaptrack, glimraPath()});
    // heaptrack slows the start down several times over.
    const int startLimitMs = heaptrack.isEmpty() ? kWaitLimitMs : 8 * kWaitLimitMs;
    if (!waitUntil([] { return !visibleWindow(QStringLiteral("Glimra")).isEmpty(); }, startLimitMs)) {
        std::printf("LongSessionMemoryBench: the studio did not open at launch\n");
        return 1;
    }
    const qint64 pid = glimra.processId();
    const QDir history(folder.filePath(QStringLiteral("data/Glimra/History")));
    // The history keeps its newest entries only: every picture file seen counts.
    std::set<QString> seen;
    const auto captures = [&] {
        for (const QString& name : history.entryList({"*.png"}, QDir::Files)) seen.insert(name);
        return static_cast<int>(seen.size());
    };
    const auto report = [&](const char* when, int done, int loads) {
        waitForQuiet(pid, kQuietMs * 2);
        pause(kQuietMs);
        const Memory m = memoryOf(pid);
        std::printf("%-18s %3d captures, %2d loads: USS %6.1f MB (target %.0f, %s)  PSS %6.1f MB (target %.0f, %s)  "
                    "RSS %6.1f MB\n",
                    when, done, loads, m.ussMB, kUSSTargetMB, verdict(m.ussMB <= kUSSTargetMB), m.pssMB, kPSSTargetMB,
                    verdict(m.pssMB <= kPSSTargetMB), m.rssMB);
        std::fflush(stdout);
    };
    report("Idle at start:", 0, 0);

    const int total = qEnvironmentVariableIsSet("GLIMRA_BENCH_CAPTURES")
                          ? qEnvironmentVariableIntValue("GLIMRA_BENCH_CAPTURES")
                          : kCaptures;
    int loads = 0;
    for (int i = 1; i <= total; ++i) {
        runTool(QStringLiteral("xdotool"), {"key", "ctrl+alt+1"});
        if (!waitUntil([&] { return captures() >= i; })) {
            std::printf("LongSessionMemoryBench: capture %d did not reach the history\n", i);
            return 1;
        }
        if (i % kCapturesPerLoad == 0) {
            waitForQuiet(pid, kQuietMs);
            const QString studio = visibleWindow(QStringLiteral("Glimra"));
            if (!studio.isEmpty()) runTool(QStringLiteral("xdotool"), {"windowactivate", "--sync", studio});
            runTool(QStringLiteral("xdotool"), {"key", "ctrl+o"});
            if (!waitUntil([] { return !visibleWindow(QStringLiteral("Open")).isEmpty(); }, 10000)) {
                std::printf("LongSessionMemoryBench: load %d: no file dialog\n", loads + 1);
                return 1;
            }
            runTool(QStringLiteral("xdotool"), {"type", "--delay", "2", clip});
            runTool(QStringLiteral("xdotool"), {"key", "Return"});
            waitUntil([] { return visibleWindow(QStringLiteral("Open")).isEmpty(); }, 10000);
            waitForQuiet(pid, kQuietMs);
            ++loads;
        }
        if (i % kReportEvery == 0) report("Quiet after", i, loads);
    }
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    if (!glimra.waitForFinished(30000)) glimra.kill();
    return 0;
}
