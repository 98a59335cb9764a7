// The history folder and its index: order, the cap, tampered and damaged
// indexes, and several writers at once.

#include <cstdlib>
#include <fstream>
#include <set>
#include <thread>
#include <sys/stat.h>

#include <QColorSpace>
#include <QCoreApplication>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "GlimraCore/History/CaptureHistoryStore.hpp"
#include "GlimraCore/Model/GlimraError.hpp"
#include "Platform/Json.hpp"
#include "VeskImageCore/ImagePixels.hpp"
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

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

ino_t inodeOf(const fs::path& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::vector<std::string> titles(const std::vector<CaptureHistoryEntry>& entries) {
    std::vector<std::string> result;
    for (const auto& entry : entries) result.push_back(entry.title());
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

    platform::Json document = platform::json::parse(readFile(store.metadataURL()));
    const platform::Json valid = document[0];
    auto forged = [&](const std::string& name) {
        platform::Json entry = valid;
        entry["id"] = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
        entry["fileName"] = name;
        return entry;
    };
    platform::Json undecodable = valid;
    undecodable.erase("width");
    document = platform::Json::array({forged("../victim"), forged(absoluteVictim.string()), forged("history.json"),
                                      undecodable, valid});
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
    EXPECT_EQ(platform::json::parse(readFile(store.metadataURL())), platform::Json::array());
    EXPECT_FALSE(fs::exists(folder / good.fileName()));

    const CaptureHistoryEntry handMade(QUuid::createUuid(), {}, "x", CaptureMediaKind::image, "../victim", 1, 1,
                                       std::nullopt, 1);
    EXPECT_FALSE(store.fileURL(handMade));
    EXPECT_THROW(store.exportEntry(handMade, temp / "copy"), GlimraError);
}

TEST_F(CaptureHistoryStoreTest, AnUnreadableIndexIsKeptAsideBeforeItIsReplaced) {
    CaptureHistoryStore store(folder);
    fs::create_directories(folder);
    writeFile(store.metadataURL(), "{not json");
    EXPECT_TRUE(store.loadEntries().empty());
    EXPECT_EQ(readFile(store.metadataURL()), "{not json") << "a read replaced the damaged index";

    store.saveImage(solidImage(4, 4), "after");
    EXPECT_EQ(readFile(folder / "history.json.corrupt"), "{not json");
    EXPECT_EQ(titles(store.loadEntries()), std::vector<std::string>{"after"});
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
