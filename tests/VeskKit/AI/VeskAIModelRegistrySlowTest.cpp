// The catalog download gives up on a silent server after its 8 s idle limit
// and keeps the current copy.

#include "VeskKit/AI/VeskAIModelRegistry.hpp"

#include <chrono>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/LoopbackHTTPServer.hpp"
#include "support/ScopedEnvironment.hpp"

namespace {

TEST(RegistrySlow, ASilentCatalogServerTimesOut) {
    testsupport::ScopedEnvironment noEnvironment("TAVREL_AI_MODELS_URL", nullptr);
    testsupport::LoopbackHTTPServer server;
    testsupport::ScriptedReply silent = testsupport::ScriptedReply::json(200, "{}");
    silent.delay = std::chrono::seconds(60);
    server.enqueue(silent);
    QTemporaryDir dir;
    VeskAIModelRegistry registry(std::filesystem::path(dir.path().toStdString()), server.base() + "/models.json");
    const auto before = registry.loadCurrent();

    const auto started = std::chrono::steady_clock::now();
    const auto result = registry.syncIfNeeded(false);
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE(result.updated);
    EXPECT_EQ(result.meta, before.meta);
    EXPECT_GE(waited, std::chrono::seconds(7));
    EXPECT_LT(waited, std::chrono::seconds(30));
    server.stop();
}

} // namespace
