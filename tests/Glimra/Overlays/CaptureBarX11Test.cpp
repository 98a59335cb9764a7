// The real capture bar on the test desktop, in a process of its own, driven
// with xdotool like a person would.

#include <chrono>
#include <thread>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>

#include <gtest/gtest.h>

#include "Glimra/Overlays/CaptureBarModel.hpp"
#include "support/EventLoopWait.hpp"
#include "support/MediaTools.hpp"

namespace {

using namespace std::chrono_literals;

constexpr int kWaitMs = 15000;

void xdotool(const std::vector<std::string>& arguments) {
    const auto result = testsupport::runTool("xdotool", arguments, 10000);
    ASSERT_EQ(result.exitCode, 0) << result.err;
}

class Driver {
public:
    Driver() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QString::fromLatin1(GLIMRA_TEST_BINARY_DIR "/tests/CaptureBarDriver"), {});
    }
    ~Driver() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(2000);
    }
    std::string nextLine() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (!process_.canReadLine() && std::chrono::steady_clock::now() < deadline) process_.waitForReadyRead(100);
        return process_.canReadLine() ? process_.readLine().trimmed().toStdString() : std::string();
    }

private:
    QProcess process_;
};

bool shown(const char* title) {
    const auto tree = testsupport::runTool("xwininfo", {"-root", "-tree"}, 10000);
    return tree.out.find(title) != std::string::npos;
}

bool waitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

} // namespace

TEST(CaptureBarX11, ReturnCapturesTheDefaultSelectionAndEverythingGoes) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    xdotool({"mousemove", std::to_string(screen.center().x()), std::to_string(screen.center().y())});
    Driver driver;
    ASSERT_EQ(driver.nextLine(), "ready");
    EXPECT_TRUE(shown("Glimra Capture Bar"));
    EXPECT_TRUE(shown("Glimra Capture Dock"));
    xdotool({"key", "Return"});
    const QRectF s = glimra::overlays::defaultCaptureSelection(screen.size());
    const std::string line = driver.nextLine();
    const std::string tail = " " + QString::number(s.x()).toStdString() + " " +
                             QString::number(screen.height() - s.y() - s.height()).toStdString() + " " +
                             QString::number(s.width()).toStdString() + " " + QString::number(s.height()).toStdString();
    EXPECT_EQ(line.rfind("area ", 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - std::min(line.size(), tail.size())), tail) << line;
    EXPECT_TRUE(waitFor([] { return !shown("Glimra Capture Bar") && !shown("Glimra Capture Dock"); }));
}

TEST(CaptureBarX11, EscapeCancelsAndGivesTheKeyboardBack) {
    Driver driver;
    ASSERT_EQ(driver.nextLine(), "ready");
    xdotool({"key", "Escape"});
    EXPECT_EQ(driver.nextLine(), "cancelled");
    EXPECT_TRUE(waitFor([] { return !shown("Glimra Capture Bar"); }));

    QLineEdit field;
    field.setWindowTitle(QStringLiteral("Key probe"));
    field.show();
    field.activateWindow();
    ASSERT_TRUE(waitFor([&] { return field.isActiveWindow(); }));
    xdotool({"key", "k"});
    EXPECT_TRUE(waitFor([&] { return field.text() == QStringLiteral("k"); })) << "keys still go to the capture bar";
}
