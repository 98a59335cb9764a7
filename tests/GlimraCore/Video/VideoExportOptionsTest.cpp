/*
 * Checks the values an export is set up with and the part file it writes to. The option
 * constructors pull out-of-range arguments to a limit instead of refusing them. Part files are
 * tested in two steps: first how their names are formed, then on a real temporary folder, where a
 * part file is created, written, and committed over its target.
 */
#include <fstream>
#include <regex>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "GlimraCore/Video/AutoZoomVideoCompositor.hpp"
#include "GlimraCore/Video/VideoExportSupport.hpp"
#include "Platform/AtomicFile.hpp"
#include "support/TestEnvironment.hpp"

TEST(VideoExportOptions, ConstructorsClampWhatTheExportsNeed) {
    struct GIFCase {
        int fps;
        double speed;
        int expectedFps;
        double expectedSpeed;
    };
    // One row above both ranges, one below both and one inside, which passes unchanged: 4 to 24
    // frames per second and speed 0.5 to 2.5.
    const GIFCase gifCases[] = {{30, 3, 24, 2.5}, {2, 0.2, 4, 0.5}, {12, 1.5, 12, 1.5}};
    for (const auto& c : gifCases) {
        const GIFExportOptions o(c.fps, 10, -3, 0, -1, std::nullopt, c.speed, false, AnnotationColor::crimson, false);
        EXPECT_EQ(o.fps, c.expectedFps);
        EXPECT_EQ(o.playbackSpeed, c.expectedSpeed);
        EXPECT_EQ(o.maxWidth, 160);
        EXPECT_EQ(o.loopCount, 0);
        EXPECT_EQ(o.maxFrames, 1);
        EXPECT_EQ(o.trimStart, 0);
    }
    const VideoExportOptions mp4(100, 1000, true, VideoExportCodec::hevc, -2, 1.0, 9, true, AnnotationColor::amber,
                                 true);
    EXPECT_EQ(mp4.maxDimension, 160);
    EXPECT_EQ(mp4.bitRate, 500'000);
    EXPECT_EQ(mp4.trimStart, 0);
    EXPECT_EQ(mp4.trimEnd, 1.0);
    EXPECT_EQ(mp4.playbackSpeed, 2.5);

    // The fraction is held within 0 to 1, while the frame index is stored as given, even 7 beside
    // a 3.
    EXPECT_EQ(CompositorProgress(1.7, 5, 4).fractionCompleted, 1);
    EXPECT_EQ(CompositorProgress(-1, 0, 4).fractionCompleted, 0);
    EXPECT_EQ(CompositorProgress(0.5, 7, 3).frameIndex, 7);
}

TEST(VideoExportOptions, PartFilesAreHiddenBesideTheOutput) {
    const auto mp4 = AutoZoomVideoCompositor::temporaryPath("/videos/Demo.mp4", ".part.mp4");
    EXPECT_EQ(mp4.parent_path(), std::filesystem::path("/videos"));
    EXPECT_TRUE(std::regex_match(mp4.filename().string(), std::regex(R"(\.Demo\.mp4\.[0-9A-F]{6}\.part\.mp4)"))) << mp4;
    // Two calls for one output must differ, so that two exports to it do not write into the same
    // part file.
    EXPECT_NE(mp4, AutoZoomVideoCompositor::temporaryPath("/videos/Demo.mp4", ".part.mp4"));
}

TEST(VideoExportOptions, PartFilesReplaceOnlyRegularFilesAndFollowLinks) {
    namespace fs = std::filesystem;
    testsupport::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo.mp4").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.gif");
    for (const char* name : {"fifo.mp4", "folder.gif"})
        EXPECT_THROW(glimra::video::PartFile(dir / name, ".part"), platform::FileError) << name;
    EXPECT_TRUE(fs::is_fifo(dir / "fifo.mp4"));

    // The unnamed stream closes at the end of the statement, so the bytes are in the file before
    // the next line runs.
    std::ofstream(dir / "target.mp4") << "old";
    fs::create_symlink("target.mp4", dir / "link.mp4");
    {
        glimra::video::PartFile part(dir / "link.mp4", ".part.mp4");
        EXPECT_EQ(part.path().parent_path(), dir.path());
        // The stream has to be closed before commit(), or the target could receive a file whose
        // text is still in the buffer.
        std::ofstream(part.path()) << "new";
        part.commit();
    }
    // The commit replaced what the link points to, not the link itself.
    EXPECT_TRUE(fs::is_symlink(dir / "link.mp4"));
    std::ifstream in(dir / "target.mp4");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
    // A count of four also shows that neither the commit nor the two refused constructors left a
    // part file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 4); // fifo, folder, target, link
}
