// The catalog registry against a scripted catalog server and fake local
// Ollama and LM Studio servers: which copy is current, when and how it syncs,
// what reaches the cache files, and local discovery.

#include "VeskKit/AI/VeskAIModelRegistry.hpp"

#include <chrono>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Platform/AtomicFile.hpp"
#include "VeskKit/AI/VeskAIModelCatalogFixture.hpp"
#include "support/LoopbackHTTPServer.hpp"
#include "support/ScopedEnvironment.hpp"

namespace {

using platform::JSON;
using testsupport::catalogDocumentJSON;
using testsupport::catalogModelJSON;
using testsupport::ScriptedReply;

ScriptedReply notModified() {
    ScriptedReply reply;
    reply.status = 304;
    reply.reason = "Not Modified";
    return reply;
}

// A time relative to now, in the format of the metadata file. Negative offsets lie in the past:
// stamp(-4000) is older than the fixture's default TTL of 3600 s.
std::string stamp(std::int64_t offsetSeconds) {
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return platform::json::formatDate(now + offsetSeconds);
}

class Registry : public ::testing::Test {
protected:
    Registry() : noEnvironment_("TAVREL_AI_MODELS_URL", nullptr) {}

    std::filesystem::path folder() const { return dir_.path().toStdString(); }
    // Each call builds a new registry over the same folder, so a second call stands for a later
    // process that knows only what the cache files hold.
    VeskAIModelRegistry registry(std::optional<std::string> location = std::nullopt) {
        return VeskAIModelRegistry(folder(), location.value_or(server_.base() + "/models.json"));
    }
    // Without `meta` no sync-meta.json is written, which gives a cache that has neither a check
    // time nor a tag.
    void writeCache(const JSON& document, std::optional<JSON> meta = std::nullopt) {
        platform::AtomicFile::write(folder() / "models.json", document.dump());
        if (meta) platform::AtomicFile::write(folder() / "sync-meta.json", meta->dump());
    }
    // A missing file reads as JSON null, so a test fails on its comparison instead of on a parse
    // error.
    JSON storedMeta() const {
        return JSON::parse(platform::AtomicFile::read(folder() / "sync-meta.json").value_or("null"));
    }
    // `version` serves as both model id and catalogVersion. A nullopt `etag` leaves the header out
    // altogether, unlike an empty one.
    static ScriptedReply catalog(const std::string& version, std::optional<std::string> etag) {
        ScriptedReply reply =
            ScriptedReply::json(200, catalogDocumentJSON({catalogModelJSON(version)}, version).dump());
        if (etag) reply.headers.push_back({"ETag", *etag});
        return reply;
    }

