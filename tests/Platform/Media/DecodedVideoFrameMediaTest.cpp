/*
 * Holds frames drawn by DecodedVideoFrame against Qt's own crop and smooth scaling. Frames come
 * from the first picture of small clips generated in a temporary directory, or from a QImage with
 * known pixels; drawScaled puts a crop of them into a target rectangle, and the result is compared
 * with the same crop cut from toImage. Two scalers do not agree to the bit, so pictures are judged
 * by their mean channel difference, while writes outside the target are judged exactly. The last
 * test turns to the reader, which has to report a truncated file after a seek too.
 */
#include <algorithm>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Media/DecodedVideoFrame.hpp"
#include "Platform/Media/MediaError.hpp"
#include "Platform/Media/VideoReader.hpp"
#include "support/MediaTools.hpp"
#include "support/TestEnvironment.hpp"

using namespace platform::media;

namespace {

// Average distance per colour channel on the 0 to 255 scale, alpha left out. `b` is read at the
// coordinates of `a`, so it must be at least as large; empty images give 0/0, a NaN that fails
// every EXPECT_LT.
double meanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

// Crops and scales like drawScaled, through Qt.
QImage reference(const QImage& whole, QRect crop, QSize size) {
    // QImage::copy pads whatever lies outside the image with blank pixels, so callers pass a crop
    // that lies within `whole`.
    return whole.copy(crop)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

// Stretches the crop over an image as large as the frame. It does not snap the crop's origin, so
// frames with halved chroma are given even origins here. A failed ASSERT leaves this helper, not
// the test that called it.
void expectScalesLikeQt(const DecodedVideoFrame& frame, QRect crop) {
    const QImage whole = frame.toImage();
    ASSERT_EQ(whole.size(), frame.size());
    QImage out(frame.size(), QImage::Format_RGBA8888_Premultiplied);
    // Starting transparent lets the alpha check below notice a corner that was never drawn.
    out.fill(Qt::transparent);
    frame.drawScaled(crop, out, out.rect());
    EXPECT_LT(meanDifference(out, reference(whole, crop, out.size())), 6.0);
    EXPECT_EQ(qAlpha(out.pixel(0, 0)), 255);
}

// A tightly packed RGBA image over a buffer that ends in guard bytes, filled
// with a sentinel colour: shows every write outside a rectangle and past the end.
class GuardedImage {
public:
    static constexpr std::size_t kGuardBytes = 4096;
    static constexpr uchar kGuardByte = 0xA5;
    // Opaque, so the premultiplied format stores the colour unchanged and an exact comparison with
    // pixel() works.
    static constexpr QRgb kSentinel = 0xFF204060;

    // The image borrows the vector's memory and owns none, with a stride of exactly width * 4. A
    // write past the last row therefore lands in the guard bytes, and one past the end of a row
    // lands in the next row, where changedOutside can see it.
    explicit GuardedImage(QSize size)
        : bytes_(static_cast<std::size_t>(size.width()) * size.height() * 4 + kGuardBytes, kGuardByte),
          image_(bytes_.data(), size.width(), size.height(), size.width() * 4, QImage::Format_RGBA8888_Premultiplied) {
        image_.fill(QColor::fromRgba(kSentinel));
    }
    QImage& image() { return image_; }
    bool guardIntact() const {
        const std::size_t end = bytes_.size() - kGuardBytes;
        return std::all_of(bytes_.begin() + static_cast<std::ptrdiff_t>(end), bytes_.end(),
                           [](uchar b) { return b == kGuardByte; });
    }
    // Pixels outside `kept` that no longer hold the sentinel.
    int changedOutside(QRect kept) const {
        // Counts a pixel when it is outside `kept` and its colour changed; a stray write of the
        // sentinel colour itself goes unnoticed.
        int n = 0;
        for (int y = 0; y < image_.height(); ++y)
            for (int x = 0; x < image_.width(); ++x) n += !kept.contains(x, y) && image_.pixel(x, y) != kSentinel;
        return n;
    }

private:
    // Declared before image_ because members are built in that order and image_ points into this
    // buffer; the vector must not be resized afterwards.
    std::vector<uchar> bytes_;
    QImage image_;
};

} // namespace

TEST(DecodedVideoFrame, DrawsZoomedCropsOnlyIntoTheVisibleTarget) {
    // Odd and even sizes, 4:2:0 (planar and semi-planar), 4:4:4 and packed 4:2:2;
    // `snap` is the chroma grid the crop's origin snaps to.
    struct Source {
        const char* name;
        QSize size;
        const char* pixelFormat;
        const char* codec;
        QPoint snap;
    };
    const Source sources[] = {
        {"odd420.mkv", {101, 75}, "yuv420p", "ffv1", {2, 2}},
        {"nv12.nut", {96, 64}, "nv12", "rawvideo", {2, 2}},
        {"even444.mkv", {100, 76}, "yuv444p", "ffv1", {1, 1}},
        {"packed422.nut", {102, 76}, "yuyv422", "rawvideo", {2, 1}},
    };
    // Crops at odd and even origins and sizes, scaled up, kept, shrunk a little
    // and a lot, onto targets inside the destination and partly off it.
    struct Draw {
        QRect crop;
        QRect target;
    };
    // Smaller than some targets and larger than others, so the draws below meet every edge of the
    // destination.
    const QSize canvas(160, 120);
    const Draw draws[] = {
        {{0, 0, 40, 30}, {0, 0, 160, 120}},    // zoom 4, fills the destination
        {{1, 1, 37, 23}, {13, 7, 93, 59}},     // odd everything, scaled up
        {{2, 4, 40, 30}, {60, 50, 40, 30}},    // kept size, inside
        {{2, 4, 42, 30}, {118, 90, 42, 30}},   // kept size, against the bottom-right corner
        {{3, 5, 41, 29}, {119, 91, 41, 29}},   // the same at odd places
        {{0, 0, 90, 70}, {5, 9, 71, 55}},      // shrunk a little
        {{7, 3, 90, 66}, {101, 97, 21, 23}},   // shrunk a lot (lanczos path), odd target
        {{11, 9, 60, 40}, {-17, -9, 93, 61}},  // off the top-left
        {{20, 20, 51, 33}, {97, 79, 77, 51}},  // off the bottom-right
        {{40, 30, 61, 45}, {-3, 0, 165, 120}}, // wider than the destination on both sides
    };
    testsupport::TempDir dir;
    for (const Source& source : sources) {
        const std::string size = std::to_string(source.size.width()) + "x" + std::to_string(source.size.height());
        ASSERT_TRUE(
            testsupport::makeClip(dir / source.name, {"-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=10", "-t",
                                                      "0.2", "-c:v", source.codec, "-pix_fmt", source.pixelFormat}));
        // A new reader for each source; its first frame serves all the draws, which must leave the
        // frame itself unchanged.
        VideoReader reader(dir / source.name);
        const auto frame = reader.nextDecoded();
        ASSERT_TRUE(frame) << source.name;
        ASSERT_EQ(frame->size(), source.size);
        const QImage whole = frame->toImage();
        for (const Draw& d : draws) {
            SCOPED_TRACE(std::string(source.name) + " crop " + std::to_string(d.crop.x()) + "," +
                         std::to_string(d.crop.y()) + " onto " + std::to_string(d.target.x()) + "," +
                         std::to_string(d.target.y()) + " " + std::to_string(d.target.width()) + "x" +
                         std::to_string(d.target.height()));
            // A fresh canvas for each draw, so that the pixels of an earlier one cannot hide a
            // stray write.
            GuardedImage out(canvas);
            frame->drawScaled(d.crop, out.image(), d.target);
            const QRect visible = d.target.intersected(out.image().rect());
            EXPECT_TRUE(out.guardIntact()) << "written past the end of the destination";
            EXPECT_EQ(out.changedOutside(visible), 0) << "written outside the target";

            // Some crops reach past the smaller sources: {40, 30, 61, 45} fits 101x75 exactly, but
            // on 96x64 it is cut to 56x34.
            const QRect crop = d.crop.intersected(QRect(QPoint(0, 0), source.size));
            // Integer division rounds the origin down to the chroma grid. With a snap of 2, the
            // crop {1, 1, 37, 23} starts at 0,0.
            const QPoint snapped(crop.x() / source.snap.x() * source.snap.x(),
                                 crop.y() / source.snap.y() * source.snap.y());
            // Built from two corners, so the bottom-right pixel stays and the rectangle grows by
            // what the origin moved: {1, 1, 37, 23} becomes 38x24 at 0,0.
            const QRect shown(snapped, crop.bottomRight());
            // The whole target is scaled first and then cut, as scaling a cut crop would change
            // the ratio. For the target {-17, -9, 93, 61} the visible part is 76x52, found at 17,9
            // in the scaled picture.
            const QImage expected =
                reference(whole, shown, d.target.size()).copy(visible.translated(-d.target.topLeft()));
            const QImage drawn = out.image().copy(visible);
            EXPECT_LT(meanDifference(drawn, expected), 12.0) << "not the crop's pixels";
            // The sentinel is opaque as well, so the two corner checks look for edge pixels
            // written with too little alpha, not for pixels left undrawn.
            EXPECT_EQ(qAlpha(drawn.pixel(0, 0)), 255);
            EXPECT_EQ(qAlpha(drawn.pixel(drawn.width() - 1, drawn.height() - 1)), 255);
        }
    }
}

TEST(DecodedVideoFrame, CropsAndScalesStraightFromTheDecoderAndFromImages) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::makeClip(dir / "plain.mp4", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=10", "-t",
                                                          "0.5", "-c:v", "libx264", "-pix_fmt", "yuv420p"}));
    ASSERT_TRUE(testsupport::makeClip(
        dir / "rotated.mp4", {"-i", (dir / "plain.mp4").string(), "-c", "copy", "-metadata:s:v:0", "rotate=90"}));

    VideoReader plain(dir / "plain.mp4");
    // A second reader on the same file, since nextDecoded and next each move their reader on; both
    // then deliver the first frame.
    VideoReader converted(dir / "plain.mp4");
    const auto decoded = plain.nextDecoded();
    const auto image = converted.next();
    ASSERT_TRUE(decoded && image);
    EXPECT_EQ(decoded->size(), QSize(320, 240));
    EXPECT_DOUBLE_EQ(decoded->timeSeconds(), image->timeSeconds);
    EXPECT_LT(meanDifference(decoded->toImage(), image->image), 1.0);
    expectScalesLikeQt(*decoded, QRect(80, 60, 160, 120));
    // A frame made from an image has no chroma grid, so an odd origin must match the reference
    // without snapping.
    expectScalesLikeQt(DecodedVideoFrame::fromImage(image->image), QRect(81, 61, 100, 90));

    VideoReader rotated(dir / "rotated.mp4");
    const auto turned = rotated.nextDecoded();
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->size(), QSize(240, 320));
    // The crop is given in turned coordinates: its lower edge at 260 exists only in the 240x320
    // picture.
    expectScalesLikeQt(*turned, QRect(20, 100, 120, 160));
}

