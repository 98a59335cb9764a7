// Fragmented MP4 writing and the remux that turns it (whole or cut off by a
// killed writer) into a plain file playable from its start.

#include "Platform/Media/MP4Remuxer.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "Platform/Media/MP4Writer.hpp"
#include "Platform/Media/VideoReader.hpp"
#include "support/MediaTools.hpp"
#include "support/TestEnvironment.hpp"

using namespace platform::media;

namespace {

constexpr double kFps = 30;
constexpr int kFrames = 90;
constexpr std::size_t kAudioChunk = 480; // 10 ms at 48 kHz

// Three seconds of changing frames and a stereo tone, as a recording writes them.
void writeClip(const std::filesystem::path& file, bool fragmented) {
    MP4WriterSettings settings;
    settings.size = QSize(320, 240);
    settings.frameRate = kFps;
    settings.audio = true;
    settings.preset = "superfast";
    settings.fragmented = fragmented;
    MP4Writer writer(file, settings);
    std::vector<float> tone(kAudioChunk * 2);
    std::size_t sample = 0;
    for (int i = 0; i < kFrames; ++i) {
        QImage frame(settings.size, QImage::Format_RGBA8888_Premultiplied);
        frame.fill(QColor::fromHsv(i * 4 % 360, 200, 220));
        writer.writeVideoFrame(frame, i / kFps);
        // 1/30 s of audio per frame: 1600 samples, in 10 ms chunks.
        while (double(sample) / 48000 < (i + 1) / kFps) {
            for (std::size_t s = 0; s < kAudioChunk; ++s)
                tone[2 * s] = tone[2 * s + 1] = 0.3f * std::sin(2 * M_PI * 440 * double(sample + s) / 48000);
            writer.writeAudio(tone.data(), kAudioChunk, double(sample) / 48000);
            sample += kAudioChunk;
        }
    }
    writer.finish();
}

// Video only, at the given frame times, in fragments as a recording writes them.
void writeFragments(const std::filesystem::path& file, const std::vector<double>& times) {
    MP4WriterSettings settings;
    settings.size = QSize(160, 120);
    settings.frameRate = kFps;
    settings.preset = "superfast";
    settings.fragmented = true;
    MP4Writer writer(file, settings);
    for (std::size_t i = 0; i < times.size(); ++i) {
        QImage frame(settings.size, QImage::Format_RGBA8888_Premultiplied);
        frame.fill(QColor::fromHsv(int(i) * 7 % 360, 200, 220));
        writer.writeVideoFrame(frame, times[i]);
    }
    writer.finish();
}

// How a recording's frames come: frame 0, `firstStep` later frame 1, then
// steps alternating between `step` and `otherStep`.
struct Cadence {
    const char* name;
    double firstStep;
    double step;
    double otherStep;
};

// Sixty frame times at `cadence`.
std::vector<double> framesAt(const Cadence& cadence) {
    std::vector<double> times{0, cadence.firstStep};
    while (times.size() < 60) times.push_back(times.back() + (times.size() % 2 ? cadence.step : cadence.otherStep));
    return times;
}

// The top-level boxes of an MP4 held in `bytes` (32-bit sizes).
struct Box {
    std::string type;
    std::size_t at = 0;
    std::size_t size = 0;
};

std::vector<Box> topLevelBoxes(const std::string& bytes) {
    std::vector<Box> boxes;
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
        std::size_t size = 0;
        for (int i = 0; i < 4; ++i) size = size << 8 | static_cast<unsigned char>(bytes[at + std::size_t(i)]);
        if (size < 8) break;
        boxes.push_back({bytes.substr(at + 4, 4), at, size});
        at += size;
    }
    return boxes;
}

