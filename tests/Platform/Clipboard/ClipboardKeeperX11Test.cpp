// The keeper helper serves a copy on the real X clipboard (under Xvfb) after
// the copying code has handed it over, and ends when another program copies.

#include <chrono>
#include <filesystem>
#include <random>
#include <signal.h>
#include <thread>

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "Platform/Clipboard/ClipboardKeeperLauncher.hpp"
#include "Platform/Clipboard/QtClipboard.hpp"
#include "Platform/Clipboard/XclipProcess.hpp"
#include "Platform/XdgPaths.hpp"
#include "support/EventLoopWait.hpp"

namespace {
namespace fs = std::filesystem;
using platform::ClipboardContents;

QByteArray randomBytes(std::size_t size) {
    std::mt19937 generator(7);
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    for (auto& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

bool processEnds(pid_t pid, std::chrono::seconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < deadline) {
        if (::kill(pid, 0) != 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Whether Qt has learnt from the server that the keeper took the clipboard.
bool qtLetGo() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (QGuiApplication::clipboard()->ownsClipboard() && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return !QGuiApplication::clipboard()->ownsClipboard();
}

// Another program copies: the keeper leaves.
void takeClipboardBack() {
    ASSERT_TRUE(cliptest::runTool("xclip", {"-i", "-selection", "clipboard", "-l", "1"}, "done").finished);
    // The keeper answers until xclip's claim has reached the server.
    EXPECT_TRUE(testsupport::waitFor([] { return cliptest::readClipboard("UTF8_STRING").output == "done"; }));
}

std::vector<fs::path> leftoverPayloads() {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(platform::XdgPaths::runtimeDir()))
        if (entry.path().filename().string().rfind("glimra-clipboard-", 0) == 0) found.push_back(entry.path());
    return found;
}

TEST(ClipboardKeeper, ServesEveryFormatUntilAnotherProgramCopies) {
    // Larger than one X request chunk, so it travels incrementally.
    const QByteArray image = randomBytes(3'000'000);
    const ClipboardContents contents{{"image/png", image}, {"text/plain", "gr\xC3\xBC\xC3\x9F dich"}};
    const pid_t keeper = platform::ClipboardKeeperLauncher::handOff(contents);
    EXPECT_TRUE(leftoverPayloads().empty()) << "the payload file stays behind";

    const auto targets = cliptest::readClipboard("TARGETS");
    ASSERT_TRUE(targets.finished);
    for (const char* target : {"TARGETS", "image/png", "text/plain", "UTF8_STRING", "text/plain;charset=utf-8"})
        EXPECT_TRUE(targets.output.split('\n').contains(target)) << target;

    const auto png = cliptest::readClipboard("image/png");
    ASSERT_TRUE(png.finished);
    EXPECT_EQ(png.exitCode, 0);
    EXPECT_TRUE(png.output == image) << "got " << png.output.size() << " bytes";
    const auto text = cliptest::readClipboard("UTF8_STRING");
    EXPECT_EQ(text.output, QByteArray("gr\xC3\xBC\xC3\x9F dich"));
    EXPECT_NE(cliptest::readClipboard("image/jpeg").exitCode, 0) << "an unoffered type must be refused";

    // Another owner: the keeper leaves, the new contents are what is read.
    const auto copy = cliptest::runTool("xclip", {"-i", "-selection", "clipboard", "-l", "1"}, "newer");
    ASSERT_TRUE(copy.finished);
    EXPECT_TRUE(processEnds(keeper, std::chrono::seconds(10)));
    EXPECT_EQ(cliptest::readClipboard("UTF8_STRING").output, QByteArray("newer"));
}

TEST(ClipboardKeeper, QtClipboardHandsItsLastCopyOver) {
    platform::QtClipboard clipboard;
    ASSERT_TRUE(clipboard.write({{"image/png", randomBytes(1000)}, {"text/plain", "first"}}));
    ASSERT_TRUE(clipboard.write({{"text/plain", "kept"}}));
    clipboard.keepAfterExit();
    EXPECT_TRUE(qtLetGo());
    EXPECT_EQ(cliptest::readClipboard("UTF8_STRING").output, QByteArray("kept"));
    EXPECT_NE(cliptest::readClipboard("image/png").exitCode, 0) << "formats of an older copy came back";
    takeClipboardBack();
}

// Qt code of the process that copies past this clipboard (a text field, a
// log view) is what the keeper gets, not the older copy made here.
TEST(ClipboardKeeper, QtClipboardHandsOverWhatTheProcessCopiedSince) {
    platform::QtClipboard clipboard;
    ASSERT_TRUE(clipboard.write({{"image/png", randomBytes(1000)}}));
    QGuiApplication::clipboard()->setText("from a text field");
    clipboard.keepAfterExit();
    EXPECT_TRUE(qtLetGo());
    EXPECT_EQ(cliptest::readClipboard("UTF8_STRING").output, QByteArray("from a text field"));
    EXPECT_NE(cliptest::readClipboard("image/png").exitCode, 0) << "the older copy came back";
    takeClipboardBack();
}

TEST(ClipboardKeeper, ReportsFailuresInsteadOfPretending) {
    const ClipboardContents contents{{"text/plain", "x"}};
    EXPECT_THROW(platform::ClipboardKeeperLauncher::handOff(contents, "/nonexistent/keeper"), platform::ClipboardError);
    EXPECT_THROW(platform::ClipboardKeeperLauncher::handOff({}), platform::ClipboardError);
    // A keeper without an X server can't take the clipboard.
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":4097");
    EXPECT_THROW(platform::ClipboardKeeperLauncher::handOff(contents), platform::ClipboardError);
    qputenv("DISPLAY", display);
    EXPECT_TRUE(leftoverPayloads().empty());
}

TEST(QtClipboard, ReadsWhatAnotherProgramCopied) {
    const QByteArray image = randomBytes(600'000);
    const fs::path file = platform::XdgPaths::runtimeDir() / "served.bin";
    {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(image.data(), 1, static_cast<std::size_t>(image.size()), out);
        std::fclose(out);
    }
    QProcess server;
    server.start("xclip", {"-i", "-selection", "clipboard", "-t", "image/png", "-quiet", file.c_str()});
    ASSERT_TRUE(server.waitForStarted());
    platform::QtClipboard clipboard;
    std::optional<QByteArray> read;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents();
        // An earlier owner may still answer until xclip has taken the selection.
        const auto formats = clipboard.formats();
        if (std::find(formats.begin(), formats.end(), "image/png") != formats.end()) {
            read = clipboard.read("image/png");
            if (read && *read == image) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    server.kill();
    server.waitForFinished();
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(*read == image);
    EXPECT_FALSE(clipboard.read("image/tiff").has_value());
}

} // namespace
