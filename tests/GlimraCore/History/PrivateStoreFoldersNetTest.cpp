// The stores that keep private data share folders: the model catalog and the
// account file both live in the suite folder, the history in the product's.
// Whichever store writes first, every folder they make is 0700 and every file
// 0600, also where another store made the folder before.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <QImage>

#include <gtest/gtest.h>

#include "GlimraCore/History/CaptureHistoryStore.hpp"
#include "VeskKit/AI/VeskAIModelCatalogFixture.hpp"
#include "VeskKit/AI/VeskAIModelRegistry.hpp"
#include "VeskKit/Credits/VeskAccountTokenFile.hpp"
#include "support/LoopbackHTTPServer.hpp"
#include "support/ScopedEnvironment.hpp"
#include "support/TestEnvironment.hpp"

namespace fs = std::filesystem;

namespace {

// Reads the mode with lstat, so a symbolic link would report its own mode and not its target's.
// The mask 07777 keeps the setuid, setgid and sticky bits, so 02700 doesn't pass for 0700. A
// failed call gives 0, which matches neither wanted mode, so openEntries lists such an entry
// instead of skipping it.
mode_t permissionsOf(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Every folder and file below `root`, with what is wrong about its mode.
std::vector<std::string> openEntries(const fs::path& root) {
    std::vector<std::string> found;
    // The iterator visits what lies below root but not root itself, so the mode of the data folder
    // is not judged here.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const mode_t mode = permissionsOf(entry.path());
        const mode_t wanted = entry.is_directory() ? 0700 : 0600;
        // The mode is printed in decimal: 0755 appears as 493 and 0644 as 420 in a failure
        // message.
        if (mode != wanted) found.push_back(fs::relative(entry.path(), root).string() + " " + std::to_string(mode));
    }
    return found;
}

// The three steps share one signature so that a test can keep them in a table of member pointers.
// Only storeToken uses the path; the other two find their folders without it, so XDG_DATA_HOME
// must already point at the same folder when they run.
class PrivateStoreFolders : public ::testing::Test {
public:
    void catalogSync(const fs::path&) {
        // The reply has to be queued before the registry asks for the catalog, and each call
        // queues its own.
        server_.enqueue(testsupport::ScriptedReply::json(
            200, testsupport::catalogDocumentJSON({testsupport::catalogModelJSON("m1")}).dump()));
        VeskAIModelRegistry registry(std::nullopt, server_.base() + "/models.json");
        EXPECT_TRUE(registry.syncIfNeeded(true).updated);
    }
    void storeToken(const fs::path& data) {
        EXPECT_TRUE(VeskAccountTokenFile(data / "Tavrel" / "account.json", true).store("account-token g", "secret"));
    }
    void saveCaptures(const fs::path&) {
        CaptureHistoryStore history;
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::red);
        history.saveImage(image, "Shot");
        // A recording the encoder wrote in the folder, and one copied in.
        const fs::path recording = history.makeNewRecordingURL();
        std::ofstream(recording) << "mp4";
        // The mode is opened on purpose, whatever the umask gave, so the check passes only if
        // saving the video tightens the file. A failed ASSERT here leaves saveCaptures only; the
        // calling test goes on.
        ASSERT_EQ(::chmod(recording.c_str(), 0644), 0);
        history.saveVideo(recording, "Rec", 1.0, QSizeF(4, 4));
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before saveVideo reads them. The source lies outside the data folder, so openEntries
        // sees only what the store made of it.
        std::ofstream(outside_ / "clip.mov") << "mov";
        history.saveVideo(outside_ / "clip.mov", "Copied", 1.0, QSizeF(4, 4));
    }

protected:
    testsupport::LoopbackHTTPServer server_;
    testsupport::TempDir outside_;
    testsupport::ScopedEnvironment noCatalogURL_{"TAVREL_AI_MODELS_URL", nullptr};
};

} // namespace

TEST_F(PrivateStoreFolders, EveryOrderOfFirstWritesLeavesFoldersAndFilesPrivate) {
    using Step = void (PrivateStoreFolders::*)(const fs::path&);
    struct Order {
        const char* name;
        std::vector<Step> steps;
    };
    const Step catalog = &PrivateStoreFolders::catalogSync;
    const Step token = &PrivateStoreFolders::storeToken;
    const Step history = &PrivateStoreFolders::saveCaptures;
    // Each step comes first once, so each store has to create the missing folders itself in one of
    // the orders.
    const Order orders[] = {
        {"catalog first", {catalog, token, history}},
        {"token first", {token, catalog, history}},
        {"history first", {history, token, catalog}},
    };
    for (const auto& order : orders) {
        // A new root for each order; folders left by the previous order would hide what the first
        // writer creates.
        testsupport::TempDir root;
        const fs::path data = root / "data";
        const testsupport::ScopedEnvironment env("XDG_DATA_HOME", data.c_str());
        for (const Step step : order.steps) (this->*step)(data);
        // Proves that the catalog was written below data. Without it, a store writing elsewhere
        // would leave nothing to find and the mode check would pass.
        ASSERT_TRUE(fs::exists(data / "Tavrel" / "AI" / "sync-meta.json")) << order.name;
        EXPECT_EQ(openEntries(data), std::vector<std::string>{}) << order.name;
    }
}

TEST_F(PrivateStoreFolders, AFolderLeftOpenByAnEarlierVersionIsClosed) {
    testsupport::TempDir root;
    const fs::path data = root / "data";
    const testsupport::ScopedEnvironment env("XDG_DATA_HOME", data.c_str());
    fs::create_directories(data / "Tavrel" / "AI");
    // The modes are set explicitly because those from create_directories depend on the umask.
    for (const fs::path& folder : {data, data / "Tavrel", data / "Tavrel" / "AI"})
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);

    // The token goes first and must close the shared suite folder; the catalog sync then closes
    // its own AI folder inside it.
    storeToken(data);
    EXPECT_EQ(permissionsOf(data / "Tavrel"), 0700u);
    catalogSync(data);
    EXPECT_EQ(permissionsOf(data / "Tavrel" / "AI"), 0700u);
    // The XDG folder itself is not ours to change.
    EXPECT_EQ(permissionsOf(data), 0755u);
}