// Where each video sample of `file` lies: offset and size in bytes.
std::vector<std::pair<std::size_t, std::size_t>> videoSamples(const std::filesystem::path& file) {
    const auto result = testsupport::runTool("ffprobe", {"-v", "error", "-select_streams", "v", "-show_entries",
                                                         "packet=pos,size", "-of", "csv=p=0", file.string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::pair<std::size_t, std::size_t>> samples;
    std::istringstream in(result.out);
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        // size,pos: ffprobe's own order of the fields
        const std::size_t comma = line.find(',');
        samples.emplace_back(std::stoul(line.substr(comma + 1)), std::stoul(line.substr(0, comma)));
    }
    return samples;
}

// The video frames a rescue of a file cut at `cut` bytes can keep: those
// written whole before the cut in a fragment whose index is whole too.
std::int64_t wholeFramesBefore(const std::vector<std::pair<std::size_t, std::size_t>>& samples,
                               const std::vector<Box>& boxes, std::size_t cut) {
    return std::count_if(samples.begin(), samples.end(), [&](const auto& sample) {
        const auto [pos, size] = sample;
        const auto index = std::find_if(boxes.rbegin(), boxes.rend(),
                                        [&](const Box& box) { return box.type == "moof" && box.at < pos; });
        return pos + size <= cut && index != boxes.rend() && index->at + index->size <= cut;
    });
}

// Frames at `times` written in fragments, the file cut at `first`,
// `first + step`… parts of `parts` of its length and, with `indexCuts`,
// inside the index of every third fragment, and each cut remuxed: `check` gets the remuxed file
// and what the remux reported. Every cut keeps every frame written whole
// before it in a whole fragment; a cut before the first fragment closed
// leaves nothing to remux and is passed over.
void forEachRemuxedCut(const std::vector<double>& times, int first, int parts, int step, bool indexCuts,
                       const std::function<void(const std::filesystem::path&, const RemuxedMP4&)>& check) {
    testsupport::TempDir dir;
    writeFragments(dir / "fragments.mp4", times);
    std::ifstream in(dir / "fragments.mp4", std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    const std::vector<Box> boxes = topLevelBoxes(bytes);
    const auto samples = videoSamples(dir / "fragments.mp4");
    std::vector<std::size_t> cuts;
    for (int part = first; part < parts; part += step)
        cuts.push_back(bytes.size() * std::size_t(part) / std::size_t(parts));
    // Inside an index: in its header, or amid the sample table.
    int indexes = 0;
    for (const Box& box : indexCuts ? boxes : std::vector<Box>{})
        if (box.type == "moof" && indexes++ % 3 == 1) cuts.push_back(box.at + (indexes % 2 ? 4 : box.size / 2));
    EXPECT_TRUE(!indexCuts || indexes >= 4) << "too few fragments to cut";
    for (const std::size_t size : cuts) {
        SCOPED_TRACE(size);
        std::ofstream(dir / "cut.mp4", std::ios::binary | std::ios::trunc) << bytes.substr(0, size);
        const std::int64_t whole = wholeFramesBefore(samples, boxes, size);
        RemuxedMP4 made;
        try {
            made = remuxToFaststartMP4(dir / "cut.mp4", dir / "made.mp4");
        } catch (const NothingToRemuxError& error) {
            EXPECT_EQ(whole, 0) << error.what();
            continue;
        }
        EXPECT_EQ(made.videoFrames, whole) << "frames lost at the cut";
        check(dir / "made.mp4", made);
    }
}

std::string probe(const std::filesystem::path& file, const std::string& stream, const std::string& entries) {
    const auto result = testsupport::runTool("ffprobe", {"-v", "error", "-select_streams", stream, "-show_entries",
                                                         entries, "-of", "csv=p=0", file.string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
}

std::size_t lines(const std::string& text) {
    std::istringstream in(text);
    std::size_t count = 0;
    for (std::string line; std::getline(in, line);) count += !line.empty();
    return count;
}

// The time of each video frame as ffmpeg decodes it, in the order it comes
// out, taken from the decoding time of the packet that brought it out (the
// presentation time for the frames left at the end): what players and
// ffmpeg go by when a file's presentation times look unreliable.
std::vector<std::int64_t> framesTimedByDecoding(const std::filesystem::path& file) {
    const auto result =
        testsupport::runTool("ffprobe", {"-v", "error", "-threads", "1", "-select_streams", "v", "-show_entries",
                                         "frame=pts,pkt_dts", "-of", "csv=p=0", file.string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::int64_t> times;
    std::istringstream in(result.out);
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        // pts,pkt_dts[,side data]
        std::istringstream fields(line);
        std::string pts, dts;
        std::getline(fields, pts, ',');
        std::getline(fields, dts, ',');
        const std::string time = dts.empty() || dts == "N/A" ? pts : dts;
        if (time.empty() || !std::isdigit(static_cast<unsigned char>(time.back()))) {
            ADD_FAILURE() << "a frame without a time: " << line;
            continue;
        }
        times.push_back(std::stoll(time));
    }
    return times;
}

bool plainLayout(const std::vector<std::string>& boxes) {
    const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
    const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
    return moov != boxes.end() && mdat != boxes.end() && moov < mdat &&
           std::find(boxes.begin(), boxes.end(), "moof") == boxes.end();
}

} // namespace

TEST(MP4Remuxer, AFragmentedFileBecomesThePlainFileItsWriterWouldHaveMade) {
    testsupport::TempDir dir;
    writeClip(dir / "plain.mp4", false);
    writeClip(dir / "fragments.mp4", true);
    const auto fragments = testsupport::mp4TopLevelBoxes(dir / "fragments.mp4");
    EXPECT_GE(std::count(fragments.begin(), fragments.end(), "moof"), 3) << "about one fragment a second";

    const RemuxedMP4 made = remuxToFaststartMP4(dir / "fragments.mp4", dir / "made.mp4");
    EXPECT_EQ(made.videoFrames, kFrames);
    EXPECT_EQ(made.videoSize, QSize(320, 240));
    EXPECT_NEAR(made.durationSeconds, (kFrames - 1) / kFps, 0.01);
    EXPECT_TRUE(plainLayout(testsupport::mp4TopLevelBoxes(dir / "made.mp4")))
        << testing::PrintToString(testsupport::mp4TopLevelBoxes(dir / "made.mp4"));
    EXPECT_EQ(testsupport::decodeErrors(dir / "made.mp4"), "");

    // Frame times, and where each track starts and ends (B-frame delay, AAC
    // priming, the last frame's length), as in the file written plainly.
    EXPECT_EQ(probe(dir / "made.mp4", "v", "packet=pts_time,duration_time"),
              probe(dir / "plain.mp4", "v", "packet=pts_time,duration_time"));
    EXPECT_EQ(probe(dir / "made.mp4", "v", "stream=start_time,duration"),
              probe(dir / "plain.mp4", "v", "stream=start_time,duration"));
    EXPECT_EQ(probe(dir / "made.mp4", "a", "stream=start_time"), probe(dir / "plain.mp4", "a", "stream=start_time"));
    EXPECT_NEAR(std::stod(probe(dir / "made.mp4", "a", "stream=duration")),
                std::stod(probe(dir / "plain.mp4", "a", "stream=duration")), 0.025);
}

TEST(MP4Remuxer, AFileCutOffAnywhereKeepsEveryWholeFrameBeforeTheCut) {
    testsupport::TempDir dir;
    writeClip(dir / "fragments.mp4", true);
    const auto whole = std::filesystem::file_size(dir / "fragments.mp4");
    std::ifstream in(dir / "fragments.mp4", std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});

    std::vector<std::int64_t> kept;
    for (const double fraction : {0.3, 0.5, 0.7, 0.9}) {
        SCOPED_TRACE(fraction);
        const auto cut = dir / "cut.mp4";
        std::ofstream(cut, std::ios::binary) << bytes.substr(0, std::size_t(double(whole) * fraction));
        const RemuxedMP4 made = remuxToFaststartMP4(cut, dir / "made.mp4");
        kept.push_back(made.videoFrames);
        EXPECT_GT(made.videoFrames, 0);
        EXPECT_EQ(lines(probe(dir / "made.mp4", "v", "packet=pts_time")), std::size_t(made.videoFrames));
        EXPECT_TRUE(plainLayout(testsupport::mp4TopLevelBoxes(dir / "made.mp4")));
        EXPECT_EQ(testsupport::decodeErrors(dir / "made.mp4"), "") << "a part-written sample was kept";
    }
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end())) << testing::PrintToString(kept);
    EXPECT_LT(kept.front(), kept.back());
    EXPECT_LT(kept.front(), kFrames);

    // Cut before the first fragment closed: nothing to make, nothing left.
    std::ofstream(dir / "header.mp4", std::ios::binary) << bytes.substr(0, 64);
    EXPECT_THROW(remuxToFaststartMP4(dir / "header.mp4", dir / "nothing.mp4"), NothingToRemuxError);
    EXPECT_FALSE(std::filesystem::exists(dir / "nothing.mp4"));

    // Fragments that can't be read are not nothing: the rescue fails, and
    // the file is not taken for an empty one (those are removed).
    std::string unreadable = bytes;
    unreadable.replace(unreadable.find("moov"), 4, "skip");
    std::ofstream(dir / "unreadable.mp4", std::ios::binary) << unreadable;
    try {
        remuxToFaststartMP4(dir / "unreadable.mp4", dir / "nothing.mp4");
        ADD_FAILURE() << "a file without its index was read";
    } catch (const NothingToRemuxError& error) {
        ADD_FAILURE() << "taken for an empty file: " << error.what();
    } catch (const MediaError&) {
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "nothing.mp4"));
}

