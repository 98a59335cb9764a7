// Thumbnails kept on disk, with real files under a temporary cache home.
#include <sys/stat.h>

#include <fstream>
#include <map>

#include <QCryptographicHash>
#include <QImageReader>
#include <gtest/gtest.h>

#include "GlimraCore/History/CaptureHistoryStore.hpp"
#include "GlimraCore/History/CaptureThumbnailCache.hpp"
#include "support/MediaTools.hpp"
#include "support/ScopedEnvironment.hpp"
#include "support/TestEnvironment.hpp"

namespace {

namespace fs = std::filesystem;

// The format is passed by name, so the file is a PNG whatever its extension. An existing file is
// overwritten, which the replacement test relies on. A failed save is reported with EXPECT,
// because ASSERT cannot be used in a function that returns a value.
std::filesystem::path writeImage(const fs::path& file, QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(QString::fromStdString(file.string()), "png"));
    return file;
}

// The test pictures are filled with one colour, so a single pixel well away from the edges speaks
// for the whole thumbnail.
QColor centreOf(const QImage& image) { return image.pixelColor(image.width() / 2, image.height() / 2); }

// Masks off the file type bits so that the result compares directly with octal modes such as 0600.
// When stat fails, the zeroed struct gives 0, which matches none of the expected modes.
int modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return static_cast<int>(info.st_mode & 0777);
}

// Same size and modification time, but bytes no decoder reads.
void spoilKeepingStamp(const fs::path& file) {
    // Both values have to be taken before the write, which truncates the file and moves its time.
    const auto size = fs::file_size(file);
    const auto modified = fs::last_write_time(file);
    // The unnamed stream is closed at the end of this statement. It must be, because a later flush
    // would move the time again after the next line has put it back.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(size, 'x');
    fs::last_write_time(file, modified);
}

// Members are built in the order they are declared, and that order matters: the temporary folder
// first, then the variable that points into it, then the root worked out from that variable. With
// root moved up, it would be resolved against the real cache home of whoever runs the tests.
class CaptureThumbnailCacheFolderTest : public ::testing::Test {
protected:
    testsupport::TempDir home;
    testsupport::ScopedEnvironment cacheHome{"XDG_CACHE_HOME", (home / "cache").c_str()};
    fs::path root = CaptureThumbnailCacheFolder::standardRoot();
    CaptureThumbnailCacheFolder folder{root};
};

} // namespace

TEST_F(CaptureThumbnailCacheFolderTest, FollowsTheDesktopsThumbnailLayout) {
    EXPECT_EQ(root, home / "cache" / "thumbnails");
    // The space in the name makes the percent-encoding visible in the URI, and so in the digest.
    const auto shot = writeImage(home / "my shot.png", {1600, 900}, Qt::red);
    CaptureThumbnailCache cache(root);
    ASSERT_TRUE(cache.loadThumbnail(shot, CaptureMediaKind::image, 440));

    // file:// URI of the absolute path, percent-encoded; MD5 in lower-case hex.
    const std::string uri = "file://" + (home / "my%20shot.png").string();
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(uri), QCryptographicHash::Md5).toHex();
    // A request for 440 pixels is served from the 512 tier, whose folder is x-large.
    const fs::path stored = root / "x-large" / (digest.toStdString() + ".png");
    ASSERT_TRUE(fs::exists(stored));
    EXPECT_EQ(modeOf(stored), 0600);
    EXPECT_EQ(modeOf(stored.parent_path()), 0700);
    // If the file could not be decoded, the image would be null and its texts empty, so the checks
    // below would fail too.
    const QImage png(QString::fromStdString(stored.string()), "png");
    EXPECT_EQ(png.text("Thumb::URI").toStdString(), uri);
    const auto stamp = CaptureThumbnailCacheFolder::stampOf(shot);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(png.text("Thumb::MTime").toLongLong(), stamp->modifiedSeconds);
    EXPECT_EQ(png.text("Thumb::Size").toULongLong(), fs::file_size(shot));
    EXPECT_EQ(png.size(), QSize(512, 288)); // the tier's size; memory holds the 440 asked for
    // 440 × 900 / 1600 is 247.5, which rounds up to 248.
    EXPECT_EQ(cache.cachedThumbnail(shot, 440)->size(), QSize(440, 248));
}

TEST_F(CaptureThumbnailCacheFolderTest, AStoredThumbnailIsReadBackWithoutDecodingTheFile) {
    const auto shot = writeImage(home / "a.png", {1200, 800}, Qt::red);
    // This cache is a temporary, so its memory is gone after the statement and only the file on
    // disk is left for the next cache.
    ASSERT_TRUE(CaptureThumbnailCache(root).loadThumbnail(shot, CaptureMediaKind::image, 440));

    // The stamp still matches, so the stored thumbnail counts as current. The picture itself can
    // no longer be decoded, so a result can only come from the disk.
    spoilKeepingStamp(shot);
    CaptureThumbnailCache nextRun(root);
    const auto thumbnail = nextRun.loadThumbnail(shot, CaptureMediaKind::image, 440);
    ASSERT_TRUE(thumbnail);
    // 440 × 800 / 1200 is 293.3, rounded to 293.
    EXPECT_EQ(thumbnail->size(), QSize(440, 293));
    EXPECT_EQ(centreOf(*thumbnail), QColor(Qt::red));
    // A cache without a disk folder has to decode, and can't.
    EXPECT_FALSE(CaptureThumbnailCache().loadThumbnail(shot, CaptureMediaKind::image, 440));
}

