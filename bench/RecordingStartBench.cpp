// How soon a recording of the real Glimra begins after its key: a
// full-screen window shows a clock (a patch whose colour codes the
// monotonic time in milliseconds, repainted every few milliseconds), the
// benchmark presses Ctrl+Alt+4 through XTest, lets the recording run, stops
// it with the same key and reads the clock in the first frame of the file in
// the history. Four recordings in one run of the application, its first one
// included; target: median key → first recorded frame within 200 ms. The
// figure can be low by up to one repaint interval (the frame shows the last
// painting before its grab). GLIMRA_BENCH_EXECUTABLE names another build.
// Needs an X display and a session bus (scripts/test-env.sh).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include "Platform/Media/VideoReader.hpp"
#include "Platform/MonotonicClock.hpp"
#include "support/RealGlimra.hpp"
#include "support/TimePatch.hpp"

namespace {

constexpr int kRecordings = 4;
constexpr double kTargetSeconds = 0.2;
constexpr int kWaitLimitMs = 60000;
constexpr int kRecordMs = 1500;
constexpr int kSettleMs = 1500;
constexpr qint64 kFirstFragmentBytes = 1024;
// The clock: a new colour every millisecond, 15 bits of it (32.768 s before
// it repeats), repainted every few milliseconds.
constexpr double kTickSeconds = 0.001;
constexpr std::uint32_t kTicks = 1u << 15;
constexpr double kRepaintSeconds = 0.004;
constexpr int kPatchSide = 256;

std::uint32_t clockColour(std::uint32_t tick) { return benchsupport::timePatchColour(tick); }

// The tick the patch in the middle of `image` codes, or -1.
int clockTick(const QImage& image) {
    return benchsupport::timePatchTick(
        image,
        QRect(image.width() / 2 - kPatchSide / 4, image.height() / 2 - kPatchSide / 4, kPatchSide / 2, kPatchSide / 2));
}

void sleepUntil(double monotonic) {
    const timespec until{static_cast<time_t>(monotonic), static_cast<long>((monotonic - std::floor(monotonic)) * 1e9)};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
}

// A child process with a full-screen window (black, the clock in its middle).
pid_t startClockWindow(double origin) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t values[] = {screen->black_pixel, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, screen->width_in_pixels,
                      screen->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, window);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, window, 0, nullptr);
    const xcb_rectangle_t patch{static_cast<std::int16_t>(screen->width_in_pixels / 2 - kPatchSide / 2),
                                static_cast<std::int16_t>(screen->height_in_pixels / 2 - kPatchSide / 2), kPatchSide,
                                kPatchSide};
    for (double at = origin;; at += kRepaintSeconds) {
        sleepUntil(at);
        const auto tick = static_cast<std::uint32_t>((platform::monotonicSeconds() - origin) / kTickSeconds);
        const std::uint32_t colour = clockColour(tick % kTicks);
        xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colour);
        xcb_poly_fill_rectangle(c, window, gc, 1, &patch);
        xcb_flush(c);
    }
}

// Ctrl+Alt+4 through XTest, as a person's key press; returns when it is sent.
class HotKey {
public:
    HotKey() : c_(xcb_connect(nullptr, nullptr)), symbols_(xcb_key_symbols_alloc(c_)) {}
    ~HotKey() {
        xcb_key_symbols_free(symbols_);
        xcb_disconnect(c_);
    }
    void press() {
        const xcb_keycode_t keys[] = {code(0xffe3 /* Control_L */), code(0xffe9 /* Alt_L */), code('4')};
        for (const xcb_keycode_t key : keys) fake(XCB_KEY_PRESS, key);
        for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) fake(XCB_KEY_RELEASE, *it);
        xcb_aux_sync();
    }

