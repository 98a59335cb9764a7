// Rescuing recordings a killed process left in the history folder, and
// leaving alone what is not such a recording or is still being recorded.

#include "GlimraCore/Recording/InterruptedRecordings.hpp"

#include <fstream>

#include <gtest/gtest.h>

#include "GlimraCore/Recording/RecordingWorkFile.hpp"
#include "Platform/Media/MP4Writer.hpp"
#include "support/MediaTools.hpp"
#include "support/TestEnvironment.hpp"

namespace fs = std::filesystem;

namespace {

constexpr double kFps = 30;

// The bytes a fragmented recording of three seconds had on disk when its
// process was killed, `fraction` of the way through its last write.
std::string killedRecording(const fs::path& scratch, double fraction) {
    platform::media::MP4WriterSettings settings;
    settings.size = QSize(320, 240);
    settings.frameRate = kFps;
    settings.preset = "superfast";
    // A fragmented file carries its index piece by piece, so a copy cut off at some byte can still
    // be read up to its last whole fragment.
    settings.fragmented = true;
    {
        platform::media::MP4Writer writer(scratch, settings);
        // 90 frames at 30 per second make the three seconds. The hue moves 4 degrees a frame, from
        // 0 to 356, so no two frames share a colour.
        for (int i = 0; i < 90; ++i) {
            QImage frame(settings.size, QImage::Format_RGBA8888_Premultiplied);
            frame.fill(QColor::fromHsv(i * 4 % 360, 200, 220));
            writer.writeVideoFrame(frame, i / kFps);
        }
        writer.finish();
    }
    // Read after the block above has destroyed the writer, so that the complete file is there to
    // be cut.
    std::ifstream in(scratch, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    return bytes.substr(0, std::size_t(double(bytes.size()) * fraction));
}

// Gives each test its own temporary folder with a history store on the History folder inside it.
// Scratch files go beside History, out of reach of the salvage.
class InterruptedRecordings : public ::testing::Test {
protected:
    fs::path history() const { return dir_ / "History"; }
    fs::path named(const std::string& name) const { return history() / name; }
    fs::path put(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the path is handed out.
        std::ofstream(named(name), std::ios::binary) << bytes;
        return named(name);
    }
    std::vector<CaptureHistoryEntry> salvage() {
        return glimra::recording::salvageInterruptedRecordings(store_, "Rescued");
    }

    void SetUp() override { fs::create_directories(history()); }

    // Declared before store_, which is built from its path; it is also destroyed after it, so the
    // folder outlives the store.
    testsupport::TempDir dir_;
    CaptureHistoryStore store_{dir_ / "History"};
};

} // namespace

TEST_F(InterruptedRecordings, AKilledRecordingIsFiledAsAPlainMP4WithItsLength) {
    const std::string finalName = "VeskRec-20240101-120000-ABCDEF.mp4";
    // The work file's name is the final one with a dot in front and ".recording" behind; the
    // salvage must strip both to get finalName back.
    const fs::path work = put("." + finalName + ".recording", killedRecording(dir_ / "scratch.mp4", 0.8));

    const auto rescued = salvage();
    ASSERT_EQ(rescued.size(), 1u);
    const CaptureHistoryEntry& entry = rescued[0];
    EXPECT_EQ(entry.kind(), CaptureMediaKind::video);
    EXPECT_EQ(entry.title(), "Rescued");
    EXPECT_EQ(entry.fileName(), finalName);
    EXPECT_EQ(entry.width(), 320);
    EXPECT_EQ(entry.height(), 240);
    ASSERT_TRUE(entry.durationSeconds());
    // The cut keeps 80% of the bytes, which is not exactly 80% of the time, and a fragment cut in
    // two may be lost, so the length is only bounded.
    EXPECT_GT(*entry.durationSeconds(), 1.0);
    EXPECT_LT(*entry.durationSeconds(), 3.0);
    EXPECT_EQ(entry.fileSizeBytes(), std::int64_t(fs::file_size(named(finalName))));
    const auto boxes = testsupport::mp4TopLevelBoxes(named(finalName));
    // A plain MP4 with its index ahead of the media data. Without a moov box the search gives
    // end(), and the comparison fails.
    EXPECT_LT(std::find(boxes.begin(), boxes.end(), "moov"), std::find(boxes.begin(), boxes.end(), "mdat"));
    EXPECT_EQ(testsupport::decodeErrors(named(finalName)), "");
    EXPECT_FALSE(fs::exists(work));

    ASSERT_EQ(store_.loadEntries().size(), 1u);
    EXPECT_TRUE(salvage().empty()) << "a second start finds nothing more";
}

TEST_F(InterruptedRecordings, LeavesLiveRecordingsOtherFilesAndFreshEmptyOnesAlone) {
    const std::string clip = killedRecording(dir_ / "scratch.mp4", 0.9);
    auto live = std::make_unique<RecordingWorkFile>(named("VeskRec-20240101-120000-AAAAAA.mp4"));
    std::ofstream(live->path(), std::ios::binary) << clip;
    // All three hold a readable recording, so their names alone must rule them out: the first
    // lacks the leading dot, the second has another base name, the third another suffix.
    const std::vector<fs::path> foreign = {
        put("VeskRec-20240101-120000-BBBBBB.mp4.recording", clip),
        put(".notes.mp4.recording", clip),
        put(".VeskRec-20240101-120000-BBBBBB.mp4.part", clip),
    };
    const fs::path fresh = put(".VeskRec-20240101-120000-CCCCCC.mp4.recording", "");
    const fs::path stale = put(".VeskRec-20240101-120000-DDDDDD.mp4.recording", "");
    // Both files are empty; age is what separates them. Backdated by two minutes this one counts
    // as abandoned, while the one just written may belong to a recording that has yet to write its
    // first bytes.
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::minutes(2));

    EXPECT_TRUE(salvage().empty());
    EXPECT_TRUE(fs::exists(live->path())) << "a recording still running was taken";
    for (const auto& file : foreign) EXPECT_EQ(fs::file_size(file), clip.size()) << file;
    EXPECT_TRUE(fs::exists(fresh)) << "a recording in its first moment was removed";
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(store_.loadEntries().empty());

    // Its process ends without finishing it.
    const fs::path work = live->path();
    // Destroying the object leaves the file in place but ends its claim on it. The bytes have not
    // changed since the first pass, so that claim was what held the salvage off.
    live.reset();
    const auto rescued = salvage();
    ASSERT_EQ(rescued.size(), 1u);
    EXPECT_EQ(rescued[0].fileName(), "VeskRec-20240101-120000-AAAAAA.mp4");
    EXPECT_FALSE(fs::exists(work));
}
