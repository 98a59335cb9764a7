// Quitting the real Glimra while it records or exports, whatever asks: the
// tray's Quit, whose alert is answered with the keyboard; a signal, which
// saves unasked; a logout from a session manager the test plays, which may
// or may not ask. Each time the recording ends up in the history as a whole
// MP4 with the tone it heard, nothing half-written is left, and the process
// ends with 0.

#include <memory>
#include <regex>
#include <sstream>

#include <QDir>
#include <QImage>
#include <QProcess>

#include "DBusTrayMenu.hpp"
#include "FakeSessionManager.hpp"
#include "Platform/Capture/CaptureTestDesktop.hpp"
#include "RunningGlimra.hpp"
#include "support/ScopedEnvironment.hpp"
#include "support/fakes/FakeStatusNotifierWatcher.hpp"

namespace {

using namespace testsupport;

constexpr const char* kRecordingAlert = "Screen recording is currently in progress";
constexpr const char* kExportAlert = "Video export is in progress";
constexpr const char* kRecordFullScreen = "Record Full Screen (Ctrl+Alt+4)";
constexpr const char* kQuit = "Quit Glimra";
constexpr QRgb kPageColour = 0x33AA55;

// A tone into the default output, whose monitor the recording hears.
class Tone {
public:
    Tone() { process_.start("ffmpeg", toneArguments("glimra_null", 60)); }
    ~Tone() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    bool playing() { return process_.waitForStarted() && waitForPlayingStreamsOf({process_.processId()}); }

private:
    QProcess process_;
};

// The first visible window whose title starts with `prefix`; empty when none.
std::string visibleWindowStartingWith(const std::string& prefix) {
    const auto result = runTool("xdotool", {"search", "--onlyvisible", "--name", "^" + prefix}, 10000);
    return result.out.substr(0, result.out.find('\n'));
}

// Waits for the dialog and answers it with `key`, as a person at the keyboard;
// `meanwhile` runs while it waits.
void answerDialog(const std::string& title, const std::string& key, const std::function<void()>& meanwhile = {}) {
    std::string window;
    const bool shown = waitFor([&] {
        if (meanwhile) meanwhile();
        window = visibleWindowStartingWith(title);
        return !window.empty();
    });
    ASSERT_TRUE(shown) << "no dialog: " << title;
    xdotool({"windowactivate", "--sync", window});
    xdotool({"key", key});
}

// Waits for the dialog and answers it with `key` until it has closed: a key
// pressed before the dialog takes the keyboard goes elsewhere, and nothing
// but its window going away tells that it went to the dialog.
bool answerUntilClosed(const std::string& title, const std::string& key) {
    constexpr int kAttempts = 5;
    std::string window;
    if (!waitFor([&] { return !(window = visibleWindowStartingWith(title)).empty(); })) return false;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // The window may close between two of these steps: the answer landed.
        runTool("xdotool", {"windowactivate", "--sync", window}, 10000);
        runTool("xdotool", {"key", key}, 10000);
        if (waitFor([&] { return visibleWindowStartingWith(title).empty(); }, 5s)) return true;
    }
    return false;
}

// Seconds shown by the tray's stop row, e.g. "⏹ Stop Recording (00:02)";
// nullopt while no recording runs.
std::optional<int> recordingSeconds(const std::vector<std::string>& labels) {
    static const std::regex stopRow(R"(⏹ Stop Recording \((\d+):(\d+)\))");
    std::smatch match;
    if (labels.empty() || !std::regex_match(labels.front(), match, stopRow)) return std::nullopt;
    return std::stoi(match[1]) * 60 + std::stoi(match[2]);
}

bool recordsFor(DBusTrayMenu& menu, int seconds) {
    return waitFor([&] {
        const auto elapsed = recordingSeconds(DBusTrayMenu::labels(menu.open()));
        return elapsed && *elapsed >= seconds;
    });
}

// Every file under `folder` whose name marks it as half-written.
std::vector<std::string> partFiles(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.find(".part") != std::string::npos) found.push_back(it->path().string());
    }
    return found;
}

// The inside of a window on the screen, as xwininfo tells it.
QRect clientRect(const std::string& window) {
    const auto info = runTool("xwininfo", {"-id", window}, 10000).out;
    const auto number = [&](const std::string& label) {
        const auto at = info.find(label);
        return at == std::string::npos ? -1 : std::stoi(info.substr(at + label.size()));
    };
    return QRect(number("Absolute upper-left X:"), number("Absolute upper-left Y:"), number("Width:"),
                 number("Height:"));
}