    testsupport::ScopedEnvironment noEnvironment_;
    testsupport::LoopbackHTTPServer server_;
    QTemporaryDir dir_;
};

TEST_F(Registry, ShippedFallbackDecodes) {
    const VeskAIModelCatalogDocument fallback = VeskAIModelRegistry::loadBundledFallback();
    EXPECT_NE(fallback.catalogVersion, "fallback");
    EXPECT_FALSE(fallback.models.empty());
    EXPECT_TRUE(fallback.model("llama3.2"));
}

TEST_F(Registry, CacheWithoutMetaSyncsWithoutTagThenKeepsTheNewTag) {
    // With no stored check time the cache counts as due, so the unforced sync below does contact
    // the server.
    writeCache(catalogDocumentJSON({catalogModelJSON("cached")}, "c1"));
    VeskAIModelRegistry reg = registry();
    const auto current = reg.loadCurrent();
    EXPECT_EQ(current.meta.origin, VeskAICatalogOrigin::localCache);
    EXPECT_EQ(current.meta.catalogVersion, "c1");

    // Kept in a variable because the cache file is later compared with its exact body.
    const ScriptedReply reply = catalog("r1", "\"e1\"");
    server_.enqueue(reply);
    const auto synced = reg.syncIfNeeded(false);
    EXPECT_TRUE(synced.updated);
    EXPECT_EQ(synced.meta.origin, VeskAICatalogOrigin::remote);
    EXPECT_EQ(synced.meta.etag, "\"e1\"");
    // An accepted download sets both times to the same value; a 304 must move only the check time
    // forward.
    EXPECT_EQ(synced.meta.lastCheckedAt, synced.meta.lastSyncedAt);
    ASSERT_EQ(server_.requests().size(), 1u);
    const auto request = server_.requests()[0];
    EXPECT_EQ(request.header("if-none-match"), std::nullopt);
    EXPECT_EQ(request.header("accept"), "application/json");
    EXPECT_EQ(request.header("user-agent"), "VeskKit-AICatalog/1.0");
    EXPECT_EQ(platform::AtomicFile::read(folder() / "models.json"), reply.body);
    EXPECT_EQ(storedMeta()["etag"], "\"e1\"");
    // Just models.json and sync-meta.json: a temporary file left over from the writes would make
    // it three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder()), {}), 2);

    // Fresh now: nothing is sent; forced: sent without the tag, and a reply
    // without an ETag keeps the old one.
    EXPECT_FALSE(reg.syncIfNeeded(false).updated);
    EXPECT_EQ(server_.requests().size(), 1u);
    // The copy is still fresh here, so only `force` can cause this request. Leaving out the tag
    // means the server has no condition to answer with 304, and a full body comes back.
    server_.enqueue(catalog("r2", std::nullopt));
    const auto forced = reg.syncIfNeeded(true);
    EXPECT_TRUE(forced.updated);
    EXPECT_EQ(forced.document.catalogVersion, "r2");
    EXPECT_EQ(forced.meta.etag, "\"e1\"");
    EXPECT_EQ(server_.requests().back().header("if-none-match"), std::nullopt);

    // A later process restores the stored origin.
    EXPECT_EQ(registry().loadCurrent().meta.origin, VeskAICatalogOrigin::remote);
}

TEST_F(Registry, DueChecksSendTheTagAndOnly304MovesTheCheckTime) {
    // 4000 s is past the 3600 s TTL of the cached document, so the check is due without force.
    const std::string old = stamp(-4000);
    // The sourceUrl "x" is a marker: it must survive until the 304 replaces it with the server's
    // own location.
    writeCache(catalogDocumentJSON({catalogModelJSON("cached")}, "c1"),
               JSON{{"etag", "\"t\""}, {"lastCheckedAt", old}, {"sourceUrl", "x"}, {"origin", "remote"}});
    VeskAIModelRegistry reg = registry();

    // Three failures in a row: an error status, a valid document with no models, and a dropped
    // connection. Each must leave lastCheckedAt alone, and that is what keeps the next unforced
    // call due; if one moved it, the later calls would send nothing.
    server_.enqueue(ScriptedReply::json(500, "down"));
    EXPECT_FALSE(reg.syncIfNeeded(false).updated);
    server_.enqueue(ScriptedReply::json(200, catalogDocumentJSON(JSON::array()).dump()));
    EXPECT_EQ(reg.syncIfNeeded(false).meta.lastCheckedAt, old);
    ScriptedReply hangUp;
    hangUp.hangUp = true;
    server_.enqueue(hangUp);
    EXPECT_EQ(reg.syncIfNeeded(false).meta.lastCheckedAt, old);
    EXPECT_EQ(storedMeta()["lastCheckedAt"], old);

    server_.enqueue(notModified());
    // From here on this local hides the notModified() helper, so the reply has to be queued before
    // it.
    const auto notModified = reg.syncIfNeeded(false);
    EXPECT_FALSE(notModified.updated);
    EXPECT_NE(notModified.meta.lastCheckedAt, old);
    // A 304 confirms the cached copy: check time and source change, while tag and document stay as
    // they were.
    EXPECT_EQ(notModified.meta.sourceUrl, server_.base() + "/models.json");
    EXPECT_EQ(notModified.meta.etag, "\"t\"");
    EXPECT_EQ(notModified.document.catalogVersion, "c1");
    EXPECT_EQ(storedMeta()["lastCheckedAt"], *notModified.meta.lastCheckedAt);

    const auto requests = server_.requests();
    // One request each for the 500, the empty catalog, the hang-up and the 304. The last sync
    // below adds none, because the 304 made the copy fresh again.
    ASSERT_EQ(requests.size(), 4u);
    for (const auto& request : requests) EXPECT_EQ(request.header("if-none-match"), "\"t\"");
    EXPECT_FALSE(reg.syncIfNeeded(false).updated);
    EXPECT_EQ(server_.requests().size(), 4u);
}

TEST_F(Registry, OversizedCatalogIsRefused) {
    VeskAIModelRegistry reg = registry();
    JSON big = catalogDocumentJSON({catalogModelJSON("big")}, "big");
    // 9 MiB of padding in an otherwise usable document, so size is the only ground for refusal.
    big["padding"] = std::string(9 * 1024 * 1024, 'p');
    server_.enqueue(ScriptedReply::json(200, big.dump()));
    // Forced, so that freshness plays no part. With no cache in the folder the registry stays on
    // the bundled copy, and the refused body must not reach models.json.
    const auto result = reg.syncIfNeeded(true);
    EXPECT_FALSE(result.updated);
    EXPECT_EQ(result.meta.origin, VeskAICatalogOrigin::bundled);
    EXPECT_FALSE(std::filesystem::exists(folder() / "models.json"));
}

TEST_F(Registry, FreshnessWindow) {
    struct Case {
        std::int64_t checkedOffset;
        std::int64_t ttl;
        bool contacts;
    };
    // The first two rows bracket the 300 s minimum: taken literally, a TTL of 60 s would make a
    // check 200 s old due, but 200 is below 300 and 400 is above it. The third row shows a longer
    // TTL used as given.
    const Case cases[] = {
        {-200, 60, false}, // a short TTL counts as 300 s
        {-400, 60, true},
        {-200, 3600, false},
        {+600, 3600, true}, // a check time in the future is due
    };
    for (const auto& c : cases) {
        // A folder per case, so that metadata written by one sync cannot decide the next.
        QTemporaryDir dir;
        platform::AtomicFile::write(std::filesystem::path(dir.path().toStdString()) / "models.json",
                                    catalogDocumentJSON({catalogModelJSON("m")}, "c", c.ttl).dump());
        platform::AtomicFile::write(
            std::filesystem::path(dir.path().toStdString()) / "sync-meta.json",
            JSON{{"lastCheckedAt", stamp(c.checkedOffset)}, {"sourceUrl", "x"}, {"origin", "remote"}}.dump());
        // server_ is shared by all cases and its request list keeps growing, so only the
        // difference counts.
        const std::size_t before = server_.requests().size();
        // A case that makes no contact leaves this reply in the queue. That does not disturb the
        // next case, since the queued replies are all the same 304.
        server_.enqueue(notModified());
        VeskAIModelRegistry(dir.path().toStdString(), server_.base() + "/m").syncIfNeeded(false);
        EXPECT_EQ(server_.requests().size() > before, c.contacts) << c.checkedOffset << " " << c.ttl;
        if (!c.contacts) server_.setFallback(notModified());
    }
}

TEST_F(Registry, LocationsAndFallbackCopy) {
    {
        testsupport::ScopedEnvironment env("TAVREL_AI_MODELS_URL", "  https://env.example.org/m.json \n");
        // Surrounding spaces and the newline are trimmed. An explicit location wins over the
        // variable and is trimmed too.
        EXPECT_EQ(VeskAIModelRegistry::resolvedCatalogURL(std::nullopt), "https://env.example.org/m.json");
        EXPECT_EQ(VeskAIModelRegistry::resolvedCatalogURL(" https://o.example/x "), "https://o.example/x");
    }
    {
        testsupport::ScopedEnvironment blank("TAVREL_AI_MODELS_URL", "   ");
        // A value of spaces alone counts as not set and gives the default location.
        EXPECT_EQ(VeskAIModelRegistry::resolvedCatalogURL(std::nullopt), VeskAIModelRegistry::defaultCatalogURL);
    }
    // An empty cached document falls back, ignoring its metadata; plain http
    // to another machine is never fetched.
    writeCache(catalogDocumentJSON(JSON::array()), JSON{{"sourceUrl", "x"}, {"origin", "remote"}, {"etag", "e"}});
    VeskAIModelRegistry reg = registry("http://192.0.2.10/models.json");
    const auto current = reg.loadCurrent();
    EXPECT_EQ(current.meta.origin, VeskAICatalogOrigin::bundled);
    EXPECT_EQ(current.meta.etag, std::nullopt);
    EXPECT_EQ(current.document, VeskAIModelRegistry::loadBundledFallback());
    // Even force does not get past the refusal, and the metadata stays equal to what loadCurrent
    // gave, so no check time is recorded for it.
    EXPECT_FALSE(reg.syncIfNeeded(true).updated);
    EXPECT_EQ(reg.syncIfNeeded(true).meta, current.meta);
}

TEST_F(Registry, DiscoversOllamaThenLMStudio) {
    // The two aliases cover both ways to match: "ollama/llama3.2" names the prefixed id, "qwen-7b"
    // the bare name, which both servers report.
    writeCache(catalogDocumentJSON({catalogModelJSON("llama", {{"aliases", {"ollama/llama3.2"}}}),
                                    catalogModelJSON("qwen", {{"aliases", {"qwen-7b"}}})}));
    testsupport::LoopbackHTTPServer ollama;
    testsupport::LoopbackHTTPServer lmStudio;
    // Entries with a missing or empty name are skipped, so three of five remain. Sizes are cut to
    // whole bytes, 2019393189.9 to 2019393189; 1e30 fits no 64-bit integer and "12" is a string,
    // so those models are kept without a size.
    ollama.enqueue(ScriptedReply::json(200,
                                       R"({"models":[{"name":"llama3.2","size":2019393189.9},{"size":1},{"name":""},)"
                                       R"({"name":"qwen-7b","size":1e30},{"name":"other","size":"12"}]})"));
    lmStudio.enqueue(ScriptedReply::json(200, R"({"data":[{"id":"qwen-7b"},{"id":"phi"},{"object":"model"}]})"));

    // The extra slashes must be stripped before the path is added, or the targets checked at the
    // end would contain double slashes.
    const auto found = registry().discoverLocalModels(ollama.base() + "//", lmStudio.base() + "/v1/");
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[0].id, "ollama/llama3.2");
    EXPECT_EQ(found[0].displayName, "Model llama");
    EXPECT_EQ(found[0].sizeBytes, 2019393189);
    EXPECT_EQ(found[1].catalogMatch->id, "qwen");
    EXPECT_EQ(found[1].sizeBytes, std::nullopt);
    // Without a catalog match the name is built from the reported one plus the server it came
    // from.
    EXPECT_EQ(found[2].displayName, "other (Ollama)");
    EXPECT_EQ(found[2].sizeBytes, std::nullopt);
    EXPECT_EQ(found[3].id, "lmstudio/qwen-7b");
    EXPECT_EQ(found[3].providerId, "lmstudio");
    EXPECT_EQ(found[3].displayName, "Model qwen");
    EXPECT_EQ(found[4].displayName, "phi (LM Studio)");
    EXPECT_EQ(ollama.requests().at(0).target, "/api/tags");
    EXPECT_EQ(lmStudio.requests().at(0).target, "/v1/models");
}

TEST_F(Registry, DiscoveryFailuresEmptyEachListOnItsOwn) {
    testsupport::LoopbackHTTPServer ollama;
    // The bare 3 is not an object and spoils the whole Ollama list, "a" included, whereas an
    // object without a name is merely skipped. The LM Studio list is unaffected.
    ollama.enqueue(ScriptedReply::json(200, R"({"models":[{"name":"a"},3]})"));
    testsupport::LoopbackHTTPServer lmStudio;
    lmStudio.enqueue(ScriptedReply::json(200, R"({"data":[{"id":"b"}]})"));
    const auto found = registry().discoverLocalModels(ollama.base(), lmStudio.base());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].id, "lmstudio/b");

    std::string closedA;
    std::string closedB;
    {
        // These servers exist only to obtain addresses; they are gone at the end of the block,
        // before discovery tries to reach them.
        testsupport::LoopbackHTTPServer a;
        testsupport::LoopbackHTTPServer b;
        closedA = a.base();
        closedB = b.base();
    }
    // A steady clock, so a change of the system time cannot distort the limit, which covers both
    // lookups together.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(registry().discoverLocalModels(closedA, closedB).empty());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
}

} // namespace
