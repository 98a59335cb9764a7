/*
 * Checks that a picture survives packing and unpacking bit for bit, and that the HUD keeps just
 * the slide on view as a decoded image while the others wait in packed form. The first tests call
 * PackedImage directly; the rest go through a fixture that shows captures in the HUD and keeps its
 * own copy of their images and ids to compare with. Packing finishes after the capture call
 * returns, so tests wait for the pending count to reach zero before they read byte totals, or act
 * earlier on purpose to hit the gap.
 */
#include "Glimra/Overlays/PackedImage.hpp"
#include "Glimra/Overlays/QuickCaptureHUDController.hpp"

#include <memory>

#include <QPushButton>
#include <QRandomGenerator>
#include <QThreadPool>

#include <gtest/gtest.h>

#include "Glimra/Overlays/QuickCaptureHUDView.hpp"
#include "Platform/Clipboard/MemoryClipboard.hpp"
#include "support/EventLoopWait.hpp"
#include "support/fakes/FakeScheduler.hpp"
#include "support/fakes/FakeUIPorts.hpp"
#include "support/fakes/FakeWindowSystem.hpp"

namespace {

// Random bytes in every pixel (alpha too, kept valid for premultiplied
// formats), so a packing that rounds or drops a channel shows.
QImage noise(int width, int height, QImage::Format format, quint32 seed) {
    QImage image(width, height, format);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        // The whole line is filled, padding included: a 33-pixel RGB888 row has 99 bytes of pixels
        // in a 100-byte line. Image equality does not look at that last byte.
        for (qsizetype x = 0; x < image.bytesPerLine(); ++x) line[x] = uchar(random.bounded(256));
    }
    // A premultiplied colour channel may not exceed its alpha, which plain random bytes break.
    // Scaling restores it: red 200 with alpha 51 becomes 200 * 51 / 255 = 40.
    if (format == QImage::Format_ARGB32_Premultiplied)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const QRgb p = image.pixel(x, y);
                const int a = qAlpha(p);
                image.setPixel(x, y, qRgba(qRed(p) * a / 255, qGreen(p) * a / 255, qBlue(p) * a / 255, a));
            }
    return image;
}

// QImage's own equality says nothing about pixel ratio, resolution or texts, so these are compared
// one by one. The checks are not fatal, so one run lists every attribute that was lost.
void expectSamePicture(const QImage& back, const QImage& original) {
    EXPECT_EQ(back.format(), original.format());
    EXPECT_EQ(back.size(), original.size());
    EXPECT_TRUE(back == original) << "pixels differ";
    EXPECT_EQ(back.colorSpace(), original.colorSpace());
    EXPECT_EQ(back.devicePixelRatio(), original.devicePixelRatio());
    EXPECT_EQ(back.dotsPerMeterX(), original.dotsPerMeterX());
    EXPECT_EQ(back.dotsPerMeterY(), original.dotsPerMeterY());
    EXPECT_EQ(back.colorTable(), original.colorTable());
    EXPECT_EQ(back.text(), original.text());
}

} // namespace

