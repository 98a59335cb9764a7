// Video through the media module, as the desktop application calls it: the
// module loads on the first call, values and the module's errors come back
// as the direct calls give them, and a missing module is the video error.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <QColor>
#include <QImage>

#include "ModuleClients/ModuleClientFixture.hpp"
#include "Platform/Media/AudioReader.hpp"
#include "Platform/Media/DecodedVideoFrame.hpp"
#include "Platform/Media/MP4Remuxer.hpp"
#include "Platform/Media/MP4Writer.hpp"
#include "Platform/Media/MediaError.hpp"
#include "Platform/Media/Modules/MediaModule.hpp"
#include "Platform/Media/VideoReader.hpp"
#include "Platform/SharedModule.hpp"
#include "support/MediaTools.hpp"
#include "support/TestEnvironment.hpp"

namespace fs = std::filesystem;
using namespace platform::media;

namespace {

bool mediaModuleMapped() { return moduleclients::moduleMapped(kMediaModuleFile); }

// A plain picture of 64 by 48, the same size that the writer below is opened with, so frames need
// no scaling.
QImage filled(QColor colour) {
    QImage image(64, 48, QImage::Format_RGBA8888_Premultiplied);
    image.fill(colour);
    return image;
}

// Loose: the encoder's colours are close, not exact.
bool near(QColor actual, QColor expected) {
    // Each channel may be off by at most 39: a red of 216 passes for 255, a red of 215 does not.
    return std::abs(actual.red() - expected.red()) < 40 && std::abs(actual.green() - expected.green()) < 40 &&
           std::abs(actual.blue() - expected.blue()) < 40;
}

} // namespace

// First in the file: no earlier test of this process has loaded the module.
TEST(MediaModuleClient, WritesRemuxesAndReadsThroughTheModuleLoadedOnFirstUse) {
    if (moduleclients::inChildWithoutModules()) GTEST_SKIP() << "the child runs the missing-module case only";
    // Holds only while no video call has been made in this process; a test placed above this one
    // that uses the module would break it.
    EXPECT_FALSE(mediaModuleMapped());
    testsupport::TempDir dir;
    constexpr int kFrames = 6;
    {
        MP4Writer writer(dir / "parts.mp4",
                         {.size = QSize(64, 48), .frameRate = 30, .audio = true, .fragmented = true});
        // Frames 0 to 2 are red and 3 to 5 blue, at i / 30 seconds. The change of colour lets the
        // reads further down tell which part of the clip they landed in.
        for (int i = 0; i < kFrames; ++i)
            EXPECT_TRUE(writer.writeVideoFrame(filled(i < 3 ? Qt::red : Qt::blue), i / 30.0));
        // The last accepted time was 5 / 30, so 0 goes backwards. The writer answers false and
        // does not throw, and the refused frame is left out of the count of 6 checked below.
        EXPECT_FALSE(writer.writeVideoFrame(filled(Qt::green), 0)) << "a time that does not move forward";
        // Two channels interleaved: 2 * 48000 / 5 = 19200 floats. The call takes the count per
        // channel, 19200 / 2 = 9600, which at 48000 a second lasts the 0.2 seconds expected below.
        const std::vector<float> tone(2 * 48000 / 5, 0.25f);
        writer.writeAudio(tone.data(), tone.size() / 2, 0.0);
        // Finishing comes before the counts are checked and before the remuxer opens the file.
        writer.finish();
        EXPECT_EQ(writer.videoFramesWritten(), kFrames);
        EXPECT_NEAR(writer.audioSecondsWritten(), 0.2, 0.05);
    }
    EXPECT_TRUE(mediaModuleMapped());

    const RemuxedMP4 remuxed = remuxToFaststartMP4(dir / "parts.mp4", dir / "plain.mp4");
    EXPECT_EQ(remuxed.videoFrames, kFrames);
    EXPECT_EQ(remuxed.videoSize, QSize(64, 48));

    VideoReader reader(dir / "plain.mp4");
    EXPECT_EQ(reader.info().size, QSize(64, 48));
    EXPECT_TRUE(reader.info().hasAudio);
    const auto first = reader.next();
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(near(first->image.pixelColor(32, 24), Qt::red));
    // Frame 4 is shown at 4 / 30, inside the blue half, so a seek that did nothing would give red
    // here and fail the colour checks.
    reader.seek(4 / 30.0);
    const auto decoded = reader.nextDecoded();
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->size(), QSize(64, 48));
    QImage half(32, 24, QImage::Format_RGBA8888_Premultiplied);
    half.fill(Qt::black);
    // Draws the whole frame into an image of half the size. The black fill makes sure that a blue
    // centre can come only from the drawing.
    decoded->drawScaled(QRect(0, 0, 64, 48), half, half.rect());
    EXPECT_TRUE(near(half.pixelColor(16, 12), Qt::blue));
    EXPECT_TRUE(near(decoded->toImage().pixelColor(0, 0), Qt::blue));
    int rest = 0;
    while (reader.next()) ++rest;
    // The seek and nextDecoded used up the clip as far as frame 4, so frame 5 is the one left.
    // This also shows that next and nextDecoded move through the same stream.
    EXPECT_EQ(rest, 1);

    AudioReader audio(dir / "plain.mp4");
    EXPECT_TRUE(audio.hasAudio());
    const auto chunk = audio.next();
    ASSERT_TRUE(chunk.has_value());
    EXPECT_GT(chunk->frameCount(), 0u);

    const DecodedVideoFrame still = DecodedVideoFrame::fromImage(filled(Qt::green), 1.5);
    EXPECT_EQ(still.size(), QSize(64, 48));
    EXPECT_EQ(still.timeSeconds(), 1.5);
    // An exact comparison is possible here because the picture never went through an encoder.
    EXPECT_EQ(still.toImage().pixelColor(5, 5), QColor(Qt::green));
}

