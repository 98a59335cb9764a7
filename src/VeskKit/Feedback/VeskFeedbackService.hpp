#pragma once
// Sending feedback to the maker: the link to the web feedback page and the
// in-app multipart submission, with the names and addresses both use.
// Stateless: every call reads the environment and user defaults afresh.
// `submit` blocks while it sends and may run on any thread; the clipboard and
// browser helpers belong to the GUI thread.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Bundle.hpp"
#include "Platform/Clipboard/Clipboard.hpp"
#include "Platform/CurlHTTPClient.hpp"
#include "VeskKit/Feedback/VeskFeedbackError.hpp"
#include "VeskKit/Feedback/VeskFeedbackKind.hpp"
#include "VeskKit/Feedback/VeskFeedbackReceipt.hpp"
#include "VeskKit/Feedback/VeskFeedbackScreenshot.hpp"
#include "VeskKit/Foundation/VeskAppVersion.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class VeskFeedbackService {
public:
    VeskFeedbackService() = delete;

    static constexpr std::string_view defaultBaseURL = "https://tavrel.com";
    // Named in network failure texts, whatever address is configured.
    static constexpr std::string_view siteHostName = "tavrel.com";
    static constexpr std::string_view baseURLDefaultsKey = "com.tavrel.feedbackBaseURL";
    static constexpr std::string_view baseURLEnvironmentVariable = "TAVREL_FEEDBACK_BASE_URL";
    static constexpr int maxScreenshots = 5;
    static constexpr std::size_t maxScreenshotBytes = 5'242'880;
    static constexpr std::chrono::seconds requestTimeout{25};

    // The first non-blank of: the override, the environment variable, the
    // user-defaults value, the default; trimmed, then "/" trimmed from both ends.
    static std::string resolvedBaseURL(const std::optional<std::string>& override = std::nullopt);
    // Lower case with everything but letters, marks and digits removed.
    static std::string normalizedAppSlug(std::string_view appName);
    // "Linux 6.1.0 (x86_64)": kernel major.minor.patch and machine.
    static std::string currentOSDescription();
    // Display name, bundle name, then process name: the first non-blank, trimmed.
    static std::string resolvedCurrentAppName(const platform::Bundle& bundle, const std::string& fallback);

    static std::optional<std::string> webFeedbackURL(const std::string& appName, const VeskAppVersion& version,
                                                     VeskFeedbackKind kind, VeskLanguage language,
                                                     const std::optional<std::string>& baseURL = std::nullopt);
    // Hands the link to the desktop when there is one and it is http(s);
    // returns whether it did.
    static bool openInBrowser(const std::string& appName, const VeskAppVersion& version, VeskFeedbackKind kind,
                              VeskLanguage language, const std::optional<std::string>& baseURL = std::nullopt);
    // Told the page's link (none when no link could be formed) when no
    // browser took the page.
    using Unopened = std::function<void(const std::optional<std::string>& link)>;
    // The same, for a caller that tells the user: `unopened` runs at once or,
    // when the desktop's handler gives up later, on the GUI thread.
    static void openInBrowser(const std::string& appName, const VeskAppVersion& version, VeskFeedbackKind kind,
                              VeskLanguage language, const std::optional<std::string>& baseURL, Unopened unopened);

    // The clipboard's image as a PNG attachment: PNG data as it is, else TIFF
    // data or any other image type re-encoded.
    static std::optional<VeskFeedbackScreenshot>
    readScreenshotFromPasteboard(const platform::Clipboard& clipboard = platform::Clipboard::general());

    // Validates, posts the form with the screenshots and maps the reply.
    // Throws VeskFeedbackError; nothing is sent when validation fails. The
    // address must be https, or http to a loopback host.
    static VeskFeedbackReceipt submit(const std::string& appName, const VeskAppVersion& version, VeskFeedbackKind kind,
                                      const std::string& email, const std::string& senderName,
                                      const std::string& subject, const std::string& message,
                                      const std::vector<VeskFeedbackScreenshot>& screenshots, VeskLanguage language,
                                      const std::optional<std::string>& baseURL = std::nullopt,
                                      const platform::CurlHTTPClient& session = platform::CurlHTTPClient());

    // multipart/form-data: one part per non-empty field, then one per
    // screenshot, then the closing line. Control characters never reach a
    // part header; field values keep only tab and line breaks among them.
    using Fields = std::vector<std::pair<std::string, std::string>>;
    static std::string buildMultipartBody(const std::string& boundary, const Fields& fields,
                                          const std::vector<VeskFeedbackScreenshot>& screenshots);

    // https, or http to localhost / a loopback address.
    static bool isAllowedSubmissionURL(const std::string& url);
};
