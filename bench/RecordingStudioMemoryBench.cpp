// Memory of the real Glimra over a session of screen recordings: four full-
// screen recordings of about 3 s (Ctrl+Alt+4 to start and to stop, 30 fps)
// of a window that repaints a moving picture and the time at 60 Hz, each
// opened in the video studio as a stop does. Prints private memory (USS)
// right after each stop and 10 s after it, beside PSS and RSS. Targets: USS
// at most 120 MB 10 s after each, and the fourth at most 20 MB above the
// first. GLIMRA_BENCH_EXECUTABLE names another build; GLIMRA_BENCH_HEAPTRACK=
// <file> runs it under heaptrack (its figures then include heaptrack's) and
// ends it with SIGKILL after the last figure, so the profile shows what was
// still held then. Needs an X display and a session bus
// (scripts/test-env.sh).

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QTemporaryDir>
#include <QTimer>

#include "support/ProcessMemory.hpp"
#include "support/RealGlimra.hpp"

namespace {

using benchsupport::loadAverage;
using benchsupport::Memory;
using benchsupport::memoryOf;

constexpr int kRecordings = 4;
constexpr int kRecordMs = 3000;
constexpr int kSettleMs = 10000;
constexpr int kWaitLimitMs = 60000;
constexpr double kUSSTargetMB = 120;
constexpr double kGrowthTargetMB = 20;
constexpr int kPaintIntervalMs = 16;

bool waitUntil(const std::function<bool()>& done, int limitMs = kWaitLimitMs) {
    return benchsupport::waitUntil(done, limitMs, std::chrono::milliseconds(10));
}

void pause(int ms) {
    waitUntil([] { return false; }, ms);
}

int runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(20000);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool windowVisible(const QString& name) {
    return runTool(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^" + name + "$"}) == 0;
}

int recordingsIn(const std::filesystem::path& folder) {
    int count = 0;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(folder, error))
        if (item.path().extension() == ".mp4" && item.path().filename().string().front() != '.') ++count;
    return count;
}

// Something to record: bars that move and the time, repainted at 60 Hz.
class MovingPicture : public QRasterWindow {
public:
    MovingPicture() {
        timer_.setInterval(kPaintIntervalMs);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { update(); });
        timer_.start();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const int w = width(), h = height();
        const QRect all(0, 0, w, h);
        p.fillRect(all, QColor(20, 24, 32));
        for (int i = 0; i < 12; ++i) {
            const int x = int((now / 4 + i * 160) % (w + 200)) - 200;
            p.fillRect(QRect(x, i * h / 12, 200, h / 12 - 4),
                       QColor::fromHsv(int((i * 30 + now / 20) % 360), 180, 220));
        }
        QFont font = p.font();
        font.setPixelSize(h / 8);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(all, Qt::AlignCenter, QString::number(now % 100000));
    }

private:
    QTimer timer_;
};

const char* verdict(bool ok) { return ok ? "ok" : "OVER TARGET"; }

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("RecordingStudioMemoryBench: no X display; run it through scripts/test-env.sh\n");
        return 0;
    }
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("config/Glimra"));
    std::ofstream(folder.filePath(QStringLiteral("config/Glimra/preferences.json")).toStdString())
        << R"({"launchBehavior":"openStudioPanel","playCaptureSound":false})";
    const std::filesystem::path history = folder.filePath(QStringLiteral("data/Glimra/History")).toStdString();

    const QProcessEnvironment env = benchsupport::privateFoldersEnvironment(folder.path());
    QProcess glimra;
    glimra.setProcessEnvironment(env);
    glimra.setProcessChannelMode(QProcess::ForwardedChannels);
    const QString heaptrack = qEnvironmentVariable("GLIMRA_BENCH_HEAPTRACK");
    if (heaptrack.isEmpty())
        glimra.start(benchsupport::glimraPath(), {});
    else
        glimra.start(QStringLiteral("heaptrack"), {"-o", heaptrack, benchsupport::glimraPath()});
    const int startLimitMs = heaptrack.isEmpty() ? kWaitLimitMs : 8 * kWaitLimitMs;
    if (!waitUntil([] { return windowVisible(QStringLiteral("Glimra")); }, startLimitMs)) {
        std::printf("RecordingStudioMemoryBench: the studio did not open at launch\n");
        return 1;
    }
    qint64 pid = glimra.processId();
    if (!heaptrack.isEmpty()) {
        // heaptrack runs the application as its child.
        QProcess children;
        children.start(QStringLiteral("pgrep"), {"-P", QString::number(pid), "-x", "Glimra"});
        children.waitForFinished(10000);
        pid = QString::fromUtf8(children.readAllStandardOutput()).trimmed().section('\n', 0, 0).toLongLong();
        if (pid <= 0) {
            std::printf("RecordingStudioMemoryBench: Glimra under heaptrack not found\n");
            return 1;
        }
    }

    MovingPicture picture;
    picture.setTitle(QStringLiteral("Moving picture"));
    picture.showFullScreen();
    pause(kSettleMs);
    const Memory idle = memoryOf(pid);
    std::printf("idle 10 s after launch: USS %6.1f MB  PSS %6.1f MB  RSS %6.1f MB  (load %.1f)\n", idle.ussMB,
                idle.pssMB, idle.rssMB, loadAverage());
    std::fflush(stdout);

    std::vector<double> settled;
    for (int i = 1; i <= kRecordings; ++i) {
        runTool(QStringLiteral("xdotool"), {"key", "ctrl+alt+4"});
        const auto started = [&] {
            std::error_code error;
            for (const auto& item : std::filesystem::directory_iterator(history, error))
                if (item.path().extension() == ".recording") return true;
            return false;
        };
        if (!waitUntil(started)) {
            std::printf("RecordingStudioMemoryBench: recording %d did not start\n", i);
            return 1;
        }
        pause(kRecordMs);
        runTool(QStringLiteral("xdotool"), {"key", "ctrl+alt+4"});
        if (!waitUntil([&] { return recordingsIn(history) >= i; })) {
            std::printf("RecordingStudioMemoryBench: recording %d did not reach the history\n", i);
            return 1;
        }
        const Memory stopped = memoryOf(pid);
        pause(kSettleMs);
        const Memory later = memoryOf(pid);
        settled.push_back(later.ussMB);
        std::printf("recording %d: at the stop USS %6.1f MB; 10 s later USS %6.1f MB (target %.0f, %s)  PSS %6.1f MB  "
                    "RSS %6.1f MB  (load %.1f)\n",
                    i, stopped.ussMB, later.ussMB, kUSSTargetMB, verdict(later.ussMB <= kUSSTargetMB), later.pssMB,
                    later.rssMB, loadAverage());
        std::fflush(stdout);
    }
    const double growth = settled.back() - settled.front();
    std::printf("fourth above first: %+.1f MB (target at most %.0f, %s)\n", growth, kGrowthTargetMB,
                verdict(growth <= kGrowthTargetMB));

    if (heaptrack.isEmpty()) {
        glimra.terminate();
    } else {
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
    if (!glimra.waitForFinished(30000)) glimra.kill();
    return 0;
}