TEST(MediaModuleClient, TheModulesErrorsArriveAsTheirOwnTypes) {
    if (moduleclients::inChildWithoutModules()) GTEST_SKIP() << "the child runs the missing-module case only";
    testsupport::TempDir dir;
    // A clip with sound and no picture: a readable media file, so the error must be the one for a
    // missing video stream and not a general one.
    ASSERT_TRUE(testsupport::makeClip(dir / "tone.m4a", {"-f", "lavfi", "-i", "sine=frequency=440", "-t", "0.3"}));
    EXPECT_THROW(VideoReader(dir / "tone.m4a"), NoVideoStreamError);
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the reader opens the file.
    std::ofstream(dir / "notes.mp4") << "not a video";
    EXPECT_THROW(VideoReader(dir / "notes.mp4"), MediaError);
    EXPECT_THROW(MP4Writer(dir / "odd.mp4", {.size = QSize(63, 47)}), MediaError);
    EXPECT_THROW(remuxToFaststartMP4(dir / "notes.mp4", dir / "out.mp4"), NothingToRemuxError);
    // A remux that fails leaves no output file behind.
    EXPECT_FALSE(fs::exists(dir / "out.mp4"));
}

// This executable, copied into a tree without lib/glimra, runs this test again
// as the child: every video call there fails with the feature's error, also
// the second time, and nothing else breaks.
TEST(MediaModuleClient, AMissingModuleIsTheVideoError) {
    if (moduleclients::inChildWithoutModules()) {
        const std::string expected = "Video is unavailable: the module " +
                                     platform::SharedModule::file(kMediaModuleFile).string() + " cannot be loaded (";
        // The second round shows that a failed load leaves no half-ready state: the same call must
        // give the same error again.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                VideoReader reader("/nonexistent.mp4");
                ADD_FAILURE() << "a reader without its module";
            } catch (const MediaError& error) {
                // The path names no file either, so the type of the error is not enough; the start
                // of the message must name the module as the cause.
                EXPECT_EQ(std::string(error.what()).rfind(expected, 0), 0u) << error.what();
            }
        }
        EXPECT_THROW(MP4Writer("/nonexistent/out.mp4", {.size = QSize(64, 48)}), MediaError);
        EXPECT_TRUE(DecodedVideoFrame().isNull());
        EXPECT_EQ(DecodedVideoFrame().size(), QSize()) << "an empty frame needs no module";
        return;
    }
    moduleclients::runWithoutModules("MediaModuleClient.AMissingModuleIsTheVideoError");
}