TEST_F(CaptureThumbnailCacheFolderTest, AReplacedFileGetsANewThumbnail) {
    const auto shot = writeImage(home / "a.png", {800, 600}, Qt::red);
    ASSERT_TRUE(CaptureThumbnailCache(root).loadThumbnail(shot, CaptureMediaKind::image, 440));
    // The path depends on the file's path and the tier, not on its contents, so it stays the same
    // through all the replacements below.
    const fs::path stored = folder.thumbnailPath(shot, 512);

    // Each shift starts from the time the case before left. With T as the first time, the file
    // goes to T + 30 s and then to T − 3570 s. The second case would be missed by a check that
    // only looks for a newer file: a different time has to be enough.
    const struct {
        const char* what;
        QSize size;
        QColor colour;
        std::chrono::seconds shift;
    } cases[] = {
        {"edited later", {800, 600}, Qt::blue, std::chrono::seconds(30)},
        // Same size on disk as the thumbnail's file may have, but a new time.
        {"replaced with an older copy", {640, 480}, Qt::green, std::chrono::seconds(-3600)},
    };
    for (const auto& c : cases) {
        // Read before the picture is written again, since writing sets the current time.
        const auto before = fs::last_write_time(shot);
        writeImage(shot, c.size, c.colour);
        fs::last_write_time(shot, before + c.shift);
        // A new cache for each case has nothing in memory, so the stored thumbnail has to be
        // judged against the changed file.
        const auto thumbnail = CaptureThumbnailCache(root).loadThumbnail(shot, CaptureMediaKind::image, 440);
        ASSERT_TRUE(thumbnail) << c.what;
        EXPECT_EQ(centreOf(*thumbnail), c.colour) << c.what;
        // Written again for the file as it is now.
        const QImage png(QString::fromStdString(stored.string()), "png");
        EXPECT_EQ(png.text("Thumb::MTime").toLongLong(), CaptureThumbnailCacheFolder::stampOf(shot)->modifiedSeconds)
            << c.what;
        EXPECT_EQ(centreOf(png), c.colour) << c.what;
    }
}

TEST_F(CaptureThumbnailCacheFolderTest, ACorruptStoredThumbnailIsIgnoredAndRewritten) {
    const auto shot = writeImage(home / "a.png", {800, 600}, Qt::red);
    ASSERT_TRUE(CaptureThumbnailCache(root).loadThumbnail(shot, CaptureMediaKind::image, 440));
    const fs::path stored = folder.thumbnailPath(shot, 512);

    // The first case leaves an empty file. The second starts with a valid PNG signature, so it
    // looks like a PNG by its first eight bytes and fails only on what follows.
    for (const std::string& bytes : {std::string(), std::string("\x89PNG\r\n\x1a\n garbage", 17)}) {
        std::ofstream(stored, std::ios::binary | std::ios::trunc) << bytes;
        const auto thumbnail = CaptureThumbnailCache(root).loadThumbnail(shot, CaptureMediaKind::image, 440);
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ(centreOf(*thumbnail), QColor(Qt::red));
        // Reading the size from the stored file shows that it was replaced, not just passed over:
        // 512 × 600 / 800 is 384.
        EXPECT_EQ(QImageReader(QString::fromStdString(stored.string())).size(), QSize(512, 384));
    }
}

