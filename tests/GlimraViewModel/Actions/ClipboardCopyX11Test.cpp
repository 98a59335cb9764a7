// The studio's copies on the real X clipboard (under Xvfb), read back by
// another program.

#include <fstream>

#include <QPainter>
#include <gtest/gtest.h>

#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "Platform/Clipboard/XclipProcess.hpp"
#include "support/TestEnvironment.hpp"
#include "support/fakes/FakeUIPorts.hpp"
#include "support/fakes/TestGlimraServices.hpp"

namespace {

// A studio with fake services and ports, except for the clipboard, which is the desktop's own. The
// view model is declared last so that it is destroyed first, while the services and ports it was
// given still exist.
struct DesktopStudio {
    testsupport::TestGlimraServices engines;
    testsupport::FakeUIPorts ui;
    std::unique_ptr<GlimraStudioViewModel> vm;

    DesktopStudio() {
        const GlimraServices s = engines.services();
        // The fields are filled by position, so a field added to GlimraServices has to be added at
        // the same place here. The fifth is the one that differs from the fakes.
        const GlimraServices services{
            s.appVersion,       s.appLogger,     s.captureService, s.clipboardService,  platform::Clipboard::general(),
            s.renderer,         s.redactor,      s.compositor,     s.stitchService,     s.historyStore,
            s.preferencesStore, s.bookmarkStore, s.hotkeyManager,  s.primaryScreenScale};
        vm = std::make_unique<GlimraStudioViewModel>(services, ui.ports());
    }
};

TEST(StudioClipboardX11, OtherProgramsPasteTheEditorsPictureAndTheVideoFile) {
    DesktopStudio studio;
    QImage picture(300, 200, QImage::Format_RGBA8888_Premultiplied);
    picture.fill(QColor(20, 120, 220));
    // Paints the lower right quarter. The unnamed painter ends with the statement, so the drawing
    // is finished before the image is handed over.
    QPainter(&picture).fillRect(150, 100, 150, 100, QColor(230, 60, 30));
    studio.vm->loadCapturedImage(picture, "Shot", false);
    studio.vm->setShowBeautifyInEditor(false);
    studio.vm->copyRenderedImageToClipboard();

    const auto png = cliptest::readClipboard("image/png");
    ASSERT_TRUE(png.finished);
    ASSERT_EQ(png.exitCode, 0);
    const QImage pasted = QImage::fromData(png.output, "png");
    ASSERT_EQ(pasted.size(), QSize(300, 200));
    // One point in each colour, (50, 50) outside the painted quarter and (250, 150) inside it,
    // would reveal swapped colour channels or a flipped picture.
    EXPECT_EQ(pasted.pixelColor(50, 50), QColor(20, 120, 220));
    EXPECT_EQ(pasted.pixelColor(250, 150), QColor(230, 60, 30));

    const testsupport::TempDir dir;
    const auto video = dir / "talk.mp4";
    std::ofstream(video) << "video";
    studio.vm->setVideoURL(video);
    studio.vm->setMode(StudioMode::videoStudio);
    studio.vm->copyRenderedImageToClipboard();
    const auto files = cliptest::readClipboard("text/uri-list");
    ASSERT_TRUE(files.finished);
    // Looks for the encoded URL within the output, because lines of a URI list carry line endings.
    EXPECT_TRUE(files.output.contains(QUrl::fromLocalFile(QString::fromStdString(video.string())).toEncoded()))
        << files.output.toStdString();
}

} // namespace