TEST(PackedImage, UnpacksTheSamePictureInEveryFormat) {
    struct Case {
        const char* what;
        QImage image;
    };
    // This case carries all the extra attributes at once. The two resolutions differ, so a swap of
    // the axes would show.
    QImage p3 = noise(64, 48, QImage::Format_ARGB32_Premultiplied, 1);
    p3.setColorSpace(QColorSpace::DisplayP3);
    p3.setDevicePixelRatio(2);
    p3.setDotsPerMeterX(5669);
    p3.setDotsPerMeterY(3780);
    p3.setText("Source", "capture");
    QImage indexed = noise(9, 5, QImage::Format_Indexed8, 2);
    QList<QRgb> table;
    // Random bytes can be any index, so the table needs all 256 entries. Entry 10 is red 10, green
    // 245, blue 5, alpha 10, which also tests that alpha in the table is kept.
    for (int i = 0; i < 256; ++i) table.append(qRgba(i, 255 - i, i / 2, i));
    indexed.setColorTable(table);
    // A picture over a buffer with a stride of its own.
    static std::vector<uchar> buffer(7 * 40);
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = uchar(i * 37);
    // The image only points into the buffer, which must outlive it. Each row uses 7 * 4 = 28 of
    // its 40 bytes, so code that assumes the usual stride would read the wrong rows.
    const QImage wrapped(buffer.data(), 7, 6, 40, QImage::Format_RGBA8888);

    const Case cases[] = {
        {"premultiplied alpha, P3, retina, texts", p3},
        {"straight alpha, odd size", noise(101, 37, QImage::Format_RGBA8888, 3)},
        {"RGB888 with row padding", noise(33, 7, QImage::Format_RGB888, 4)},
        {"16-bit grey", noise(5, 3, QImage::Format_Grayscale16, 5)},
        {"64-bit", noise(3, 9, QImage::Format_RGBA64_Premultiplied, 6)},
        {"one bit", noise(13, 4, QImage::Format_Mono, 7)},
        {"indexed", indexed},
        {"one pixel", noise(1, 1, QImage::Format_ARGB32, 8)},
        {"own stride", wrapped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PackedImage packed = PackedImage::pack(c.image);
        ASSERT_FALSE(packed.isNull());
        EXPECT_EQ(packed.size(), c.image.size());
        expectSamePicture(packed.unpack(), c.image);
    }
    // Null goes in and comes out as null, in both directions, without an error.
    EXPECT_TRUE(PackedImage::pack(QImage()).isNull());
    EXPECT_TRUE(PackedImage().unpack().isNull());
}

TEST(PackedImage, ShrinksAScreenOfFlatColour) {
    QImage screen(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    screen.fill(QColor(30, 40, 60));
    const PackedImage packed = PackedImage::pack(screen);
    // The screen takes 1920 * 1080 * 4 = 8,294,400 bytes, so the packed form must stay below
    // 165,888.
    EXPECT_LT(packed.byteSize(), std::size_t(screen.sizeInBytes()) / 50);
    EXPECT_TRUE(packed.unpack() == screen);
}

namespace {

struct HUDMemory : testing::Test {
    testsupport::FakeWindowSystem windowSystem;
    testsupport::FakeScheduler scheduler;
    testsupport::FakeDesktop desktop;
    platform::MemoryClipboard clipboard;
    // The initializer calls make(), which uses the four members above, so they have to be declared
    // first. They are also destroyed after the HUD.
    std::unique_ptr<QuickCaptureHUDController> hud = make();
    std::vector<QImage> pictures;
    std::vector<QUuid> ids;

    std::unique_ptr<QuickCaptureHUDController> make() {
        return std::make_unique<QuickCaptureHUDController>(windowSystem, scheduler, desktop, clipboard);
    }
    void capture(QImage image) {
        // The copy is stored before the image is moved into show(). Six captures at most keep an
        // index in this vector equal to the HUD's stack index; a seventh would shift them.
        pictures.push_back(image);
        ids.push_back(QUuid::createUuid());
        hud->show(ids.back(), true, std::move(image), "Capture " + std::to_string(ids.size()), "✓ Copied", false,
                  std::nullopt, std::nullopt, QuickHUDCorner::bottomRight, 12, VeskLanguage::en);
    }
    // Six slides fill the HUD without pushing any out. Their byte sizes all differ, from 700 for
    // the RGB888 one to 921,600 for the first, so a byte total tells which slide is decoded.
    void capturesOfEveryKind() {
        QImage p3 = noise(640, 360, QImage::Format_ARGB32_Premultiplied, 11);
        p3.setColorSpace(QColorSpace::DisplayP3);
        p3.setDevicePixelRatio(2);
        capture(p3);
        capture(noise(321, 177, QImage::Format_RGBA8888_Premultiplied, 12));
        capture(noise(99, 101, QImage::Format_RGB32, 13));
        capture(noise(400, 300, QImage::Format_ARGB32, 14));
        capture(noise(33, 7, QImage::Format_RGB888, 15));
        capture(noise(500, 250, QImage::Format_ARGB32_Premultiplied, 16));
    }
    bool packed() {
        return testsupport::processEventsUntil([this] { return hud->packingCount() == 0; });
    }
    static std::size_t bytes(const QImage& image) { return std::size_t(image.sizeInBytes()); }
};

} // namespace

TEST_F(HUDMemory, HoldsOnlyTheShownSlideDecodedAndStepsBackToTheSamePictures) {
    capturesOfEveryKind();
    ASSERT_TRUE(packed());
    EXPECT_EQ(hud->decodedPictureBytes(), bytes(pictures[5])) << "the newest slide only";
    EXPECT_GT(hud->packedPictureBytes(), 0u);

    std::vector<std::pair<QUuid, QImage>> selected;
    hud->onSelectSlide = [&](QUuid id, QImage image, std::string, std::optional<std::filesystem::path>) {
        selected.emplace_back(id, image);
    };
    for (int step = 0; step < 6; ++step) {
        // From index 5 the clicks visit 4, 3, 2, 1, 0 and then wrap to 5. Bytes are read with no
        // event loop run in between, so the slide just left must be released within the click.
        hud->view()->button("previous")->click();
        const std::size_t shown = std::size_t(hud->state().stackIndex);
        EXPECT_EQ(hud->decodedPictureBytes(), bytes(pictures[shown])) << "at slide " << shown;
        expectSamePicture(hud->state().thumbnail, pictures[shown]);
        expectSamePicture(selected.back().second, pictures[shown]);
        EXPECT_EQ(selected.back().first, ids[shown]);
    }
    EXPECT_EQ(hud->state().stackIndex, 5) << "round and back to the newest";
}

TEST_F(HUDMemory, ASlideLeftBeforeItsPackingLandsIsReleasedWhenItDoes) {
    capture(noise(200, 100, QImage::Format_ARGB32, 21));
    capture(noise(150, 90, QImage::Format_ARGB32, 22));
    // No events have run since the captures, so the step happens while packings are still counted
    // as pending. Once they land, only the 80,000 bytes of the first picture may remain decoded,
    // not the 54,000 of the second.
    hud->view()->button("previous")->click();
    EXPECT_TRUE(hud->state().thumbnail == pictures[0]);
    ASSERT_TRUE(packed());
    EXPECT_EQ(hud->decodedPictureBytes(), bytes(pictures[0]));
    hud->view()->button("next")->click();
    EXPECT_TRUE(hud->state().thumbnail == pictures[1]);
}

TEST_F(HUDMemory, AHiddenHUDHoldsNoDecodedPicture) {
    capture(noise(200, 100, QImage::Format_ARGB32, 31));
    capture(noise(150, 90, QImage::Format_ARGB32, 32));
    hud->hide();
    ASSERT_TRUE(packed());
    EXPECT_EQ(hud->decodedPictureBytes(), 0u);
    // Hiding keeps the slides: after this third capture, one step back must unpack the second one.
    capture(noise(120, 80, QImage::Format_ARGB32, 33));
    hud->view()->button("previous")->click();
    expectSamePicture(hud->state().thumbnail, pictures[1]);
}

TEST_F(HUDMemory, DeletingOrDroppingSlidesWhilePackingIsSafe) {
    std::vector<QUuid> deleted;
    hud->onDeleteCapture = [&](QUuid id) { deleted.push_back(id); };
    capture(noise(800, 600, QImage::Format_ARGB32, 41));
    // Guards the point of the test: the click on trash has to come while the packing is pending.
    ASSERT_GT(hud->packingCount(), 0);
    hud->view()->button("trash")->click();
    ASSERT_TRUE(packed());
    EXPECT_EQ(hud->slideCount(), 0u);
    EXPECT_EQ(hud->packedPictureBytes(), 0u) << "the deleted slide's bytes are dropped";
    EXPECT_EQ(deleted, std::vector<QUuid>{ids[0]});

    // Pushed out by newer slides while packing, then the whole HUD gone.
    for (int i = 0; i < 8; ++i) capture(noise(300, 200, QImage::Format_ARGB32, quint32(50 + i)));
    // Eight captures went into an empty HUD, so the two oldest were pushed out.
    EXPECT_EQ(hud->slideCount(), 6u);
    hud.reset();
    // With no HUD alive, this lets the pool's jobs end, and the next line delivers whatever they
    // queued for the main thread.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    hud = make();
    capture(noise(10, 10, QImage::Format_ARGB32, 60));
    EXPECT_TRUE(packed()) << "packings of the old HUD end without touching it";
}
