/*
 * Checks the cache with still pictures: the sizes it makes, what it keeps and drops, how it treats
 * files it can't read, and its refusal of JPEGs with too many scans. Loading decodes a picture and
 * keeps the result under the file and the size asked for, while the cached lookup shows what is
 * held without decoding. A lookup also counts as a use, so the order of lookups decides which
 * entry is dropped next. The caches here have no disk folder, so a thumbnail comes either from
 * memory or from the file.
 */
#include <fstream>

#include <QImageWriter>
#include <QPainter>
#include <gtest/gtest.h>

#include "GlimraCore/History/CaptureThumbnailCache.hpp"
#include "Platform/JPEGScans.hpp"
#include "support/PictureFileFixtures.hpp"
#include "support/TestEnvironment.hpp"

namespace {

std::filesystem::path writeImage(const std::filesystem::path& file, QSize size, const char* format = "png",
                                 QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(20, 120, 220));
    // A red left half shows which way the picture was turned.
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    QImageWriter writer(QString::fromStdString(file.string()), format);
    // The pixels are written as they are and the turn is only recorded in the file, so a reader
    // that ignores the record shows the picture lying on its side.
    writer.setTransformation(turn);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return file;
}

QSize loadedSize(CaptureThumbnailCache& cache, const std::filesystem::path& file, int maxPixelSize) {
    const auto thumbnail = cache.loadThumbnail(file, CaptureMediaKind::image, maxPixelSize);
    // An empty QSize is −1 × −1, which equals no expected size, so a failed load shows up in the
    // same comparison as a wrong size.
    return thumbnail ? thumbnail->size() : QSize();
}

} // namespace

TEST(CaptureThumbnailCache, ImagesAreDownsampledAndCachedPerSize) {
    testsupport::TempDir dir;
    const auto wide = writeImage(dir / "wide.png", {800, 400});
    const auto small = writeImage(dir / "small.png", {100, 50});
    CaptureThumbnailCache cache;

    const struct {
        std::filesystem::path file;
        int maxPixelSize;
        QSize expected;
    } cases[] = {
        {wide, 440, {440, 220}},
        {wide, 32, {64, 32}},    // never below 64 on the longer side
        {small, 440, {100, 50}}, // never enlarged
    };
    for (const auto& c : cases) {
        // Checked before each load. For the wide picture at 32 it also shows that the entry
        // already held for 440 is not handed out for another size.
        EXPECT_FALSE(cache.cachedThumbnail(c.file, c.maxPixelSize)) << c.maxPixelSize;
        EXPECT_EQ(loadedSize(cache, c.file, c.maxPixelSize), c.expected) << c.file << " at " << c.maxPixelSize;
        const auto cached = cache.cachedThumbnail(c.file, c.maxPixelSize);
        ASSERT_TRUE(cached) << c.file << " at " << c.maxPixelSize;
        EXPECT_EQ(cached->size(), c.expected);
    }
    // The size asked for is the key, not the size made.
    EXPECT_FALSE(cache.cachedThumbnail(wide, 64));
    // A cached entry is served without reading the file again.
    std::filesystem::remove(wide);
    EXPECT_EQ(loadedSize(cache, wide, 440), QSize(440, 220));
}

TEST(CaptureThumbnailCache, OrientationRecordedInTheFileIsApplied) {
    testsupport::TempDir dir;
    const auto turned = writeImage(dir / "turned.jpg", {400, 200}, "jpeg", QImageIOHandler::TransformationRotate90);
    CaptureThumbnailCache cache;
    const auto thumbnail = cache.loadThumbnail(turned, CaptureMediaKind::image, 100);
    ASSERT_TRUE(thumbnail);
    // The turn makes 400 × 200 into 200 × 400, and fitting that into 100 gives 50 × 100.
    EXPECT_EQ(thumbnail->size(), QSize(50, 100));
    // Turned clockwise, the red left half is on top.
    EXPECT_GT(thumbnail->pixelColor(25, 10).red(), 200);
    // The other half has a red value of 20. The limit of 80 leaves room for JPEG losses and for
    // smoothing when scaling.
    EXPECT_LT(thumbnail->pixelColor(25, 90).red(), 80);
}

TEST(CaptureThumbnailCache, UnreadableFilesGiveNothingAndAreTriedAgain) {
    testsupport::TempDir dir;
    CaptureThumbnailCache cache;
    const auto file = dir / "capture.png";
    EXPECT_FALSE(cache.loadThumbnail(file, CaptureMediaKind::image, 440)) << "missing";
    EXPECT_FALSE(cache.loadThumbnail(dir.path(), CaptureMediaKind::image, 440)) << "a folder";
    std::ofstream(file) << "not a picture";
    EXPECT_FALSE(cache.loadThumbnail(file, CaptureMediaKind::image, 440)) << "garbage";
    EXPECT_FALSE(cache.loadThumbnail(file, CaptureMediaKind::video, 440)) << "garbage as video";
    // None of the failed loads may leave an entry behind.
    EXPECT_FALSE(cache.cachedThumbnail(file, 440));

    // The same cache now meets a real picture at the same path, so the earlier failures must not
    // stand in its way once the file has changed.
    writeImage(file, {200, 100});
    EXPECT_EQ(loadedSize(cache, file, 440), QSize(200, 100));
}