// A busy machine grabs in uneven steps (a slow first grab, frames seconds
// apart); a writer killed anywhere in such a file leaves frames that are
// decoded before the frames shown ahead of them. Wherever the cut falls, the
// plain file shows every whole frame it kept, for as long as the length the
// rescue reports (which counts up to the start of the last frame shown).
TEST(MP4Remuxer, AFileCutOffAnywhereShowsEveryFrameItKeptForItsLength) {
    const Cadence cadences[] = {
        {"steady", 1 / kFps, 1 / kFps, 1 / kFps},
        {"slow first grab", 0.25, 1 / kFps, 1 / kFps},
        {"busy machine", 0.2, 0.12, 0.18},
    };
    for (const Cadence& cadence : cadences) {
        SCOPED_TRACE(cadence.name);
        const std::vector<double> times = framesAt(cadence);
        // Eleven cuts spread over the file: each costs two tool runs (the
        // cuts inside an index are in the test below).
        forEachRemuxedCut(times, 8, 40, 3, false, [&](const std::filesystem::path& made, const RemuxedMP4& remuxed) {
            platform::media::VideoReader reader(made);
            reader.setMaximumSize(QSize(32, 24));
            std::vector<double> shown;
            while (const auto frame = reader.next()) shown.push_back(frame->timeSeconds);
            ASSERT_EQ(std::int64_t(shown.size()), remuxed.videoFrames) << "a kept frame is never shown";
            for (const double at : shown)
                EXPECT_TRUE(std::any_of(times.begin(), times.end(),
                                        [&](double t) { return std::abs(t - (at - shown.front())) < 0.002; }))
                    << at << " is no frame's time";
            EXPECT_NEAR(shown.back() - shown.front(), remuxed.durationSeconds, 0.002);
            // The file lasts to the end of its last frame: at least the
            // reported length, and no longer than the widest gap between
            // frames beyond it.
            double widestGap = 0;
            for (std::size_t i = 1; i < shown.size(); ++i) widestGap = std::max(widestGap, shown[i] - shown[i - 1]);
            const double fileLength = std::stod(probe(made, "v", "stream=duration"));
            EXPECT_GE(fileLength, remuxed.durationSeconds - 0.002);
            EXPECT_LE(fileLength, remuxed.durationSeconds + widestGap + 0.002);
            EXPECT_EQ(testsupport::decodeErrors(made), "");
        });
    }
}

