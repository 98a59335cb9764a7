// The catalog download gives up on a silent server after its 8 s idle limit
// and keeps the current copy; local discovery gives up after its 1.4 s.

#include "VeskKit/AI/VeskAIModelRegistry.hpp"

#include <chrono>

#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/LoopbackHTTPServer.hpp"
#include "support/ScopedEnvironment.hpp"

namespace {

TEST(RegistrySlow, ASilentCatalogServerTimesOut) {
    testsupport::ScopedEnvironment noEnvironment("TAVREL_AI_MODELS_URL", nullptr);
    testsupport::LoopbackHTTPServer server;
    testsupport::ScriptedReply silent = testsupport::ScriptedReply::json(200, "{}");
    // The reply is held for 60 s, well past the 30 s upper bound checked below, so a sync that
    // waited for it would fail the test.
    silent.delay = std::chrono::seconds(60);
    server.enqueue(silent);
    QTemporaryDir dir;
    VeskAIModelRegistry registry(std::filesystem::path(dir.path().toStdString()), server.base() + "/models.json");
    // The copy loaded before the sync is the reference: a download that times out has to hand back
    // the same meta.
    const auto before = registry.loadCurrent();

    const auto started = std::chrono::steady_clock::now();
    const auto result = registry.syncIfNeeded(false);
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE(result.updated);
    EXPECT_EQ(result.meta, before.meta);
    // The two bounds bracket the 8 s limit. At least 7 s shows that the call really waited instead
    // of failing at once, and 30 s leaves room for a slow machine.
    EXPECT_GE(waited, std::chrono::seconds(7));
    EXPECT_LT(waited, std::chrono::seconds(30));
    server.stop();
}

TEST(RegistrySlow, DiscoveryGivesUpOnAServerThatAcceptsAndHolds) {
    testsupport::ScopedEnvironment noEnvironment("TAVREL_AI_MODELS_URL", nullptr);
    // The kernel completes the connection; nobody ever reads or answers.
    const int held = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed address leaves the port at 0, so bind lets the kernel pick a free one.
    // getsockname then writes the chosen port back into the same struct, in network byte order,
    // hence the ntohs.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(held, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(held, 4), 0);
    ASSERT_EQ(::getsockname(held, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string heldURL = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    // A port with nobody on it refuses at once.
    testsupport::LoopbackHTTPServer closed;
    // The URL has to be read while the server still runs, because stopping it is what frees the
    // port.
    const std::string refusedURL = closed.base();
    closed.stop();

    QTemporaryDir dir;
    VeskAIModelRegistry registry(std::filesystem::path(dir.path().toStdString()), heldURL + "/models.json");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(registry.discoverLocalModels(heldURL, refusedURL).empty());
    // Both servers have to fit into 1.9 s, which is the 1.4 s limit plus half a second of slack.
    // Waiting out the limit twice in a row would take 2.8 s and fail.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1900));
    ::close(held);
}

} // namespace
