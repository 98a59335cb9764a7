// Submissions against a loopback HTTP server that records what arrives.

#include "VeskKit/Feedback/VeskFeedbackService.hpp"

#include <regex>

#include <gtest/gtest.h>

#include "support/LoopbackHTTPServer.hpp"

namespace {

using Case = VeskFeedbackError::Case;
const VeskAppVersion kVersion{"1.1.8", "110"};

// The scripted loopback server, answering every request with `status` and `reply`.
class FeedbackServer {
public:
    std::string base() const { return server_.base() + "/"; }
    std::vector<testsupport::RecordedRequest> requests() const { return server_.requests(); }
    void answer(int status, std::string reply) {
        server_.setFallback(testsupport::ScriptedReply::json(status, std::move(reply)));
    }

private:
    testsupport::LoopbackHTTPServer server_;
};

std::string header(const testsupport::RecordedRequest& request, const std::string& name) {
    return request.header(name).value_or("");
}

VeskFeedbackScreenshot shot(std::string data) { return {"ID", "shot.png", "image/png", std::move(data)}; }

VeskFeedbackReceipt send(const std::string& base, const std::vector<VeskFeedbackScreenshot>& shots = {},
                         const std::string& appName = "Glimra", VeskLanguage language = VeskLanguage::en) {
    return VeskFeedbackService::submit(appName, kVersion, VeskFeedbackKind::bug, "ana@example.org", "", "",
                                       "The capture bar freezes.", shots, language, base);
}

VeskFeedbackError failure(const std::function<void()>& body) {
    try {
        body();
    } catch (const VeskFeedbackError& error) {
        return error;
    }
    ADD_FAILURE() << "no VeskFeedbackError";
    return VeskFeedbackError::invalidEndpoint();
}

TEST(VeskFeedbackSubmission, PostsTheExactFormAndReadsTheReceipt) {
    FeedbackServer server;
    server.answer(200, R"({"reference_code":"FB-42","attachments_count":1,"message":"Alındı"})");
    const VeskFeedbackReceipt receipt = VeskFeedbackService::submit(
        "Glimra", kVersion, VeskFeedbackKind::bug, " ana@example.org ", "  ", "Hi", "  The capture bar\nfreezes.  ",
        {shot(std::string("\x89PNG\0data", 9))}, VeskLanguage::tr, server.base());
    EXPECT_EQ(receipt, (VeskFeedbackReceipt{"FB-42", 1, "Alındı"}));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const testsupport::RecordedRequest& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/v1/feedback");
    EXPECT_EQ(header(request, "accept"), "application/json");
    EXPECT_EQ(header(request, "user-agent"), "Tavrel/Glimra VeskKit");
    std::smatch match;
    const std::string contentType = header(request, "content-type");
    ASSERT_TRUE(std::regex_match(
        contentType, match,
        std::regex(R"(multipart/form-data; boundary=(VeskFeedback-[0-9A-F]{8}-([0-9A-F]{4}-){3}[0-9A-F]{12}))")))
        << contentType;
    const std::string b = "--" + match[1].str();

    auto part = [&](const std::string& name, const std::string& value) {
        return b + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    };
    const std::string expected = part("type", "bug") + part("program_slug", "glimra") + part("program_name", "Glimra") +
                                 part("email", "ana@example.org") + part("subject", "Glimra — Hata Bildirimi") +
                                 part("message", "The capture bar\nfreezes.") + part("app_version", "1.1.8") +
                                 part("os_info", VeskFeedbackService::currentOSDescription()) + part("locale", "tr") +
                                 part("source", "desktop_app") + b +
                                 "\r\nContent-Disposition: form-data; name=\"screenshots[]\"; filename=\"shot.png\"\r\n"
                                 "Content-Type: image/png\r\n\r\n" +
                                 std::string("\x89PNG\0data", 9) + "\r\n" + b + "--\r\n";
    EXPECT_EQ(request.body, expected);
}

TEST(VeskFeedbackSubmission, MapsRepliesOntoReceiptsAndRejections) {
    struct Row {
        int status;
        std::string reply;
        std::optional<VeskFeedbackReceipt> receipt;
        std::string rejection;
    };
    const Row rows[] = {
        {200, "", VeskFeedbackReceipt{"VESK-FB-OK", 2, "Teşekkürler! Geri bildiriminiz bize ulaştı."}, {}},
        {201, R"({"message":"","attachments_count":"3"})", VeskFeedbackReceipt{"VESK-FB-OK", 2, ""}, {}},
        {201, R"({"message":"","attachments_count":3.0})", VeskFeedbackReceipt{"VESK-FB-OK", 3, ""}, {}},
        {201,
         R"({"message":"","attachments_count":18446744073709551615})",
         VeskFeedbackReceipt{"VESK-FB-OK", 2, ""},
         {}},
        {201, R"({"message":"","attachments_count":1e300})", VeskFeedbackReceipt{"VESK-FB-OK", 2, ""}, {}},
        {201, R"({"message":"","attachments_count":-1})", VeskFeedbackReceipt{"VESK-FB-OK", 2, ""}, {}},
        {200,
         R"(["not","an object"])",
         VeskFeedbackReceipt{"VESK-FB-OK", 2, "Teşekkürler! Geri bildiriminiz bize ulaştı."},
         {}},
        {500, R"({"message":"Quota exceeded"})", std::nullopt, "Quota exceeded"},
        {500, R"({"message":""})", std::nullopt, "HTTP 500"},
        {503, "<html>busy</html>", std::nullopt, "HTTP 503"},
    };
    FeedbackServer server;
    for (const auto& row : rows) {
        server.answer(row.status, row.reply);
        const std::vector<VeskFeedbackScreenshot> shots{shot("a"), shot("b")};
        if (row.receipt) {
            EXPECT_EQ(send(server.base(), shots, "Glimra", VeskLanguage::tr), *row.receipt) << row.reply;
        } else {
            const auto error = failure([&] { send(server.base(), shots); });
            EXPECT_EQ(error.errorCase(), Case::serverRejected) << row.reply;
            EXPECT_EQ(error.description(VeskLanguage::tr), row.rejection) << row.reply;
        }
    }
}

TEST(VeskFeedbackSubmission, RefusedConnectionIsANetworkFailure) {
    std::string base;
    {
        FeedbackServer closed;
        base = closed.base();
    }
    const auto error = failure([&] { send(base); });
    EXPECT_EQ(error.errorCase(), Case::networkFailure);
    EXPECT_FALSE(error.detail().empty());
    EXPECT_NE(error.description(VeskLanguage::en).find("Could not reach tavrel.com ("), std::string::npos);
}

TEST(VeskFeedbackSubmission, SendsTheLargestAllowedScreenshotAndNothingLarger) {
    FeedbackServer server;
    const std::string largest(VeskFeedbackService::maxScreenshotBytes, 'p');
    send(server.base(), {shot(largest)});
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_NE(server.requests()[0].body.find("\r\n\r\n" + largest + "\r\n"), std::string::npos);

    const auto error = failure([&] { send(server.base(), {shot(largest + "p")}); });
    EXPECT_EQ(error.errorCase(), Case::screenshotTooLarge);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(VeskFeedbackSubmission, ConfiguredPlainHTTPAddressElsewhereIsRefused) {
    FeedbackServer server;
    setenv("TAVREL_FEEDBACK_BASE_URL", "http://example.com", 1);
    const auto error = failure([&] { send(std::string()); });
    unsetenv("TAVREL_FEEDBACK_BASE_URL");
    EXPECT_EQ(error.errorCase(), Case::invalidEndpoint);

    // The same variable pointing at the loopback server is used.
    setenv("TAVREL_FEEDBACK_BASE_URL", server.base().c_str(), 1);
    send(std::string());
    unsetenv("TAVREL_FEEDBACK_BASE_URL");
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(VeskFeedbackSubmission, ControlCharactersCannotAddHeaders) {
    FeedbackServer server;
    send(server.base(), {}, "Glimra\r\nX-Injected: yes");
    ASSERT_EQ(server.requests().size(), 1u);
    const testsupport::RecordedRequest request = server.requests()[0];
    EXPECT_EQ(request.header("x-injected"), std::nullopt);
    EXPECT_EQ(header(request, "user-agent"), "Tavrel/GlimraX-Injected: yes VeskKit");
    EXPECT_NE(server.requests()[0].body.find("name=\"program_name\"\r\n\r\nGlimraX-Injected: yes\r\n"),
              std::string::npos);
}

} // namespace