// Every frame of `video`, cut to `rect` of the screen it recorded.
std::vector<QImage> framesOf(const std::filesystem::path& video, QRect rect, const TempDir& scratch) {
    const std::string pattern = (scratch.path() / "frame%05d.png").string();
    const std::string crop = "crop=" + std::to_string(rect.width()) + ":" + std::to_string(rect.height()) + ":" +
                             std::to_string(rect.x()) + ":" + std::to_string(rect.y());
    const auto result =
        runTool("ffmpeg", {"-v", "error", "-i", video.string(), "-vf", crop, "-vsync", "0", pattern}, 120000);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const QString folder = QString::fromStdString(scratch.path().string()) + "/";
    std::vector<QImage> frames;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("frame*.png")}, QDir::Files, QDir::Name))
        frames.emplace_back(folder + name);
    return frames;
}

// Share of the pixels of `image` that are `colour`, give or take what the
// encoding changes.
double shareOf(const QImage& image, QRgb colour) {
    constexpr int kTolerance = 14;
    long matching = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) <= kTolerance && std::abs(qGreen(p) - qGreen(colour)) <= kTolerance &&
                std::abs(qBlue(p) - qBlue(colour)) <= kTolerance)
                ++matching;
        }
    return image.isNull() ? 0 : double(matching) / (double(image.width()) * image.height());
}

struct Probe {
    std::vector<std::string> streams;
    double durationSeconds = 0;
    // The loudest sample of the first audio stream, in dB below full scale.
    double peakDecibels = -1000;
};

Probe probe(const std::filesystem::path& file) {
    Probe result;
    const auto streams = runTool(
        "ffprobe", {"-v", "error", "-show_entries", "stream=codec_type", "-of", "csv=p=0", file.string()}, 30000);
    std::istringstream lines(streams.out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) result.streams.push_back(line);
    const auto format =
        runTool("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", file.string()}, 30000);
    if (format.exitCode == 0 && !format.out.empty()) result.durationSeconds = std::stod(format.out);
    const auto volume = runTool(
        "ffmpeg",
        {"-hide_banner", "-nostats", "-i", file.string(), "-map", "0:a:0", "-af", "volumedetect", "-f", "null", "-"},
        30000);
    static const std::regex peak(R"(max_volume: (-?[\d.]+) dB)");
    std::smatch match;
    if (std::regex_search(volume.err, match, peak)) result.peakDecibels = std::stod(match[1]);
    return result;
}

// The one recording in the history: a whole MP4 with a picture and the
// tone, at least `seconds` long.
void expectRecordingInHistory(const RunningGlimra& app, double seconds) {
    const auto history = app.history();
    ASSERT_EQ(history.size(), 1u);
    const CaptureHistoryEntry& entry = history.front();
    EXPECT_EQ(entry.kind(), CaptureMediaKind::video);
    EXPECT_EQ(entry.title(), "Screen Recording");
    const auto file = app.historyFile(entry);
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_EQ(file.extension(), ".mp4");
    const Probe probed = probe(file);
    EXPECT_EQ(probed.streams, (std::vector<std::string>{"video", "audio"}));
    EXPECT_GE(probed.durationSeconds, seconds);
    // The tone plays at about -18 dB; silence would be near -91 dB.
    EXPECT_GT(probed.peakDecibels, -30) << "the tone is not in the recording";
}

void expectNoPartFiles(const TempDir& home) {
    EXPECT_EQ(partFiles(home.path()), std::vector<std::string>{});
    // The home the application shares with this test process.
    if (const char* shared = std::getenv("HOME")) {
        EXPECT_EQ(partFiles(shared), std::vector<std::string>{});
    }
}

// The application waits for the session's answer before it goes on.
bool joins(FakeSessionManager& session) {
    return waitFor([&] {
        session.pump();
        return session.registered() && session.initialSaveDone();
    });
}

// Whether the client has answered `count` saves in all.
bool answersSave(FakeSessionManager& session, std::size_t count) {
    return waitFor([&] {
        session.pump();
        return session.saveDone.size() == count;
    });
}

class GlimraRecordingQuitX11 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(watcher_.start());
        ASSERT_TRUE(tone_.playing()) << "no tone reached the sound server";
    }

    // The menu of the tray item the started Glimra registered.
    std::unique_ptr<DBusTrayMenu> trayMenu() {
        if (!waitFor([&] { return !watcher_.registeredItems().isEmpty(); })) return nullptr;
        auto menu = std::make_unique<DBusTrayMenu>(watcher_.connection(), watcher_.registeredItems().front());
        return menu->valid() ? std::move(menu) : nullptr;
    }

    FakeStatusNotifierWatcher watcher_;
    Tone tone_;
    TempDir home_;
};

} // namespace