private:
    xcb_keycode_t code(xcb_keysym_t symbol) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, symbol);
        const xcb_keycode_t first = codes ? codes[0] : 0;
        free(codes);
        return first;
    }
    void fake(std::uint8_t type, xcb_keycode_t key) {
        xcb_test_fake_input(c_, type, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    void xcb_aux_sync() { free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    xcb_connection_t* c_;
    xcb_key_symbols_t* symbols_;
};

QStringList filesIn(const QDir& folder, const QString& pattern) {
    return folder.entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("RecordingStartBench: no X display; run it through scripts/test-env.sh\n");
        return 0;
    }
    const double origin = platform::monotonicSeconds();
    const pid_t clock = startClockWindow(origin);
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    // The studio opens at launch, as the end-to-end tests start it.
    QDir(folder.path()).mkpath(QStringLiteral("config/Glimra"));
    QFile preferences(folder.filePath(QStringLiteral("config/Glimra/preferences.json")));
    preferences.open(QIODevice::WriteOnly);
    preferences.write(R"({"launchBehavior":"openStudioPanel","playCaptureSound":false})");
    preferences.close();
    const QProcessEnvironment env = benchsupport::privateFoldersEnvironment(folder.path());
    QProcess glimra;
    glimra.setProcessEnvironment(env);
    glimra.setProcessChannelMode(QProcess::ForwardedChannels);
    glimra.start(benchsupport::glimraPath(), {});
    const QDir history(folder.filePath(QStringLiteral("data/Glimra/History")));
    const auto finish = [&](int code) {
        ::kill(static_cast<pid_t>(glimra.processId()), SIGTERM);
        if (!glimra.waitForFinished(30000)) glimra.kill();
        ::kill(clock, SIGTERM);
        waitpid(clock, nullptr, 0);
        return code;
    };
    const auto studioShown = [] {
        QProcess search;
        search.start(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Glimra$"});
        search.waitForFinished(10000);
        return search.exitStatus() == QProcess::NormalExit && search.exitCode() == 0;
    };
    if (!benchsupport::waitUntil(studioShown, kWaitLimitMs, std::chrono::milliseconds(50))) {
        std::printf("RecordingStartBench: Glimra did not start\n");
        return finish(1);
    }

    HotKey key;
    std::vector<double> delays;
    for (int run = 0; run < kRecordings; ++run) {
        const QStringList before = filesIn(history, QStringLiteral("*.mp4"));
        benchsupport::waitUntil([] { return false; }, kSettleMs);
        const double pressed = platform::monotonicSeconds();
        key.press();
        // Running once its first fragment is on disk (a stop while it still
        // starts is not taken).
        const auto running = [&] {
            const QStringList work = filesIn(history, QStringLiteral(".*.recording"));
            return !work.isEmpty() && QFileInfo(history.filePath(work.front())).size() >= kFirstFragmentBytes;
        };
        if (!benchsupport::waitUntil(running, kWaitLimitMs)) {
            std::printf("RecordingStartBench: recording %d did not start\n", run + 1);
            return finish(1);
        }
        benchsupport::waitUntil([] { return false; }, kRecordMs);
        key.press();
        if (!benchsupport::waitUntil(
                [&] {
                    return filesIn(history, QStringLiteral("*.mp4")).size() > before.size() &&
                           filesIn(history, QStringLiteral(".*.recording")).isEmpty();
                },
                kWaitLimitMs)) {
            std::printf("RecordingStartBench: recording %d did not reach the history\n", run + 1);
            return finish(1);
        }
        QString made;
        for (const QString& name : filesIn(history, QStringLiteral("*.mp4")))
            if (!before.contains(name)) made = name;
        platform::media::VideoReader reader(history.filePath(made).toStdString());
        const auto frame = reader.next();
        const int tick = frame ? clockTick(frame->image) : -1;
        if (tick < 0) {
            std::printf("RecordingStartBench: no clock in the first frame of recording %d\n", run + 1);
            continue;
        }
        // The painting nearest after a point a little before the key.
        const double period = kTicks * kTickSeconds;
        double shown = origin + tick * kTickSeconds;
        shown += period * std::ceil((pressed - 1.0 - shown) / period);
        delays.push_back(shown - pressed);
        std::printf("recording %d: first frame shows the clock %.0f ms after the key\n", run + 1,
                    (shown - pressed) * 1e3);
        std::fflush(stdout);
    }
    if (!delays.empty()) {
        std::vector<double> sorted = delays;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted.size() % 2 ? sorted[sorted.size() / 2]
                                                : (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;
        std::printf(
            "key -> first recorded frame: median %.0f ms over %zu recordings (%.0f to %.0f ms), target %.0f ms: "
            "%s\n",
            median * 1e3, sorted.size(), sorted.front() * 1e3, sorted.back() * 1e3, kTargetSeconds * 1e3,
            median <= kTargetSeconds ? "met" : "MISSED");
    }
    return finish(delays.size() == kRecordings ? 0 : 1);
}
