// A copy made by a process that then exits stays on the real X clipboard
// (under Xvfb): the keeper serves it to other programs.

#include <cstdlib>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "GlimraCore/Clipboard/PNGResolution.hpp"
#include "GlimraCore/Clipboard/SmartClipboardService.hpp"
#include "Platform/Clipboard/QtClipboard.hpp"
#include "Platform/Clipboard/XclipProcess.hpp"
#include "support/EventLoopWait.hpp"

namespace {

constexpr const char* kCopierVariable = "GLIMRA_CLIPBOARD_COPIER";

QImage pattern() {
    QImage image(1200, 800, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, 600, 400, QColor(20, 120, 220));
    painter.fillRect(600, 400, 600, 400, QColor(230, 60, 30));
    return image;
}

void expectServedPattern(int width, int height, int dpi) {
    const auto targets = cliptest::readClipboard("TARGETS");
    ASSERT_TRUE(targets.finished);
    EXPECT_TRUE(targets.output.split('\n').contains("image/tiff")) << targets.output.toStdString();

    const auto png = cliptest::readClipboard("image/png");
    ASSERT_TRUE(png.finished);
    ASSERT_EQ(png.exitCode, 0);
    const QImage image = QImage::fromData(png.output, "png");
    ASSERT_EQ(image.size(), QSize(width, height));
    EXPECT_EQ(image.pixelColor(width / 4, height / 4), QColor(20, 120, 220));
    EXPECT_EQ(image.pixelColor(width * 3 / 4, height * 3 / 4), QColor(230, 60, 30));
    const auto ppm = glimra::clipboard::pixelsPerMeter(png.output.toStdString());
    ASSERT_TRUE(ppm);
    EXPECT_EQ(ppm->x, static_cast<std::uint32_t>(std::llround(dpi / 0.0254)));
}

// Alone it checks the keeper serves its copy; the test below runs it in a
// child process that exits right after copying, as the command-line tool does.
TEST(ClipboardCopier, HandsItsCopyToTheKeeper) {
    platform::QtClipboard clipboard;
    SmartClipboardService::shared().copyImage(pattern(), ClipboardImageMode::nativeRetinaPNG, std::nullopt, 2,
                                              clipboard);
    clipboard.keepAfterExit();
    if (std::getenv(kCopierVariable)) return;
    expectServedPattern(1200, 800, 144);
}

TEST(SmartClipboardServiceX11, ACopyOutlivesTheProcessThatMadeIt) {
    QProcess copier;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kCopierVariable, "1");
    copier.setProcessEnvironment(environment);
    copier.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ClipboardCopier.*"});
    ASSERT_TRUE(copier.waitForFinished(60000));
    ASSERT_EQ(copier.exitCode(), 0) << copier.readAll().toStdString();

    expectServedPattern(1200, 800, 144);
    // Another program's copy replaces it.
    ASSERT_TRUE(cliptest::runTool("xclip", {"-i", "-selection", "clipboard", "-l", "1"}, "after").finished);
    // The keeper answers until xclip's claim has reached the server.
    EXPECT_TRUE(testsupport::waitFor([] { return cliptest::readClipboard("UTF8_STRING").output == "after"; }));
}

TEST(SmartClipboardServiceX11, CompactCopiesReachOtherProgramsAtOnePixelPerPoint) {
    SmartClipboardService::shared().copyImage(pattern(), ClipboardImageMode::chatCompact1x, std::nullopt, 2,
                                              platform::Clipboard::general());
    expectServedPattern(600, 400, 72);
}

} // namespace