TEST(CaptureThumbnailCache, AJPEGOfTooManyScansGivesNoThumbnail) {
    testsupport::TempDir dir;
    const std::string ordinary = testsupport::progressiveJPEG({400, 300});
    // Named as the history names its captures.
    const auto many = dir / "Glimra-20240102-030405-ABCDEF.jpg";
    const auto fine = dir / "Glimra-20240102-030406-ABCDEF.jpg";
    // One scan over the limit, so the test would notice if the limit were raised even by one.
    std::ofstream(many, std::ios::binary) << testsupport::withScans(ordinary, platform::jpeg::kMaxScans + 1);
    std::ofstream(fine, std::ios::binary) << ordinary;
    CaptureThumbnailCache cache;
    EXPECT_FALSE(cache.loadThumbnail(many, CaptureMediaKind::image, 440));
    // The same JPEG without the added scans loads, scaled from 400 × 300 to half its size.
    EXPECT_EQ(loadedSize(cache, fine, 200), QSize(200, 150));
}

// A capture that wraps a JPEG of too many scans gives no thumbnail, and the
// failure is kept for that version of the file: the gallery's next visit
// does not read it again, and a changed file is read afresh.
TEST(CaptureThumbnailCache, AWrappedJPEGOfTooManyScansFailsOnceUntilTheFileChanges) {
    testsupport::TempDir dir;
    const QSize size(64, 48);
    const std::string many = testsupport::withScans(testsupport::progressiveJPEG(size), 600);
    // The last entry has DNG contents under a .tif name, so the refusal can't hang on the
    // extension alone.
    const std::pair<const char*, std::string> wrapped[] = {
        {"Glimra-20240102-030401-ABCDEF.tiff", testsupport::tiffWithJPEG(many, size)},
        {"Glimra-20240102-030402-ABCDEF.dng", testsupport::dngWithJPEG(many, size)},
        {"Glimra-20240102-030403-ABCDEF.tif", testsupport::dngWithJPEG(many, size)},
    };
    // One cache is used throughout, since the remembered failure lives in it and a new cache would
    // read the file afresh.
    CaptureThumbnailCache cache;
    for (const auto& [name, bytes] : wrapped) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        EXPECT_FALSE(cache.loadThumbnail(dir / name, CaptureMediaKind::image, 440)) << name;
    }
    // Named like a PNG capture.
    const auto file = dir / "Glimra-20240102-030405-ABCDEF.png";
    // An MNG under a PNG name: the name promises a format that the contents don't have.
    const std::string hostile = testsupport::mngWithJPEG(many, size);
    std::ofstream(file, std::ios::binary) << hostile;
    EXPECT_FALSE(cache.loadThumbnail(file, CaptureMediaKind::image, 440));

    // A readable picture of the same size and time in its place is not read:
    // the failure stands for that version.
    const auto modified = std::filesystem::last_write_time(file);
    const auto readable = dir / "readable.png";
    writeImage(readable, {120, 90});
    std::string bytes;
    {
        // The inner block closes the stream before the bytes are used.
        std::ifstream in(readable, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The next line must only add bytes. If the picture were the larger of the two, resizing would
    // cut off its end and it would fail for the wrong reason.
    ASSERT_LT(bytes.size(), hostile.size());
    bytes.resize(hostile.size(), '\0'); // bytes after the end are ignored
    // The unnamed stream is closed here, before the time is put back. Size and time then both
    // equal those of the refused file.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    std::filesystem::last_write_time(file, modified);
    EXPECT_FALSE(cache.loadThumbnail(file, CaptureMediaKind::image, 440));

    // Only the time changes, not a single byte. That the picture now loads proves it was readable
    // before and that the remembered failure alone held it back.
    std::filesystem::last_write_time(file, modified + std::chrono::seconds(1));
    EXPECT_EQ(loadedSize(cache, file, 440), QSize(120, 90));
}

TEST(CaptureThumbnailCache, AGammaTaggedPNGKeepsItsValues) {
    testsupport::TempDir dir;
    QImage stored(120, 80, QImage::Format_RGB32);
    stored.fill(QColor(30, 30, 30));
    // The rectangle covers x 10 to 59 and y 10 to 39. The checks below take one point inside it,
    // (30, 20), and one outside, (100, 60).
    QPainter(&stored).fillRect(10, 10, 50, 30, QColor(200, 90, 20));
    const auto file = dir / "tagged.png";
    std::ofstream(file, std::ios::binary) << testsupport::pngWithGamma(stored, 45455);
    CaptureThumbnailCache cache;
    const auto thumbnail = cache.loadThumbnail(file, CaptureMediaKind::image, 440);
    ASSERT_TRUE(thumbnail);
    // Exact colours can be expected because PNG is lossless and 120 × 80 is below 440, so nothing
    // is scaled. Any correction for the gamma tag would shift these values.
    EXPECT_EQ(thumbnail->pixelColor(100, 60), QColor(30, 30, 30));
    EXPECT_EQ(thumbnail->pixelColor(30, 20), QColor(200, 90, 20));
}

TEST(CaptureThumbnailCache, InvalidateDropsOnlyTheGallerySizes) {
    testsupport::TempDir dir;
    const auto file = writeImage(dir / "a.png", {1000, 500});
    const auto other = writeImage(dir / "b.png", {1000, 500});
    CaptureThumbnailCache cache;
    // 500 is the one size here that invalidation leaves alone. The second file, loaded at 440,
    // shows that the other sizes are dropped for the given file only.
    for (int size : {320, 440, 500, 640}) ASSERT_TRUE(cache.loadThumbnail(file, CaptureMediaKind::image, size));
    ASSERT_TRUE(cache.loadThumbnail(other, CaptureMediaKind::image, 440));

    cache.invalidate(file);
    for (int size : {320, 440, 640}) EXPECT_FALSE(cache.cachedThumbnail(file, size)) << size;
    EXPECT_TRUE(cache.cachedThumbnail(file, 500));
    EXPECT_TRUE(cache.cachedThumbnail(other, 440));

    // Clearing has no such exception: it takes the 500 entry and the other file's entry too.
    cache.clearAll();
    EXPECT_FALSE(cache.cachedThumbnail(file, 500));
    EXPECT_FALSE(cache.cachedThumbnail(other, 440));
}

TEST(CaptureThumbnailCache, HoldsAtMost120EntriesDroppingTheLeastRecentlyUsed) {
    testsupport::TempDir dir;
    // At 40 × 40 nothing is enlarged, so 120 thumbnails need about 768,000 bytes at four bytes a
    // pixel. The limit on pixels stays far away and only the count can force an entry out.
    const auto file = writeImage(dir / "tiny.png", {40, 40});
    CaptureThumbnailCache cache;
    // One file at many sizes: one entry per size.
    for (int size = 1000; size < 1120; ++size) ASSERT_TRUE(cache.loadThumbnail(file, CaptureMediaKind::image, size));
    // Sizes 1000 to 1119 are exactly 120 entries, and all must still be there. Looking them up in
    // rising order also leaves 1000 as the least recently used.
    for (int size = 1000; size < 1120; ++size) ASSERT_TRUE(cache.cachedThumbnail(file, size)) << size;

    ASSERT_TRUE(cache.cachedThumbnail(file, 1000)); // used again: now the newest
    // This is entry 121. The lookup just before moved 1000 to the front, so 1001 is now the oldest
    // and has to go.
    ASSERT_TRUE(cache.loadThumbnail(file, CaptureMediaKind::image, 1120));
    EXPECT_TRUE(cache.cachedThumbnail(file, 1000));
    EXPECT_FALSE(cache.cachedThumbnail(file, 1001));
    for (int size = 1002; size <= 1120; ++size) EXPECT_TRUE(cache.cachedThumbnail(file, size)) << size;
}

TEST(CaptureThumbnailCache, HoldsAtMost48MebibytesOfPixels) {
    testsupport::TempDir dir;
    const auto file = writeImage(dir / "large.png", {1800, 1800}); // 12.96 MB of pixels a thumbnail
    CaptureThumbnailCache cache;
    // Each size is at least the picture's own 1800, so every thumbnail has the full 1800 × 1800
    // pixels, yet each size asked for is an entry of its own. Three take 38.88 million bytes,
    // below the 50,331,648 of 48 MiB.
    for (int size : {1800, 1801, 1802}) ASSERT_TRUE(cache.loadThumbnail(file, CaptureMediaKind::image, size));
    // These lookups run in loading order, so 1800 is the least recently used when the fourth
    // arrives.
    for (int size : {1800, 1801, 1802}) EXPECT_TRUE(cache.cachedThumbnail(file, size)) << size;

    // A fourth would make 51.8 MB: the oldest goes.
    const auto fourth = cache.loadThumbnail(file, CaptureMediaKind::image, 1803);
    ASSERT_TRUE(fourth);
    // The new thumbnail is returned whole: making room costs an older entry, not the one just
    // asked for.
    EXPECT_EQ(fourth->size(), QSize(1800, 1800));
    EXPECT_FALSE(cache.cachedThumbnail(file, 1800));
    for (int size : {1801, 1802, 1803}) EXPECT_TRUE(cache.cachedThumbnail(file, size)) << size;
}