// Wherever a writer is killed, the decoder brings out every frame kept, in
// order, also when each is timed by the decoding time of the packet that
// brought it out: no packet is decoded later than the encoder said, so none
// passes a frame still waiting to be shown.
TEST(MP4Remuxer, AFileCutOffAnywhereBringsOutItsFramesInOrderOfDecoding) {
    const Cadence cadences[] = {
        {"steady", 1 / kFps, 1 / kFps, 1 / kFps},
        {"busy machine", 0.2, 0.12, 0.18},
        {"bunched grabs", 0.004, 0.09, 0.015},
    };
    for (const Cadence& cadence : cadences) {
        SCOPED_TRACE(cadence.name);
        forEachRemuxedCut(
            framesAt(cadence), 20, 100, 5, true, [](const std::filesystem::path& made, const RemuxedMP4& remuxed) {
                const auto timed = framesTimedByDecoding(made);
                EXPECT_EQ(std::int64_t(timed.size()), remuxed.videoFrames);
                EXPECT_TRUE(std::adjacent_find(timed.begin(), timed.end(), std::greater_equal<>()) == timed.end())
                    << "out of order: " << testing::PrintToString(timed);
            });
    }
}

namespace {

// Frames at `times` and, when asked, a stereo tone from 0 to `soundSeconds`,
// in fragments as a recording writes them (sound up to each frame first).
void writeRecording(const std::filesystem::path& file, const std::vector<double>& times, double soundSeconds) {
    MP4WriterSettings settings;
    settings.size = QSize(160, 120);
    settings.frameRate = kFps;
    settings.audio = soundSeconds > 0;
    settings.preset = "superfast";
    settings.fragmented = true;
    MP4Writer writer(file, settings);
    const std::vector<float> tone(kAudioChunk * 2, 0.3f);
    std::size_t sample = 0;
    const auto soundUntil = [&](double seconds) {
        for (; double(sample + kAudioChunk) / 48000 <= std::min(seconds, soundSeconds); sample += kAudioChunk)
            writer.writeAudio(tone.data(), kAudioChunk, double(sample) / 48000);
    };
    for (std::size_t i = 0; i < times.size(); ++i) {
        soundUntil(times[i]);
        QImage frame(settings.size, QImage::Format_RGBA8888_Premultiplied);
        frame.fill(QColor::fromHsv(int(i) * 7 % 360, 200, 220));
        writer.writeVideoFrame(frame, times[i]);
    }
    soundUntil(soundSeconds);
    writer.finish();
}

double seconds(const std::string& probed) { return probed.empty() ? 0 : std::stod(probed); }

} // namespace