TEST_F(GlimraRecordingQuitX11, TheTraysQuitAsksAndSaveAndQuitStoresTheRecording) {
    RunningGlimra app(home_);
    const auto tray = trayMenu();
    ASSERT_TRUE(tray) << "no tray item registered";
    DBusTrayMenu& menu = *tray;

    ASSERT_TRUE(menu.clickRow(kRecordFullScreen));
    ASSERT_TRUE(recordsFor(menu, 1)) << "the recording did not start";

    // Escape answers Cancel: the recording goes on.
    ASSERT_TRUE(menu.clickRow(kQuit));
    answerDialog(kRecordingAlert, "Escape");
    ASSERT_TRUE(waitFor([] { return visibleWindowStartingWith(kRecordingAlert).empty(); }));
    ASSERT_TRUE(recordsFor(menu, 2)) << "cancelling the quit ended the recording";

    // Return answers the default button, Save & Quit.
    ASSERT_TRUE(menu.clickRow(kQuit));
    answerDialog(kRecordingAlert, "Return");
    EXPECT_TRUE(app.waitForExit(0)) << app.log();

    expectRecordingInHistory(app, 1.5);
    expectNoPartFiles(home_);
}

TEST_F(GlimraRecordingQuitX11, ASignalSavesTheRecordingUnasked) {
    RunningGlimra app(home_);
    const auto tray = trayMenu();
    ASSERT_TRUE(tray) << "no tray item registered";
    DBusTrayMenu& menu = *tray;

    xdotool({"key", "ctrl+alt+4"});
    ASSERT_TRUE(recordsFor(menu, 2)) << "Ctrl+Alt+4 started no recording";
    EXPECT_EQ(app.terminate(), 0) << app.log();

    expectRecordingInHistory(app, 1.5);
    expectNoPartFiles(home_);
}

TEST_F(GlimraRecordingQuitX11, ALogoutAsksWhenItMayAndSavesUnaskedWhenItMayNot) {
    FakeSessionManager session;
    ASSERT_TRUE(session.start());
    const ScopedEnvironment environment("SESSION_MANAGER", session.address().c_str());
    RunningGlimra app(home_);
    ASSERT_TRUE(joins(session)) << "Glimra did not join the session";
    const auto pump = [&] { session.pump(); };
    const auto tray = trayMenu();
    ASSERT_TRUE(tray) << "no tray item registered";
    DBusTrayMenu& menu = *tray;

    ASSERT_TRUE(menu.clickRow(kRecordFullScreen));
    ASSERT_TRUE(recordsFor(menu, 1)) << "the recording did not start";

    // A logout that may ask: Escape answers Cancel, which cancels the logout
    // in the one answer to the one question.
    session.saveYourselfForLogout(SmInteractStyleAny);
    answerDialog(kRecordingAlert, "Escape", pump);
    ASSERT_TRUE(answersSave(session, 2)) << "the logout was not answered";
    EXPECT_FALSE(session.saveDone.back());
    EXPECT_EQ(session.interactRequests, 1);
    EXPECT_EQ(session.interactDone, std::vector<bool>{true});
    session.shutdownCancelled();
    ASSERT_TRUE(recordsFor(menu, 2)) << "the cancelled logout ended the recording";

    // A logout that may not ask saves the recording before it says it is
    // done (the session may end right after), and the session ends it.
    session.saveYourselfForLogout(SmInteractStyleNone);
    ASSERT_TRUE(answersSave(session, 3)) << "the logout was not answered";
    EXPECT_TRUE(session.saveDone.back());
    EXPECT_EQ(app.history().size(), 1u) << "the save was reported done before the recording was stored";
    EXPECT_TRUE(visibleWindowStartingWith(kRecordingAlert).empty()) << "a logout without questions asked one";
    session.die();
    EXPECT_TRUE(app.waitForExit(0)) << app.log();

    expectRecordingInHistory(app, 1.5);
    expectNoPartFiles(home_);
}

TEST_F(GlimraRecordingQuitX11, SaveAndQuitAtALogoutStoresTheRecordingBeforeTheLogoutGoesOn) {
    FakeSessionManager session;
    ASSERT_TRUE(session.start());
    const ScopedEnvironment environment("SESSION_MANAGER", session.address().c_str());
    RunningGlimra app(home_);
    ASSERT_TRUE(joins(session)) << "Glimra did not join the session";
    const auto tray = trayMenu();
    ASSERT_TRUE(tray) << "no tray item registered";
    ASSERT_TRUE(tray->clickRow(kRecordFullScreen));
    ASSERT_TRUE(recordsFor(*tray, 2)) << "the recording did not start";

    session.saveYourselfForLogout(SmInteractStyleAny);
    answerDialog(kRecordingAlert, "Return", [&] { session.pump(); });
    ASSERT_TRUE(answersSave(session, 2)) << "the logout was not answered";
    EXPECT_TRUE(session.saveDone.back());
    EXPECT_EQ(session.interactDone, std::vector<bool>{false});
    EXPECT_EQ(app.history().size(), 1u) << "the save was reported done before the recording was stored";
    session.die();
    EXPECT_TRUE(app.waitForExit(0)) << app.log();

    expectRecordingInHistory(app, 1.5);
    expectNoPartFiles(home_);
}