TEST_F(CaptureThumbnailCacheFolderTest, OnlyAThumbnailThatDescribesTheFileCounts) {
    const auto shot = writeImage(home / "a.png", {800, 600}, Qt::red);
    const auto stamp = *CaptureThumbnailCacheFolder::stampOf(shot);
    // Puts a thumbnail in the place for the 512 tier by hand, with whatever texts a case needs,
    // and overwrites the one from the case before. No cache has run in this test, so the tier's
    // folder has to be created here.
    const auto store = [&](QSize size, std::map<QString, QString> texts) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::yellow);
        fs::create_directories(folder.thumbnailPath(shot, 512).parent_path());
        for (const auto& [key, value] : texts) image.setText(key, value);
        EXPECT_TRUE(image.save(QString::fromStdString(folder.thumbnailPath(shot, 512).string()), "png"));
    };
    const QString uri = QString::fromStdString(CaptureThumbnailCacheFolder::uriOf(shot));
    const QString mtime = QString::number(stamp.modifiedSeconds);
    const QString size = QString::number(stamp.sizeBytes);

    // The address and the time must both be there and match. The size may be missing, but a wrong
    // one rules the thumbnail out: "another size" adds a zero, making it ten times too large. A
    // video's thumbnail is refused with address and time alone, and accepted once the size and our
    // Software text are there as well. The picture must also fit its tier, so 1024 pixels are too
    // many for 512.
    const struct {
        const char* what;
        QSize pixels;
        std::map<QString, QString> texts;
        CaptureMediaKind kind;
        bool used;
    } cases[] = {
        {"another program's, without a size",
         {512, 384},
         {{"Thumb::URI", uri}, {"Thumb::MTime", mtime}},
         CaptureMediaKind::image,
         true},
        {"ours",
         {512, 384},
         {{"Thumb::URI", uri}, {"Thumb::MTime", mtime}, {"Thumb::Size", size}, {"Software", "Glimra"}},
         CaptureMediaKind::video,
         true},
        {"another program's video frame",
         {512, 384},
         {{"Thumb::URI", uri}, {"Thumb::MTime", mtime}},
         CaptureMediaKind::video,
         false},
        {"another file's",
         {512, 384},
         {{"Thumb::URI", uri + "x"}, {"Thumb::MTime", mtime}},
         CaptureMediaKind::image,
         false},
        {"no time", {512, 384}, {{"Thumb::URI", uri}}, CaptureMediaKind::image, false},
        {"another size",
         {512, 384},
         {{"Thumb::URI", uri}, {"Thumb::MTime", mtime}, {"Thumb::Size", size + "0"}},
         CaptureMediaKind::image,
         false},
        {"larger than its tier",
         {1024, 768},
         {{"Thumb::URI", uri}, {"Thumb::MTime", mtime}},
         CaptureMediaKind::image,
         false},
    };
    for (const auto& c : cases) {
        store(c.pixels, c.texts);
        // The folder is asked directly, so no cache in memory can hide a wrong answer.
        EXPECT_EQ(folder.read(shot, c.kind, 512, stamp).has_value(), c.used) << c.what;
    }
}

// The store tells of each removed file as the application wires it to the
// process-wide cache, which keeps its disk thumbnails under the cache home of
// the test environment.
TEST(CaptureThumbnailCacheFolder, DeletingAHistoryEntryRemovesItsThumbnails) {
    testsupport::TempDir home;
    CaptureHistoryStore history(home / "history");
    // The handler has to be set before the first deletion, as it is the link from the history to
    // the cache in this test.
    history.setMediaRemovedHandler(
        [](const std::filesystem::path& file) { CaptureThumbnailCache::shared().invalidate(file); });
    QImage picture(900, 500, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Both entries hold the same picture, so only their paths tell their thumbnails apart.
    const auto kept = history.saveImage(picture, "Kept");
    const auto gone = history.saveImage(picture, "Gone");
    const auto keptFile = *history.fileURL(kept);
    const auto goneFile = *history.fileURL(gone);
    CaptureThumbnailCache& shared = CaptureThumbnailCache::shared();
    const CaptureThumbnailCacheFolder sharedFolder(CaptureThumbnailCacheFolder::standardRoot());
    // Loading through the shared cache fills both its memory and its folder, and the deletion has
    // to clear both.
    ASSERT_TRUE(shared.loadThumbnail(keptFile, CaptureMediaKind::image, 440));
    ASSERT_TRUE(shared.loadThumbnail(goneFile, CaptureMediaKind::image, 440));
    ASSERT_TRUE(fs::exists(sharedFolder.thumbnailPath(goneFile, 512)));

    history.deleteEntry(gone.id());
    EXPECT_FALSE(fs::exists(sharedFolder.thumbnailPath(goneFile, 512)));
    EXPECT_FALSE(shared.cachedThumbnail(goneFile, 440));
    EXPECT_TRUE(fs::exists(sharedFolder.thumbnailPath(keptFile, 512)));

    // Clearing the whole history must report its files as well, or the kept entry's thumbnail
    // would stay behind.
    history.clearAll();
    EXPECT_FALSE(fs::exists(sharedFolder.thumbnailPath(keptFile, 512)));
}

TEST_F(CaptureThumbnailCacheFolderTest, ARecordingsFrameIsKeptToo) {
    const auto clip = home / "clip.mp4";
    ASSERT_TRUE(testsupport::makeClip(
        clip, {"-f", "lavfi", "-i", "color=c=blue:s=640x360:r=30:d=1", "-c:v", "libx264", "-pix_fmt", "yuv420p"}));
    ASSERT_TRUE(CaptureThumbnailCache(root).loadThumbnail(clip, CaptureMediaKind::video, 440));
    // From here on no frame can be taken from the clip, so the second load depends on the stored
    // one being accepted for a video.
    spoilKeepingStamp(clip);
    const auto thumbnail = CaptureThumbnailCache(root).loadThumbnail(clip, CaptureMediaKind::video, 440);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), QSize(440, 248));
    // Lossy video coding does not return the exact blue, so a lower bound is used.
    EXPECT_GT(centreOf(*thumbnail).blue(), 200);
}
