// The catalog store over a scripted registry: what it publishes, in which
// order, and that a refresh asked for while one runs is dropped.

#include "VeskKit/AI/VeskAIModelCatalogStore.hpp"

#include <atomic>
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include "support/EventLoopWait.hpp"

namespace {

// Answers from the pool; loadCurrent waits at a gate while the test holds it.
class FakeCatalogSource : public VeskAIModelCatalogSource {
public:
    // The load is counted before the wait, so a test can see that the call has reached the gate.
    // The wait gives up mutex_ while it sleeps, which lets release() take it and open the gate;
    // with the gate open, the predicate holds at once and nothing blocks.
    VeskAIModelCatalogCurrent loadCurrent() override {
        std::unique_lock lock(mutex_);
        ++loads;
        opened_.wait(lock, [&] { return open_; });
        return {document("loaded"), meta("loaded")};
    }
    VeskAIModelCatalogSyncResult syncIfNeeded(bool force) override {
        forced = force;
        ++syncs;
        return {document("synced"), meta("synced"), true};
    }
    std::vector<VeskAIDiscoveredLocalModel> discoverLocalModels(const std::string& ollama,
                                                                const std::string& lmStudio) override {
        // Kept in argument order, Ollama first, so a swap of the two addresses in the store would
        // show.
        bases = {ollama, lmStudio};
        VeskAIDiscoveredLocalModel model;
        model.id = "ollama/m";
        return {model};
    }
    void hold() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        // Notified after the lock is gone, so the woken thread can take mutex_ straight away.
        opened_.notify_all();
    }

    static VeskAIModelCatalogDocument document(const std::string& version) {
        VeskAIModelCatalogDocument d;
        d.catalogVersion = version;
        return d;
    }
    static VeskAIModelSyncMeta meta(const std::string& source) {
        VeskAIModelSyncMeta m;
        m.sourceUrl = source;
        m.origin = VeskAICatalogOrigin::remote;
        return m;
    }

    std::atomic<int> loads{0};
    std::atomic<int> syncs{0};
    std::atomic<bool> forced{false};
    // Neither atomic nor guarded by mutex_: the test reads it only after the store has reported
    // that syncing ended.
    std::vector<std::string> bases;

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = true;
};

// Logs the store's signals as words in events_, so a test can compare one whole sequence instead
// of separate counters.
class CatalogStore : public ::testing::Test {
protected:
    CatalogStore() {
        // `record` makes one slot per name. The connections have no context object, so Qt calls
        // the slots directly as the signal is emitted, and events_ holds the emission order.
        const auto record = [this](const char* name) { return [this, name] { events_.push_back(name); }; };
        QObject::connect(&store_, &VeskAIModelCatalogStore::documentChanged, record("document"));
        QObject::connect(&store_, &VeskAIModelCatalogStore::metaChanged, record("meta"));
        QObject::connect(&store_, &VeskAIModelCatalogStore::discoveredLocalModelsChanged, record("local"));
        // One signal covers both edges, so the slot asks the store which one it was: "syncing" at
        // the start, "idle" at the end.
        QObject::connect(&store_, &VeskAIModelCatalogStore::isSyncingChanged,
                         [this] { events_.push_back(store_.isSyncing() ? "syncing" : "idle"); });
    }
    // Relies on isSyncing() being true by the time refresh returns; otherwise the wait would end
    // at once. The task is held until the wait is over. A failed ASSERT leaves only this helper,
    // not the calling test.
    void run(bool force, bool discoverLocal) {
        auto task = store_.refresh(force, discoverLocal);
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return !store_.isSyncing(); }));
    }

    // Declared before store_, which is constructed from it and, by reverse order, destroyed before
    // it.
    FakeCatalogSource source_;
    VeskAIModelCatalogStore store_{source_};
    std::vector<std::string> events_;
};

TEST_F(CatalogStore, StartsFromTheBundledCopy) {
    EXPECT_EQ(store_.meta().origin, VeskAICatalogOrigin::bundled);
    EXPECT_EQ(store_.meta().sourceUrl, VeskAIModelRegistry::defaultCatalogURL);
    EXPECT_EQ(store_.document(), VeskAIModelRegistry::loadBundledFallback());
    EXPECT_TRUE(store_.discoveredLocalModels().empty());
    // Building the store must not touch the source; the document comes from the bundled copy
    // alone.
    EXPECT_EQ(source_.loads, 0);
}

TEST_F(CatalogStore, PublishesInOrder) {
    run(true, true);
    // The first document and meta pair comes from loadCurrent, the second from syncIfNeeded. The
    // local list follows, and "idle" comes last, so a listener waiting for it finds everything
    // published.
    EXPECT_EQ(events_, (std::vector<std::string>{"syncing", "document", "meta", "document", "meta", "local", "idle"}));
    EXPECT_TRUE(source_.forced);
    EXPECT_EQ(store_.document().catalogVersion, "synced");
    EXPECT_EQ(source_.bases, (std::vector<std::string>{"http://127.0.0.1:11434", "http://127.0.0.1:1234/v1"}));
    ASSERT_EQ(store_.discoveredLocalModels().size(), 1u);

    // Without discovery the earlier list stays.
    events_.clear();
    run(false, false);
    EXPECT_EQ(events_, (std::vector<std::string>{"syncing", "document", "meta", "document", "meta", "idle"}));
    EXPECT_EQ(store_.discoveredLocalModels().size(), 1u);
}

TEST_F(CatalogStore, ASecondRefreshWhileOneRunsIsDropped) {
    // The gate closes before the first refresh, so that refresh cannot finish before the second is
    // asked for.
    source_.hold();
    auto first = store_.refresh(false, true);
    auto second = store_.refresh(false, true);
    // Once loads is 1, the first refresh is parked inside loadCurrent, so "syncing" must be the
    // only event so far.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return source_.loads == 1; }));
    EXPECT_EQ(events_, (std::vector<std::string>{"syncing"}));
    source_.release();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !store_.isSyncing(); }));
    // Had the second refresh been queued rather than dropped, it could have raised these counts to
    // 2.
    EXPECT_EQ(source_.loads, 1);
    EXPECT_EQ(source_.syncs, 1);
}

} // namespace