TEST_F(GlimraRecordingQuitX11, QuitAnywayDuringAnExportLeavesNoPartialFile) {
    // The save dialog opens in the pictures folder.
    const auto pictures = home_ / "Pictures";
    std::filesystem::create_directories(pictures);
    std::filesystem::create_directories(home_ / "config");
    std::ofstream(home_ / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures.string() << "\"\n";
    RunningGlimra app(home_);
    const auto tray = trayMenu();
    ASSERT_TRUE(tray) << "no tray item registered";
    DBusTrayMenu& menu = *tray;

    // Five seconds of full-screen recording take seconds to export, where
    // the quit below follows the dialog's close within a tray click.
    ASSERT_TRUE(menu.clickRow(kRecordFullScreen));
    ASSERT_TRUE(recordsFor(menu, 5)) << "the recording did not start";
    const auto rows = menu.open();
    ASSERT_TRUE(recordingSeconds(DBusTrayMenu::labels(rows)));
    menu.click(rows.front().id);
    ASSERT_TRUE(waitFor([&] { return app.history().size() == 1; })) << "the stopped recording was not stored";

    // Ctrl+S in the studio, which now shows the recording; Return takes the
    // proposed name, and the export starts as the dialog closes.
    const std::string studio = waitForWindow("Glimra");
    ASSERT_FALSE(studio.empty()) << "the studio did not show the recording";
    xdotool({"windowactivate", "--sync", studio});
    xdotool({"key", "ctrl+s"});
    ASSERT_TRUE(answerUntilClosed("Save As", "Return")) << "the save dialog did not take the name";

    ASSERT_TRUE(menu.clickRow(kQuit));
    answerDialog(kExportAlert, "Return");
    EXPECT_TRUE(app.waitForExit(0)) << app.log();

    EXPECT_TRUE(std::filesystem::is_empty(pictures)) << "the cancelled export left a file";
    expectRecordingInHistory(app, 4.5);
    expectNoPartFiles(home_);
}

// The alert that asks before the quit shows while the screen is recorded,
// but the recording shows the page beneath it in every frame.
TEST_F(GlimraRecordingQuitX11, TheQuitAlertIsNotInTheRecording) {
    const CaptureWindowHelper page{{{"Page", "page", "OtherProgram", QRect(160, 120, 1600, 840), kPageColour, ""}}};
    xdotool({"mousemove", "5", "5"});
    RunningGlimra app(home_);
    const auto tray = trayMenu();
    ASSERT_TRUE(tray) << "no tray item registered";
    DBusTrayMenu& menu = *tray;

    ASSERT_TRUE(menu.clickRow(kRecordFullScreen));
    ASSERT_TRUE(recordsFor(menu, 1)) << "the recording did not start";
    ASSERT_TRUE(menu.clickRow(kQuit));
    std::string alert;
    ASSERT_TRUE(waitFor([&] {
        alert = visibleWindowStartingWith(kRecordingAlert);
        return !alert.empty();
    })) << "no alert";
    // Inside its decorations, which are ours too.
    const QRect alertRect = clientRect(alert).adjusted(4, 4, -4, -4);
    ASSERT_TRUE(QRect(160, 120, 1600, 840).contains(alertRect)) << "the alert is not over the page";
    // Two more seconds are recorded with the alert on the screen.
    const auto shownAt = recordingSeconds(DBusTrayMenu::labels(menu.open()));
    ASSERT_TRUE(shownAt);
    ASSERT_TRUE(recordsFor(menu, *shownAt + 2)) << "the recording stopped under the alert";
    answerDialog(kRecordingAlert, "Return");
    EXPECT_TRUE(app.waitForExit(0)) << app.log();

    const auto history = app.history();
    ASSERT_EQ(history.size(), 1u);
    TempDir scratch;
    const auto frames = framesOf(app.historyFile(history.front()), alertRect, scratch);
    ASSERT_GT(frames.size(), 10u) << "too few frames to tell";
    for (std::size_t i = 0; i < frames.size(); ++i)
        ASSERT_GT(shareOf(frames[i], kPageColour), 0.9) << "frame " << i << " shows the alert";
}