// A recording on a busy machine: its frames come a third to half a second
// apart, and the stop falls before the last one's usual length is over. The
// file ends at the stop (both tracks), or where its last frame would end
// when that comes first; a file whose stop is not known (a rescued one)
// shows its last frame for the usual gap between frames.
TEST(MP4Remuxer, AFileEndsAtItsStopOrItsLastFramesEnd) {
    std::vector<double> busy;
    for (int i = 0; i < 10; ++i) busy.push_back(i / kFps);
    while (busy.size() < 24) busy.push_back(busy.back() + (busy.size() % 2 ? 0.3 : 0.5));
    const double lastBusy = busy.back();
    std::vector<double> steady;
    for (int i = 0; i < 45; ++i) steady.push_back(i / kFps);
    const double lastSteady = steady.back();

    struct Case {
        const char* name;
        const std::vector<double>& times;
        double soundSeconds; // 0: no sound track
        std::optional<double> stop;
        double expected; // the file's length
    };
    const Case cases[] = {
        {"uneven frames, stopped 0.1 s after the last", busy, 0, lastBusy + 0.1, lastBusy + 0.1},
        {"uneven frames and sound past the stop", busy, lastBusy + 0.4, lastBusy + 0.1, lastBusy + 0.1},
        {"uneven frames, no stop known", busy, 0, std::nullopt, lastBusy + 0.3},
        {"steady frames, stopped long after the last", steady, lastSteady + 1, lastSteady + 1, lastSteady + 1},
        {"steady frames, stopped right after the last", steady, 0, lastSteady + 0.01, lastSteady + 0.01},
        {"steady frames, video only, stopped long after", steady, 0, lastSteady + 1, lastSteady + 1 / kFps},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        writeRecording(dir / "work.mp4", c.times, c.soundSeconds);
        const RemuxedMP4 made = remuxToFaststartMP4(dir / "work.mp4", dir / "made.mp4", c.stop);
        EXPECT_EQ(made.videoFrames, std::int64_t(c.times.size()));
        EXPECT_NEAR(made.durationSeconds, c.times.back(), 0.002);
        // The file's length as players and our reader take it, and each track's.
        const double file = seconds(probe(dir / "made.mp4", "v", "format=duration"));
        EXPECT_NEAR(file, c.expected, 0.003);
        EXPECT_LE(seconds(probe(dir / "made.mp4", "v", "stream=duration")), c.expected + 0.003);
        if (c.soundSeconds > 0) {
            EXPECT_LE(seconds(probe(dir / "made.mp4", "a", "stream=duration")), c.expected + 0.003);
        }
        // Our reader takes the same length and still shows every frame.
        platform::media::VideoReader reader(dir / "made.mp4");
        EXPECT_NEAR(reader.info().durationSeconds, file, 0.001);
        reader.setMaximumSize(QSize(32, 24));
        std::size_t shown = 0;
        while (reader.next()) ++shown;
        EXPECT_EQ(shown, c.times.size());
        EXPECT_EQ(testsupport::decodeErrors(dir / "made.mp4"), "");
    }
}

// The decoder brings out a work file's frames in picture order, each with
// the time of the sample that held it: every frame must carry its own time
// across the fragments, so they come out in the order of their times and at
// the times written. Grabs a few milliseconds apart and then long gaps (a
// busy machine), with sound, as a recording writes them.
TEST(MP4Remuxer, AWorkFilesFramesKeepTheirTimesAcrossFragments) {
    const Cadence cadences[] = {
        {"steady", 1 / kFps, 1 / kFps, 1 / kFps},
        {"busy machine", 0.2, 0.12, 0.18},
        {"bunched grabs", 0.004, 0.09, 0.015},
        {"bursts and stalls", 0.003, 0.147, 0.013},
    };
    for (const Cadence& cadence : cadences) {
        SCOPED_TRACE(cadence.name);
        testsupport::TempDir dir;
        const std::vector<double> times = framesAt(cadence);
        writeRecording(dir / "work.mp4", times, times.back() + 0.5);
        std::vector<double> shown;
        std::istringstream in(probe(dir / "work.mp4", "v", "frame=pts_time"));
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) shown.push_back(std::stod(line));
        ASSERT_EQ(shown.size(), times.size());
        std::vector<std::size_t> moved;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const double written = std::round(times[i] * MP4Writer::kTimeScale) / MP4Writer::kTimeScale;
            if (std::abs(shown[i] - shown[0] - written) > 1e-4) moved.push_back(i);
        }
        EXPECT_TRUE(moved.empty()) << "frames off their times: " << testing::PrintToString(moved) << " in "
                                   << testing::PrintToString(shown);
    }
}
