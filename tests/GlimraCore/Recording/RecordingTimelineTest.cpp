#include "GlimraCore/Recording/RecordingTimeline.hpp"

#include <gtest/gtest.h>

namespace {

constexpr int kRate = 100; // samples per second, so a sample is 10 ms

struct Piece {
    std::size_t skip, count;
    double at;
};

std::vector<Piece> pieces(const RecordingTimeline& timeline, double heard, std::size_t frames) {
    std::vector<Piece> out;
    for (const auto& p : timeline.placeAudio(heard, frames, kRate))
        out.push_back({p.skipFrames, p.frameCount, p.mediaTime});
    return out;
}

void expectPieces(const std::vector<Piece>& actual, const std::vector<Piece>& expected, const char* what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].skip, expected[i].skip) << what << " #" << i;
        EXPECT_EQ(actual[i].count, expected[i].count) << what << " #" << i;
        EXPECT_NEAR(actual[i].at, expected[i].at, 1e-9) << what << " #" << i;
    }
}

TEST(RecordingTimeline, CutsAPauseFromFramesAndAudio) {
    RecordingTimeline timeline;
    expectPieces(pieces(timeline, 9.0, 100), {}, "audio before any frame");
    EXPECT_EQ(timeline.placeFrame(10.0), 0.0);
    EXPECT_EQ(timeline.placeFrame(10.5), 0.5);
    expectPieces(pieces(timeline, 9.5, 100), {{50, 50, 0.0}}, "the part heard before the first frame is trimmed");

    timeline.pause(10.9);
    expectPieces(pieces(timeline, 10.8, 20), {{0, 10, 0.8}}, "up to where the pause was asked for");
    EXPECT_FALSE(timeline.placeFrame(11.0));
    EXPECT_FALSE(timeline.placeFrame(11.5));
    timeline.resume();
    expectPieces(pieces(timeline, 12.9, 20), {}, "after a resume, before the next frame: held off");
    EXPECT_NEAR(*timeline.placeFrame(13.0), 0.9, 1e-9); // follows on where the pause began
    EXPECT_NEAR(timeline.cutSeconds(), 2.1, 1e-9);

    // Late audio (a burst from the sound server) still lands by when it was heard.
    expectPieces(pieces(timeline, 10.8, 300), {{0, 10, 0.8}, {220, 80, 0.9}}, "across the cut");
    expectPieces(pieces(timeline, 11.2, 50), {}, "heard inside the cut");
    EXPECT_NEAR(*timeline.placeFrame(14.0), 1.9, 1e-9);
}

TEST(RecordingTimeline, PlacesNoAudioFromTheStopOn) {
    RecordingTimeline timeline;
    EXPECT_EQ(timeline.placeFrame(10.0), 0.0);
    timeline.end(11.0);
    expectPieces(pieces(timeline, 10.8, 40), {{0, 20, 0.8}}, "the part heard after the stop is cut");
    expectPieces(pieces(timeline, 11.2, 10), {}, "heard after the stop");
    timeline.end(12.0); // a later stop moves nothing
    expectPieces(pieces(timeline, 10.9, 20), {{0, 10, 0.9}}, "still cut at the first stop");
}

// Where the file ends: the stop on the file's clock, or where a pause still
// open at the stop was asked for.
TEST(RecordingTimeline, EndsAtTheStopOnTheFilesClock) {
    struct Case {
        const char* name;
        bool pauseOpenAtStop;
        double expected;
    };
    const Case cases[] = {{"stopped while running", false, 3.5}, {"stopped while paused", true, 3.0}};
    for (const Case& c : cases) {
        RecordingTimeline timeline;
        EXPECT_EQ(timeline.placeFrame(10.0), 0.0);
        timeline.pause(11.0);
        timeline.resume();
        timeline.placeFrame(12.0); // a second cut out
        EXPECT_FALSE(timeline.endTime()) << c.name << ": not stopped yet";
        if (c.pauseOpenAtStop) timeline.pause(14.0);
        timeline.end(14.5);
        ASSERT_TRUE(timeline.endTime()) << c.name;
        EXPECT_NEAR(*timeline.endTime(), c.expected, 1e-9) << c.name;
    }
    RecordingTimeline empty;
    empty.end(3.0);
    EXPECT_FALSE(empty.endTime()) << "no frame";
}

TEST(RecordingTimeline, CutsEvenAPauseWithoutFrames) {
    RecordingTimeline timeline;
    timeline.pause(1.0);
    EXPECT_FALSE(timeline.placeFrame(1.5)); // paused before the first frame: nothing to cut
    timeline.resume();
    EXPECT_EQ(timeline.placeFrame(3.0), 0.0);
    timeline.pause(3.1);
    timeline.resume(); // no frame came during it
    EXPECT_NEAR(*timeline.placeFrame(3.5), 0.1, 1e-9);
    EXPECT_NEAR(timeline.cutSeconds(), 0.4, 1e-9);
}

} // namespace
