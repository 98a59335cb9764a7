/*
 * Gives video tests a view model wired to a player that records its calls, so a test can check
 * what playback asked for without decoding anything. The clips lie in one temporary folder held by
 * clips_, so their paths can be used only between the suite's set-up and tear-down. Loading a
 * video makes the view model call the player factory; studioWithPlayer() keeps each fake so made,
 * and player() returns the newest.
 */
#pragma once
// A studio whose player is a fake the test drives (or one the test makes),
// and short clips made with ffmpeg once per suite: a 2 s 320×240 one and a 1 s 160×120 one.

#include "../Capture/CaptureFixture.hpp"
#include "support/MediaTools.hpp"

namespace testsupport {

// Nothing moves by itself here: the position changes by seek(), by reach() or by direct
// assignment, and a set end time is recorded but does not stop anything.
class FakeVideoPlayer final : public VideoPlayerPort {
public:
    void setComposition(std::shared_ptr<const RealtimePlaybackComposition> composition) override {
        compositions.push_back(std::move(composition));
    }
    void play(double rate) override {
        playing = true;
        rates.push_back(rate);
    }
    void pause() override {
        playing = false;
        ++pauses;
    }
    void seek(double seconds, bool exact) override {
        position = seconds;
        seeks.emplace_back(seconds, exact);
    }
    double currentTime() const override { return position; }
    void setEndTime(std::optional<double> seconds) override { endTimes.push_back(seconds); }

    // The player reaching `seconds`, as its clock would report it.
    void reach(double seconds) {
        position = seconds;
        // The callback may be unset, and calling an empty std::function throws. Whether the fake
        // is playing is not looked at, so a test can also send a tick that arrives after a pause.
        if (onTime) onTime(seconds);
    }

    bool playing = false;
    int pauses = 0;
    double position = 0;
    std::vector<double> rates;
    std::vector<std::pair<double, bool>> seeks;
    std::vector<std::optional<double>> endTimes;
    std::vector<std::shared_ptr<const RealtimePlaybackComposition>> compositions;
};

class VideoFixture : public CaptureFixture {
protected:
    static void SetUpTestSuite() {
        clips_ = new TempDir();
        makeClip(clip(), {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=30", "-t", "2", "-pix_fmt", "yuv420p"});
        makeClip(smallClip(), {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=30", "-t", "1", "-pix_fmt", "yuv420p"});
    }
    static void TearDownTestSuite() {
        delete clips_;
        clips_ = nullptr;
    }
    static std::filesystem::path clip() { return *clips_ / "clip.mp4"; }
    static std::filesystem::path smallClip() { return *clips_ / "small.mp4"; }

    GlimraStudioViewModel& studioWithPlayer() {
        return studioWithPlayers([this](const std::filesystem::path&) {
            auto player = std::make_shared<FakeVideoPlayer>();
            players.push_back(player);
            return player;
        });
    }

    GlimraStudioViewModel& studioWithPlayers(VideoPlayerFactory factory) {
        const GlimraUIPorts ports = ui.ports(ui.scheduler.clock(), ui.scheduler, std::move(factory));
        // Replaces and destroys any earlier view model, so a reference from a former call is no
        // longer valid.
        viewModel = std::make_unique<GlimraStudioViewModel>(engines.services(), ports);
        settle();
        return *viewModel;
    }

    // Needs a video to have been loaded first, because back() on an empty list is undefined.
    FakeVideoPlayer& player() { return *players.back(); }

    std::vector<std::shared_ptr<FakeVideoPlayer>> players;

private:
    static inline TempDir* clips_ = nullptr;
};

} // namespace testsupport
