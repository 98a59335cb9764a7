// The history folder and its index: order, the cap, tampered and damaged
// indexes, and several writers at once.

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>

#include <QColorSpace>
#include <QCoreApplication>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "GlimraCore/History/CaptureHistoryNames.hpp"
#include "GlimraCore/History/CaptureHistoryStore.hpp"
#include "GlimraCore/Model/GlimraError.hpp"
#include "Platform/JSON.hpp"
#include "VeskImageCore/ImagePixels.hpp"
#include "VeskKit/Foundation/VeskAppLogger.hpp"
#include "support/AddressSpaceLimit.hpp"
#include "support/TestEnvironment.hpp"

namespace {
namespace fs = std::filesystem;

constexpr const char* kRaceFolderVariable = "GLIMRA_HISTORY_RACE_FOLDER";
constexpr int kSavesPerWriter = 20;

QImage solidImage(int width, int height, QColor color = Qt::red) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(color);
    return image;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

ino_t inodeOf(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Moves a file's time back, as if it had been left there that long ago.
void age(const fs::path& path, std::chrono::seconds by) { fs::last_write_time(path, fs::last_write_time(path) - by); }

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

unsigned modeOf(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::vector<std::string> titles(const std::vector<CaptureHistoryEntry>& entries) {
    std::vector<std::string> result;
    for (const auto& entry : entries) result.push_back(entry.title());
    return result;
}

std::vector<std::string> fileNames(const std::vector<CaptureHistoryEntry>& entries) {
    std::vector<std::string> result;
    for (const auto& entry : entries) result.push_back(entry.fileName());
    return result;
}

class CaptureHistoryStoreTest : public testing::Test {
protected:
    testsupport::TempDir temp;
    fs::path folder = temp / "History";
};

TEST_F(CaptureHistoryStoreTest, KeepsCapturesNewestFirstInAPrettySortedIndex) {
    CaptureHistoryStore store(folder);
    EXPECT_TRUE(store.loadEntries().empty());
    EXPECT_FALSE(fs::exists(folder)) << "reading an empty history created files";

    const auto first = store.saveImage(solidImage(30, 20), "first");
    const auto second = store.saveImage(solidImage(30, 20), "second");
    EXPECT_NE(first.fileName(), second.fileName()) << "two captures in one second share a name";
    EXPECT_TRUE(fs::exists(folder / first.fileName()));
    EXPECT_EQ(first.width(), 30);
    EXPECT_EQ(first.height(), 20);
    EXPECT_EQ(first.fileSizeBytes(), static_cast<std::int64_t>(fs::file_size(folder / first.fileName())));
    EXPECT_EQ(first.fileName().rfind("Glimra-", 0), 0u);
    EXPECT_EQ(first.fileName().size(), std::string("Glimra-20260101-120000-ABCDEF.png").size());

    // A recording written where makeNewRecordingURL said is recorded in place;
    // one from elsewhere without an extension is copied in as .mp4.
    const fs::path recording = store.makeNewRecordingURL();
    EXPECT_EQ(recording.parent_path(), folder);
    EXPECT_EQ(recording.extension(), ".mp4");
    EXPECT_FALSE(fs::exists(recording));
    writeFile(recording, "mp4 bytes");
    const auto inPlace = store.saveVideo(recording, "in place", 2.5, QSizeF(1279.5, 720.4));
    EXPECT_EQ(inPlace.fileName(), recording.filename().string());
    EXPECT_EQ(inPlace.width(), 1280);
    EXPECT_EQ(inPlace.height(), 720);
    writeFile(temp / "outside", "other bytes");
    const auto copied = store.saveVideo(temp / "outside", "copied", 1.0, QSizeF(10, 10));
    EXPECT_EQ(fs::path(copied.fileName()).extension(), ".mp4");
    EXPECT_TRUE(fs::exists(temp / "outside"));
    EXPECT_EQ(readFile(folder / copied.fileName()), "other bytes");

    EXPECT_EQ(titles(store.loadEntries()), (std::vector<std::string>{"copied", "in place", "second", "first"}));
    const std::string index = readFile(store.metadataURL());
    const auto document = platform::json::parse(index);
    EXPECT_EQ(index, platform::json::write(document, platform::json::Style::pretty));
    EXPECT_FALSE(document[3].contains("durationSeconds")) << "an image entry carries a duration";
    EXPECT_EQ(document[1]["durationSeconds"], 2.5);
    EXPECT_EQ(document[1]["kind"], "video");
}

TEST_F(CaptureHistoryStoreTest, SavesWideGamutCapturesAsSrgbColours) {
    CaptureHistoryStore store(folder);
    QImage wide = solidImage(6, 4, QColor(200, 120, 60));
    wide.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const QColor expected = veskimage::toCanonical(wide).pixelColor(0, 0);
    ASSERT_GT(std::abs(expected.red() - 200) + std::abs(expected.blue() - 60), 8)
        << "the fixture needs a visible shift";

    const auto entry = store.saveImage(wide, "wide");
    const QImage saved(QString::fromStdString((folder / entry.fileName()).string()));
    ASSERT_FALSE(saved.isNull());
    const QColor pixel = saved.pixelColor(3, 2);
    EXPECT_NEAR(pixel.red(), expected.red(), 1);
    EXPECT_NEAR(pixel.green(), expected.green(), 1);
    EXPECT_NEAR(pixel.blue(), expected.blue(), 1);
}

TEST_F(CaptureHistoryStoreTest, TheEightyFirstCaptureDeletesTheOldestMedia) {
    CaptureHistoryStore store(folder);
    std::vector<CaptureHistoryEntry> saved;
    for (int i = 0; i < 81; ++i) saved.push_back(store.saveImage(solidImage(2, 2), std::to_string(i)));
    const auto entries = store.loadEntries();
    ASSERT_EQ(entries.size(), 80u);
    EXPECT_EQ(entries.front().title(), "80");
    EXPECT_EQ(entries.back().title(), "1");
    EXPECT_FALSE(fs::exists(folder / saved.front().fileName()));
    EXPECT_TRUE(fs::exists(folder / saved[1].fileName()));

    CaptureHistoryStore tiny(temp / "Tiny", 0);
    tiny.saveImage(solidImage(2, 2), "a");
    tiny.saveImage(solidImage(2, 2), "b");
    EXPECT_EQ(titles(tiny.loadEntries()), std::vector<std::string>{"b"});
}

TEST_F(CaptureHistoryStoreTest, DropsEntriesWhoseMediaVanishedAndRewritesOnlyThen) {
    CaptureHistoryStore store(folder);
    const auto kept = store.saveImage(solidImage(4, 4), "kept");
    const auto gone = store.saveImage(solidImage(4, 4), "gone");
    const ino_t before = inodeOf(store.metadataURL());
    store.loadEntries();
    EXPECT_EQ(inodeOf(store.metadataURL()), before) << "a read with nothing missing rewrote the index";

    fs::remove(folder / gone.fileName());
    EXPECT_EQ(titles(store.loadEntries()), std::vector<std::string>{"kept"});
    EXPECT_EQ(platform::json::parse(readFile(store.metadataURL())).size(), 1u);

    const ino_t afterDrop = inodeOf(store.metadataURL());
    store.deleteEntry(QUuid::createUuid());
    EXPECT_EQ(inodeOf(store.metadataURL()), afterDrop) << "deleting an unknown id rewrote the index";
    store.deleteEntry(kept.id());
    EXPECT_TRUE(store.loadEntries().empty());
    EXPECT_FALSE(fs::exists(folder / kept.fileName()));
}

TEST_F(CaptureHistoryStoreTest, TamperedNamesNeverReachOutsideTheFolder) {
    CaptureHistoryStore store(folder);
    const auto good = store.saveImage(solidImage(4, 4), "good");
    writeFile(temp / "victim", "keep me");
    const fs::path absoluteVictim = temp / "absolute-victim";
    writeFile(absoluteVictim, "keep me too");

    platform::JSON document = platform::json::parse(readFile(store.metadataURL()));
    const platform::JSON valid = document[0];
    auto forged = [&](const std::string& name) {
        platform::JSON entry = valid;
        entry["id"] = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
        entry["fileName"] = name;
        return entry;
    };
    platform::JSON undecodable = valid;
    undecodable.erase("width");
    document = platform::JSON::array(
        {forged("../victim"), forged(absoluteVictim.string()), forged("history.json"), undecodable, valid});
    writeFile(store.metadataURL(), platform::json::write(document, platform::json::Style::pretty));

    // The damaged rows are skipped, the good one survives them.
    const auto entries = store.loadEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].id(), good.id());

    // A tiny cap trims whatever follows the newest entry: nothing outside is hit.
    CaptureHistoryStore trimming(folder, 1);
    trimming.saveImage(solidImage(4, 4), "newest");
    writeFile(store.metadataURL(), platform::json::write(document, platform::json::Style::pretty));
    store.clearAll();
    EXPECT_EQ(readFile(temp / "victim"), "keep me");
    EXPECT_EQ(readFile(absoluteVictim), "keep me too");
    EXPECT_TRUE(fs::exists(store.metadataURL()));
    EXPECT_EQ(platform::json::parse(readFile(store.metadataURL())), platform::JSON::array());
    EXPECT_FALSE(fs::exists(folder / good.fileName()));

    const CaptureHistoryEntry handMade(QUuid::createUuid(), {}, "x", CaptureMediaKind::image, "../victim", 1, 1,
                                       std::nullopt, 1);
    EXPECT_FALSE(store.fileURL(handMade));
    EXPECT_THROW(store.exportEntry(handMade, temp / "copy"), GlimraError);
}

// A damaged index is kept aside and the entries come back from the media
// files: kind, size, dimensions and date from the name. Files of other names
// are neither listed nor touched.
TEST_F(CaptureHistoryStoreTest, ADamagedIndexIsKeptAsideAndRebuiltFromTheFiles) {
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    struct DamageCase {
        const char* name;
        std::function<void(const fs::path&)> damage;
    };
    const DamageCase cases[] = {
        {"truncated", [](const fs::path& index) { fs::resize_file(index, fs::file_size(index) / 2); }},
        {"garbage", [](const fs::path& index) { writeFile(index, "{not json"); }},
        {"an object", [](const fs::path& index) { writeFile(index, "{}"); }},
        {"deep", [&](const fs::path& index) { writeFile(index, deep); }},
        {"oversize", [](const fs::path& index) { fs::resize_file(index, 17u * 1024u * 1024u); }},
    };
    for (const auto& c : cases) {
        const fs::path caseFolder = temp / c.name;
        CaptureHistoryStore store(caseFolder);
        const auto wide = store.saveImage(solidImage(30, 20), "wide");
        const auto tall = store.saveImage(solidImage(12, 40), "tall");
        writeFile(temp / "clip.mp4", "a recording cut short");
        const auto video = store.saveVideo(temp / "clip.mp4", "video", 3.0, QSizeF(640, 480));
        writeFile(caseFolder / "notes.txt", "mine");
        writeFile(caseFolder / "VeskRec-Quick-1700000000.gif", "quick gif");
        c.damage(store.metadataURL());
        const auto damagedSize = fs::file_size(store.metadataURL());

        const auto entries = store.loadEntries();
        ASSERT_EQ(entries.size(), 3u) << c.name;
        EXPECT_EQ(fs::file_size(caseFolder / "history.json.corrupt"), damagedSize) << c.name;
        for (const auto& saved : {wide, tall, video}) {
            const auto found = std::find_if(entries.begin(), entries.end(),
                                            [&](const auto& e) { return e.fileName() == saved.fileName(); });
            ASSERT_NE(found, entries.end()) << c.name << ": " << saved.fileName() << " was not rebuilt";
            EXPECT_EQ(found->kind(), saved.kind()) << c.name;
            EXPECT_EQ(found->fileSizeBytes(), saved.fileSizeBytes()) << c.name;
            // The name holds the time to the second it was taken.
            EXPECT_LE(std::chrono::abs(found->createdAt() - saved.createdAt()), std::chrono::seconds(1)) << c.name;
            // An entry still whole in the damaged index is kept as it was;
            // the others are known by their files alone.
            const bool keptFromIndex = found->id() == saved.id();
            if (std::string(c.name) == "truncated" && saved.id() == video.id()) {
                EXPECT_TRUE(keptFromIndex) << "the newest entry was whole before the cut";
            }
            EXPECT_EQ(found->title(), keptFromIndex ? saved.title() : saved.fileName()) << c.name;
            if (saved.kind() == CaptureMediaKind::image) {
                EXPECT_EQ(found->width(), saved.width()) << c.name;
                EXPECT_EQ(found->height(), saved.height()) << c.name;
                EXPECT_EQ(found->durationSeconds(), std::nullopt) << c.name;
            } else if (keptFromIndex) {
                EXPECT_EQ(found->width(), 640) << c.name;
                EXPECT_EQ(found->durationSeconds(), 3.0) << c.name;
            } else {
                EXPECT_EQ(found->width(), 0) << c.name << ": an unreadable recording has no known size";
                EXPECT_TRUE(found->durationSeconds().has_value()) << c.name;
            }
        }
        for (std::size_t i = 1; i < entries.size(); ++i)
            EXPECT_GE(entries[i - 1].createdAt(), entries[i].createdAt()) << c.name << ": not newest first";
        // The rebuilt index is what the next reader sees.
        EXPECT_EQ(CaptureHistoryStore(caseFolder).loadEntries(), entries) << c.name;
        EXPECT_EQ(readFile(caseFolder / "notes.txt"), "mine") << c.name;
        EXPECT_EQ(readFile(caseFolder / "VeskRec-Quick-1700000000.gif"), "quick gif") << c.name;
    }

    // A second damage keeps the first copy.
    CaptureHistoryStore store(temp / "garbage");
    writeFile(store.metadataURL(), "second damage");
    EXPECT_EQ(store.loadEntries().size(), 3u);
    EXPECT_EQ(readFile(temp / "garbage" / "history.json.corrupt"), "{not json");
    EXPECT_EQ(readFile(temp / "garbage" / "history.json.corrupt.1"), "second damage");
}

// Millions of empty entries in an index of a few megabytes are refused before
// any is decoded: the load needs far less memory than decoding them would
// (over half a gigabyte), and the index is kept aside and rebuilt with what
// its first entries say.
TEST_F(CaptureHistoryStoreTest, AnIndexOfMillionsOfEntriesIsRefusedBeforeDecoding) {
    constexpr std::size_t kEmptyEntries = 5'000'000;
    constexpr std::size_t kHeadroomBytes = 256u * 1024u * 1024u;
    CaptureHistoryStore store(folder);
    const auto kept = store.saveImage(solidImage(8, 8), "kept");
    std::string index = readFile(store.metadataURL());
    ASSERT_EQ(index.back(), ']');
    index.pop_back();
    index.reserve(index.size() + 3 * kEmptyEntries);
    for (std::size_t i = 0; i < kEmptyEntries; ++i) index += ",{}";
    index += "]";
    writeFile(store.metadataURL(), index);

    EXPECT_EXIT(
        {
            testsupport::limitAddressSpaceGrowth(kHeadroomBytes);
            const auto entries = CaptureHistoryStore(folder).loadEntries();
            std::_Exit(entries.size() == 1 && entries[0].title() == "kept" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    const auto entries = store.loadEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].id(), kept.id());
    EXPECT_EQ(entries[0].title(), "kept");
    EXPECT_EQ(fs::file_size(folder / "history.json.corrupt"), index.size());
}

// An index deleted by hand, or holding an entry this version cannot read,
// while the media stay: every file stays listed, also after the next capture,
// and an index with a skipped entry is kept aside before it is replaced.
TEST_F(CaptureHistoryStoreTest, AMissingIndexOrAnEntryThatDoesNotDecodeForgetsNoCapture) {
    struct LossCase {
        const char* name;
        std::function<void(const fs::path&)> damage;
        bool keptAside;
    };
    const LossCase cases[] = {
        {"index missing", [](const fs::path& index) { fs::remove(index); }, false},
        {"one bad entry",
         [](const fs::path& index) {
             platform::JSON document = platform::json::parse(readFile(index));
             document[1]["kind"] = "hologram";
             writeFile(index, platform::json::write(document, platform::json::Style::pretty));
         },
         true},
    };
    for (const auto& c : cases) {
        const fs::path caseFolder = temp / c.name;
        CaptureHistoryStore store(caseFolder);
        const auto first = store.saveImage(solidImage(30, 20), "first");
        const auto second = store.saveImage(solidImage(12, 40), "second");
        writeFile(temp / "clip.mp4", "a recording");
        const auto third = store.saveVideo(temp / "clip.mp4", "third", 3.0, QSizeF(640, 480));
        c.damage(store.metadataURL());
        const std::string damaged = c.keptAside ? readFile(store.metadataURL()) : "";

        auto names = [](const std::vector<CaptureHistoryEntry>& entries) {
            std::set<std::string> result;
            for (const auto& entry : entries) result.insert(entry.fileName());
            return result;
        };
        const std::set<std::string> media{first.fileName(), second.fileName(), third.fileName()};
        EXPECT_EQ(names(store.loadEntries()), media) << c.name;
        EXPECT_EQ(fs::exists(caseFolder / "history.json.corrupt"), c.keptAside) << c.name;
        if (c.keptAside) {
            EXPECT_EQ(readFile(caseFolder / "history.json.corrupt"), damaged) << c.name;
            // The entries that still decode keep their titles; the other is known by its file.
            std::map<std::string, std::string> titleOf;
            for (const auto& entry : CaptureHistoryStore(caseFolder).loadEntries())
                titleOf[entry.fileName()] = entry.title();
            EXPECT_EQ(titleOf, (std::map<std::string, std::string>{{first.fileName(), "first"},
                                                                   {second.fileName(), second.fileName()},
                                                                   {third.fileName(), "third"}}))
                << c.name;
        }

        const auto fourth = store.saveImage(solidImage(4, 4), "fourth");
        std::set<std::string> all = media;
        all.insert(fourth.fileName());
        EXPECT_EQ(names(CaptureHistoryStore(caseFolder).loadEntries()), all) << c.name;
    }

    // A folder without media of the store's naming reads as empty and gets no index.
    const fs::path empty = temp / "empty";
    fs::create_directories(empty);
    writeFile(empty / "notes.txt", "mine");
    EXPECT_TRUE(CaptureHistoryStore(empty).loadEntries().empty());
    EXPECT_FALSE(fs::exists(empty / "history.json"));
}

// Listing unlisted media again never brings back what the cap pushed out or
// the user deleted, even when a file of that name turns up again (a removal
// that failed); a newer capture that was never listed comes back, and an
// index written before the cap's mark existed still loads.
TEST_F(CaptureHistoryStoreTest, ListsMissedCapturesButNothingTheCapOrTheUserRemoved) {
    CaptureHistoryStore store(folder, 2);
    const auto first = store.saveImage(solidImage(4, 4), "first");
    const auto second = store.saveImage(solidImage(4, 4), "second");
    const auto third = store.saveImage(solidImage(4, 4), "third");
    ASSERT_FALSE(fs::exists(folder / first.fileName()));
    fs::copy_file(folder / second.fileName(), folder / first.fileName());
    EXPECT_EQ(titles(store.loadEntries()), (std::vector<std::string>{"third", "second"}));

    store.deleteEntry(second.id());
    EXPECT_FALSE(fs::exists(folder / second.fileName()));
    EXPECT_EQ(titles(CaptureHistoryStore(folder, 2).loadEntries()), std::vector<std::string>{"third"})
        << "a capture the cap removed came back once there was room";

    // A screenshot published an hour from now by a save that was killed.
    const std::string missed =
        "Glimra-" + glimra::history::filenameTimestamp(std::chrono::system_clock::now() + std::chrono::hours(1)) +
        "-ABC123.png";
    ASSERT_TRUE(solidImage(7, 5).save(QString::fromStdString((folder / missed).string()), "PNG"));
    const auto entries = CaptureHistoryStore(folder, 2).loadEntries();
    EXPECT_EQ(titles(entries), (std::vector<std::string>{missed, "third"}));
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().width(), 7);

    // An index rebuilt over more files than the cap keeps the newest; the
    // others stay on disk and stay out after a deletion.
    fs::remove(folder / first.fileName());
    fs::remove(store.metadataURL());
    writeFile(folder / "Glimra-20240102-030405-ABCDEF.png", "old");
    EXPECT_EQ(fileNames(store.loadEntries()), (std::vector<std::string>{missed, third.fileName()}));
    store.deleteEntry(store.loadEntries().front().id());
    EXPECT_EQ(fileNames(store.loadEntries()), std::vector<std::string>{third.fileName()});

    // The index of an earlier version, without the mark, loads as it is.
    const auto rebuiltId = store.loadEntries().front().id();
    platform::JSON old = platform::JSON::array();
    for (const auto& element : platform::json::parse(readFile(store.metadataURL()))) {
        platform::JSON copy = element;
        copy.erase("trimmedThrough");
        old.push_back(copy);
    }
    writeFile(store.metadataURL(), platform::json::write(old, platform::json::Style::pretty));
    const auto fromOld = store.loadEntries();
    ASSERT_FALSE(fromOld.empty());
    EXPECT_EQ(fromOld.front().id(), rebuiltId);
    EXPECT_FALSE(fs::exists(folder / "history.json.corrupt"));
}

// The first capture on a fresh profile finds no index and only its own file:
// nothing was lost, so nothing is logged. A lost index still is.
TEST_F(CaptureHistoryStoreTest, TheFirstCaptureIsNoLostIndex) {
    auto& log = VeskAppLogger::shared("Glimra");
    const std::function<void(CaptureHistoryStore&)> firstCaptures[] = {
        [](CaptureHistoryStore& store) { store.saveImage(solidImage(4, 4), "screenshot"); },
        [](CaptureHistoryStore& store) {
            const fs::path recording = store.makeNewRecordingURL();
            writeFile(recording, "recorded in place");
            store.saveVideo(recording, "recording", 1.0, QSizeF(2, 2));
        },
        [&](CaptureHistoryStore& store) {
            writeFile(temp / "elsewhere.mp4", "recorded elsewhere");
            store.saveVideo(temp / "elsewhere.mp4", "copied", 1.0, QSizeF(2, 2));
        },
    };
    int index = 0;
    for (const auto& capture : firstCaptures) {
        log.clear();
        CaptureHistoryStore store(temp / ("fresh" + std::to_string(index)));
        capture(store);
        EXPECT_EQ(store.loadEntries().size(), 1u) << index;
        EXPECT_TRUE(log.recentEntries(10).empty()) << index << ": " << log.recentEntries(1).front().message;

        fs::remove(store.metadataURL());
        store.saveImage(solidImage(4, 4), "after a lost index");
        const auto logged = log.recentEntries(10);
        ASSERT_EQ(logged.size(), 1u) << index;
        EXPECT_NE(logged.front().message.find("was missing; rebuilt 1 entries"), std::string::npos) << index;
        EXPECT_EQ(store.loadEntries().size(), 2u) << index;
        ++index;
    }
}

// A save killed at each of its steps (a helper process that dies there), then
// load and clear: every complete entry stays, a screenshot published before
// the kill is listed, and nothing the dead save left survives once it is
// older than a minute. Younger leftovers may belong to a save still under
// way, so they stay until then.
TEST_F(CaptureHistoryStoreTest, AKillAtAnyStepOfASaveLosesNoEntryAndLeavesNothingBehind) {
    const fs::path helper = testsupport::TestEnvironment::binaryDir() / "tests" / "glimra-history-crash-helper";
    struct CrashCase {
        const char* step;
        std::size_t leftovers;
        bool published; // the screenshot has its name but no entry
    };
    const CrashCase cases[] = {
        {"media-written", 1, false},  // the screenshot's temporary file
        {"media-published", 2, true}, // that file and the screenshot under its name
        {"index-written", 2, true},   // the screenshot and the new index beside the old
        {"before-rename", 2, true},
    };
    const std::set<std::string> foreign{"Glimra-holiday.png", ".history.json.old-01", "notes.txt"};
    for (const auto& c : cases) {
        const fs::path caseFolder = temp / c.step;
        CaptureHistoryStore store(caseFolder);
        store.saveImage(solidImage(4, 4), "one");
        store.saveImage(solidImage(4, 4), "two");
        for (const auto& name : foreign) writeFile(caseFolder / name, "not the store's");
        const std::size_t before = namesIn(caseFolder).size();

        QProcess child;
        child.start(QString::fromStdString(helper.string()), {QString::fromStdString(caseFolder.string()), c.step});
        ASSERT_TRUE(child.waitForFinished(60000)) << c.step;
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << c.step << ": the save was not killed there";
        ASSERT_EQ(namesIn(caseFolder).size(), before + c.leftovers) << c.step;

        // The store of a restarted application.
        const auto entries = CaptureHistoryStore(caseFolder).loadEntries();
        std::vector<std::string> expectedTitles{"two", "one"};
        if (c.published) {
            ASSERT_FALSE(entries.empty()) << c.step;
            const auto& relisted = entries.front();
            EXPECT_TRUE(relisted.fileName().starts_with("Glimra-")) << c.step;
            EXPECT_EQ(relisted.title(), relisted.fileName()) << c.step;
            EXPECT_EQ(relisted.width(), 16) << c.step;
            EXPECT_EQ(relisted.height(), 9) << c.step;
            expectedTitles.insert(expectedTitles.begin(), relisted.fileName());
        }
        EXPECT_EQ(titles(entries), expectedTitles) << c.step;
        EXPECT_EQ(namesIn(caseFolder).size(), before + c.leftovers) << c.step << ": a fresh leftover was removed";

        for (const auto& name : namesIn(caseFolder)) age(caseFolder / name, std::chrono::seconds(120));
        EXPECT_EQ(titles(store.loadEntries()), expectedTitles) << c.step;
        for (const auto& name : namesIn(caseFolder))
            EXPECT_FALSE(name.front() == '.' && !foreign.count(name)) << c.step << ": " << name << " was left";

        store.clearAll();
        std::set<std::string> expected = foreign;
        expected.insert("history.json");
        EXPECT_EQ(namesIn(caseFolder), expected) << c.step;
        EXPECT_TRUE(store.loadEntries().empty()) << c.step;
    }

    // The same helper with no step completes its save.
    QProcess child;
    child.start(QString::fromStdString(helper.string()), {QString::fromStdString(folder.string())});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(titles(CaptureHistoryStore(folder).loadEntries()), std::vector<std::string>{"crashed"});
}

// A save that can't be stored is reported, and nothing of it stays listed or
// in the folder: a folder the saving user may not write, and a full disk when
// the picture or the index is written.
TEST_F(CaptureHistoryStoreTest, ASaveThatCannotBeStoredIsReportedAndLeavesNothing) {
    const fs::path helper = testsupport::TestEnvironment::binaryDir() / "tests" / "glimra-history-crash-helper";
    // The read-only case runs as another user, who must reach the folder.
    fs::permissions(temp.path(), fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
    for (const std::string step : {"read-only", "full-disk-media", "full-disk-index"}) {
        const fs::path caseFolder = temp / step;
        CaptureHistoryStore store(caseFolder);
        store.saveImage(solidImage(4, 4), "one");
        const auto before = namesIn(caseFolder);
        if (step == "read-only")
            fs::permissions(caseFolder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                            fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec);

        QProcess child;
        child.start(QString::fromStdString(helper.string()),
                    {QString::fromStdString(caseFolder.string()), QString::fromStdString(step)});
        ASSERT_TRUE(child.waitForFinished(60000)) << step;
        fs::permissions(caseFolder, fs::perms::owner_all, fs::perm_options::replace);
        ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << step;
        ASSERT_NE(child.exitCode(), 4) << step << ": the folder was not read-only for the helper";
        EXPECT_EQ(child.exitCode(), 3) << step << ": the failed save was not reported";
        EXPECT_EQ(namesIn(caseFolder), before) << step << ": the failed save left files";
        EXPECT_EQ(titles(store.loadEntries()), std::vector<std::string>{"one"}) << step;
    }
}

// An index cut short inside its last entry, then a save: every file is listed
// once, and the entries the index still held keep their titles and ids.
TEST_F(CaptureHistoryStoreTest, ASaveOverATruncatedIndexListsEachFileOnceWithTheTitlesItHad) {
    CaptureHistoryStore store(folder);
    const auto oldest = store.saveImage(solidImage(4, 4), "oldest");
    const auto middle = store.saveImage(solidImage(4, 4), "middle");
    const auto newest = store.saveImage(solidImage(4, 4), "newest");
    const std::string index = readFile(store.metadataURL());
    writeFile(store.metadataURL(), index.substr(0, index.rfind("\"title\"")));

    const auto added = store.saveImage(solidImage(4, 4), "added");
    const auto entries = store.loadEntries();
    std::map<std::string, CaptureHistoryEntry> byName;
    for (const auto& entry : entries) byName.emplace(entry.fileName(), entry);
    ASSERT_EQ(entries.size(), 4u) << "a file is listed twice or not at all";
    ASSERT_EQ(byName.size(), 4u) << "a file is listed twice";
    EXPECT_EQ(entries.front().id(), added.id());
    for (const auto& kept : {newest, middle}) {
        EXPECT_EQ(byName.at(kept.fileName()).title(), kept.title());
        EXPECT_EQ(byName.at(kept.fileName()).id(), kept.id());
    }
    // The cut entry is known by its file alone.
    EXPECT_EQ(byName.at(oldest.fileName()).title(), oldest.fileName());
    EXPECT_EQ(byName.at(oldest.fileName()).width(), 4);
}

// Leftovers of each kind. A load sweeps those of killed writes once they are
// older than a minute; "clear all" then leaves nothing of ours but the empty
// index (younger leftovers of writes may belong to another process's save
// under way and wait for their minute). Files of other names stay.
TEST_F(CaptureHistoryStoreTest, LoadsSweepOldLeftoversAndClearAllLeavesNothingOfOurs) {
    struct Litter {
        const char* name;
        bool sweptOnLoadWhenOld;
        bool clearedWhenFresh;
    };
    const Litter ours[] = {
        {".history.json.a1B2c3", true, false},
        {".Glimra-20240102-030405-ABCDEF.png.Zz09aB", true, false},
        {".VeskRec-Quick-1704067200.gif.A1B2C3.part.gif", true, false},
        {"Glimra-20240102-030405-ABCDEF.png", false, true}, // media no entry lists: listed again
        {"VeskRec-Quick-1704067200.gif", false, true},
        {"VeskRec-Quick-1704067200-2.gif", false, true},
        {"history.json.corrupt", false, true},
        {"history.json.corrupt.3", false, true},
        {"history.json.corrupt.12", false, true},
    };
    const std::set<std::string> foreign{"notes.txt",
                                        "Glimra-holiday.png",
                                        "history.json.bak",
                                        "VeskRec-Quick-notes.gif",
                                        ".notes.txt.ABCDEF.part.txt",
                                        "history.json.corrupt.old"};
    for (const bool old : {true, false}) {
        SCOPED_TRACE(old ? "old" : "fresh");
        const fs::path caseFolder = temp / (old ? "old" : "fresh");
        CaptureHistoryStore store(caseFolder);
        store.saveImage(solidImage(4, 4), "listed");
        for (const auto& litter : ours) writeFile(caseFolder / litter.name, "ours");
        for (const auto& name : foreign) writeFile(caseFolder / name, "not ours");
        if (old)
            for (const auto& name : namesIn(caseFolder)) age(caseFolder / name, std::chrono::seconds(120));

        EXPECT_EQ(titles(store.loadEntries()),
                  (std::vector<std::string>{"listed", "Glimra-20240102-030405-ABCDEF.png"}));
        for (const auto& litter : ours)
            EXPECT_EQ(fs::exists(caseFolder / litter.name), !(old && litter.sweptOnLoadWhenOld)) << litter.name;

        store.clearAll();
        std::set<std::string> expected = foreign;
        expected.insert("history.json");
        if (!old)
            for (const auto& litter : ours)
                if (!litter.clearedWhenFresh) expected.insert(litter.name);
        EXPECT_EQ(namesIn(caseFolder), expected);
        EXPECT_TRUE(store.loadEntries().empty());
    }
}

// "Clear all" removes media of the store's naming that no entry lists, but not
// the recording this store is writing, nor a fresh one of another process.
TEST_F(CaptureHistoryStoreTest, ClearAllRemovesUnlistedMediaButNotARecordingUnderWay) {
    CaptureHistoryStore store(folder);
    store.saveImage(solidImage(4, 4), "listed");
    const fs::path recording = store.makeNewRecordingURL();
    writeFile(recording, "being recorded");
    const fs::path orphan = folder / "Glimra-20240102-030405-ABCDEF.png";
    const fs::path fresh = folder / "VeskRec-20240102-030405-123456.mov";
    writeFile(orphan, "left by a crash");
    writeFile(fresh, "another process saving");
    for (const auto& path : {recording, orphan}) age(path, std::chrono::seconds(600));

    store.clearAll();
    EXPECT_FALSE(fs::exists(orphan));
    EXPECT_TRUE(fs::exists(recording)) << "the recording under way was deleted";
    EXPECT_TRUE(fs::exists(fresh)) << "a fresh file of another process was deleted";
    EXPECT_EQ(store.saveVideo(recording, "finished", 1.0, QSizeF(2, 2)).fileName(), recording.filename().string());
    EXPECT_EQ(titles(store.loadEntries()), std::vector<std::string>{"finished"});
}

TEST_F(CaptureHistoryStoreTest, KeepsTheFolderAndItsFilesPrivate) {
    CaptureHistoryStore store(temp / "data" / "History");
    const auto entry = store.saveImage(solidImage(4, 4), "x");
    EXPECT_EQ(modeOf(temp / "data"), 0700u);
    EXPECT_EQ(modeOf(store.baseDirectory()), 0700u);
    EXPECT_EQ(modeOf(store.metadataURL()), 0600u);
    EXPECT_EQ(modeOf(store.baseDirectory() / entry.fileName()), 0600u);
}

TEST_F(CaptureHistoryStoreTest, ExportsReplaceTheDestinationAndReportVanishedMedia) {
    CaptureHistoryStore store(folder);
    const auto entry = store.saveImage(solidImage(4, 4), "x");
    const fs::path destination = temp / "out" / "deep" / "shot.png";
    fs::create_directories(destination.parent_path());
    writeFile(destination, "old");
    store.exportEntry(entry, destination);
    EXPECT_EQ(readFile(destination), readFile(folder / entry.fileName()));

    fs::remove(folder / entry.fileName());
    try {
        store.exportEntry(entry, destination);
        FAIL() << "exported a capture whose file is gone";
    } catch (const GlimraError& error) {
        EXPECT_EQ(error.kind(), GlimraError::Kind::exportFailed);
        EXPECT_EQ(error.detail(), "Capture file no longer exists on disk.");
    }
}

// A file size limit stands in for a full disk: writes past it fail with EFBIG.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

TEST_F(CaptureHistoryStoreTest, CopiesCutShortByAFullDiskLeaveNoPartialFile) {
    CaptureHistoryStore store(folder);
    const std::string megabyte(1 << 20, 'v');
    writeFile(temp / "first.mp4", megabyte);
    const auto entry = store.saveVideo(temp / "first.mp4", "first", 1.0, QSizeF(10, 10));
    const fs::path out = temp / "out";
    fs::create_directories(out);
    writeFile(out / "clip.mp4", "old");
    writeFile(temp / "second.mp4", megabyte);
    const auto historyBefore = namesIn(folder);

    {
        FullDisk full(64 * 1024);
        EXPECT_THROW(store.exportEntry(entry, out / "clip.mp4"), fs::filesystem_error);
        EXPECT_THROW(store.saveVideo(temp / "second.mp4", "second", 1.0, QSizeF(10, 10)), fs::filesystem_error);
    }
    EXPECT_EQ(namesIn(out), std::set<std::string>{"clip.mp4"}) << "a part file was left beside the export";
    EXPECT_EQ(readFile(out / "clip.mp4"), "old");
    EXPECT_EQ(namesIn(folder), historyBefore) << "a partial recording was left in the history";
    EXPECT_EQ(titles(store.loadEntries()), std::vector<std::string>{"first"});
}

// The index can't be written (a full disk): the save is reported, its picture
// goes, and the capture the cap would have pushed out is still listed.
TEST_F(CaptureHistoryStoreTest, ASaveWhoseIndexCannotBeWrittenKeepsTheCaptureItWouldHaveTrimmed) {
    CaptureHistoryStore store(folder, 1);
    const auto first = store.saveImage(solidImage(4, 4), "first");
    const auto before = namesIn(folder);
    const auto pictureBytes = fs::file_size(folder / first.fileName());
    ASSERT_GT(fs::file_size(store.metadataURL()), pictureBytes + 64)
        << "the fixture needs an index larger than a picture";
    {
        FullDisk full(pictureBytes + 64);
        EXPECT_THROW(store.saveImage(solidImage(4, 4), "second"), std::exception);
    }
    EXPECT_EQ(namesIn(folder), before);
    EXPECT_EQ(titles(store.loadEntries()), std::vector<std::string>{"first"});
}

// Run on its own, it saves into a folder of its own; the race below starts this
// executable again with the folder to share.
TEST(CaptureHistoryWriter, SavesItsShareOfCaptures) {
    testsupport::TempDir own;
    const char* shared = std::getenv(kRaceFolderVariable);
    const fs::path folder = shared ? fs::path(shared) : own / "History";
    CaptureHistoryStore store(folder, 1000);
    for (int i = 0; i < kSavesPerWriter; ++i) store.saveImage(solidImage(3, 3), "process " + std::to_string(i));
    if (!shared) {
        EXPECT_EQ(store.loadEntries().size(), static_cast<std::size_t>(kSavesPerWriter));
    }
}

TEST_F(CaptureHistoryStoreTest, WritersInSeveralThreadsAndProcessesLoseNoEntry) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kRaceFolderVariable, QString::fromStdString(folder.string()));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CaptureHistoryWriter.*"});
    ASSERT_TRUE(child.waitForStarted());

    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([this, t] {
            CaptureHistoryStore store(folder, 1000);
            for (int i = 0; i < kSavesPerWriter; ++i)
                store.saveImage(solidImage(3, 3), "thread " + std::to_string(t) + " " + std::to_string(i));
        });
    }
    for (auto& thread : threads) thread.join();
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();

    const auto entries = CaptureHistoryStore(folder, 1000).loadEntries();
    EXPECT_EQ(entries.size(), static_cast<std::size_t>(3 * kSavesPerWriter));
    std::set<std::string> names;
    for (const auto& entry : entries) names.insert(entry.fileName());
    EXPECT_EQ(names.size(), entries.size());
}

} // namespace
