#pragma once
// The media clock of a recording: where each grabbed frame and each stretch
// of audio lands in the file once paused stretches are cut out. Times in are
// monotonic seconds (a frame's grab time, an audio chunk's first sample);
// times out are seconds from the first written frame.
//
// A pause cuts from the moment it was asked for to the first frame grabbed
// after the resume, so picture and sound continue where they stopped, and the
// cut matches the paused time of the click log within a frame. Audio is
// placed by the time it was heard, not by when it arrives: a sound server
// that delivers late (in bursts) still lands in the right place, audio heard
// inside a cut is dropped, and audio heard after a pause was asked for is
// dropped when it arrives before the next frame has closed the cut. Audio
// heard from the stop on is not in the file, however it is stamped.
//
// Not thread-safe: the recording's writer thread owns it.

#include <cstddef>
#include <optional>
#include <vector>

class RecordingTimeline {
public:
    struct AudioPiece {
        std::size_t skipFrames = 0; // sample frames of the chunk before this piece
        std::size_t frameCount = 0;
        double mediaTime = 0;
    };

    void pause(double requestedAt);
    void resume();
    bool isPaused() const { return paused_; }
    // The recording stopped at `stopTime`: no audio heard from then on is placed.
    void end(double stopTime);
    // Where the recording ends in the file: at the stop, or where a pause
    // still open then was asked for. Nothing before the first frame or the end.
    std::optional<double> endTime() const;

    // The frame's time in the file, or nothing for a frame of a pause.
    std::optional<double> placeFrame(double grabTime);
    // The parts of a chunk of `frames` samples heard from `heardAt` on that
    // belong in the file, with their times there.
    std::vector<AudioPiece> placeAudio(double heardAt, std::size_t frames, int sampleRate) const;

    double cutSeconds() const;

private:
    struct Cut {
        double begin = 0;
        double end = 0;
    };
    double cutBefore(double time) const;

    bool paused_ = false;
    std::optional<double> firstFrame_;
    std::optional<double> pauseRequested_; // the open pause, until a frame closes it
    std::optional<double> end_;
    std::vector<Cut> cuts_;
};