TEST(DecodedVideoFrame, CutsOffTheTargetOutsideTheDestination) {
    QImage source(40, 20, QImage::Format_RGBA8888_Premultiplied);
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 20; ++y) source.setPixel(x, y, qRgb(x * 6, 0, 0));
    const auto frame = DecodedVideoFrame::fromImage(source);
    QImage whole(40, 20, QImage::Format_RGBA8888_Premultiplied);
    frame.drawScaled(frame.size() == QSize(40, 20) ? QRect(0, 0, 40, 20) : QRect(), whole, whole.rect());
    QImage cut(30, 20, QImage::Format_RGBA8888_Premultiplied);
    // Blue appears nowhere in the source, so a column left undrawn cannot match.
    cut.fill(Qt::blue);
    // The target starts 10 pixels left of the image, so column 0 shows source column 10, with red
    // 60. Nothing is scaled, hence the exact comparison with the uncut drawing.
    frame.drawScaled(QRect(0, 0, 40, 20), cut, QRect(-10, 0, 40, 20));
    for (int x = 0; x < 30; ++x) EXPECT_EQ(cut.pixel(x, 5), whole.pixel(x + 10, 5)) << x;
}

TEST(VideoReader, ADamagedFileFailsAlsoAfterASeek) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::makeClip(dir / "whole.mp4",
                                      {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=30", "-t", "2", "-c:v",
                                       "libx264", "-pix_fmt", "yuv420p", "-movflags", "+faststart"}));
    // Keeps the first 60 percent of the file. Because faststart put the index in front, the cut
    // file still opens and still lists the frames whose data is gone.
    std::ifstream in(dir / "whole.mp4", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(dir / "cut.mp4", std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size() * 6 / 10));
    VideoReader whole(dir / "whole.mp4");
    whole.seek(0.5);
    int frames = 0;
    while (whole.nextDecoded()) ++frames;
    // 2 s at 30 fps are 60 frames; the seek to 0.5 s skips 15 of them. This shows that seeking
    // works on the intact file before the cut one is tried.
    EXPECT_EQ(frames, 45);
    EXPECT_THROW(
        {
            VideoReader reader(dir / "cut.mp4");
            reader.seek(0.5);
            while (reader.nextDecoded()) {
            }
        },
        MediaError);
}
