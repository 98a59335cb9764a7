/*
 * Builds the link to the web feedback page and posts feedback as a multipart form. Both routes
 * start from resolvedBaseURL() and share the app slug, the system description and the source
 * value. submit() validates first, then assembles the fields, lets buildMultipartBody() encode
 * them with the screenshots, sends the request and turns the reply into a receipt or a
 * VeskFeedbackError. The clipboard reader yields a screenshot value that a caller can pass on to
 * submit().
 */
#include "VeskKit/Feedback/VeskFeedbackService.hpp"

#include <cstdlib>

#include <sys/utsname.h>

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "Platform/Clipboard/Clipboard.hpp"
#include "Platform/Desktop.hpp"
#include "Platform/JPEGScans.hpp"
#include "Platform/JSON.hpp"
#include "Platform/Text.hpp"
#include "Platform/UserDefaults.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

constexpr std::string_view kEndpointPath = "/api/v1/feedback";
constexpr std::string_view kSource = "desktop_app";
// The reference code of a receipt when an accepted reply carries none as a string.
constexpr std::string_view kFallbackReference = "VESK-FB-OK";
constexpr std::size_t kMinEmailCharacters = 5;
// The messageTooShort text spells this 10 out in both languages, so the number and the texts have
// to change together.
constexpr std::size_t kMinMessageCharacters = 10;
constexpr std::size_t kMinSubjectCharacters = 3;
constexpr int kOSVersionParts = 3;

// Cuts at the ends only: "//host/a/" becomes "host/a", and text made of slashes alone becomes
// empty. Paths that begin with "/" can then be appended without doubling the slash.
std::string trimmedSlashes(std::string text) {
    const auto first = text.find_first_not_of('/');
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of('/');
    return text.substr(first, last - first + 1);
}

std::string newUUID() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString(); }

// Matches 0x00 to 0x1f and 0x7f. The parameter is unsigned because bytes of multi-byte UTF-8
// characters start at 0x80; as negative signed values they would count as below 0x20 and be
// stripped.
bool isControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// For one-line texts: every control character goes.
std::string withoutControls(std::string_view text) { return platform::CurlHTTPClient::headerSafe(text); }

// For texts that may span lines: tab, CR and LF stay.
std::string withoutControlsButLineBreaks(std::string_view text) {
    std::string clean;
    for (unsigned char c : text)
        if (!isControl(c) || c == '\t' || c == '\n' || c == '\r') clean.push_back(static_cast<char>(c));
    return clean;
}

// A double quote would end the quoted name or filename of a part header early, so it is dropped
// rather than escaped: my"shot.png becomes myshot.png.
std::string withoutQuotes(std::string_view text) {
    std::string clean;
    for (char c : withoutControls(text))
        if (c != '"') clean.push_back(c);
    return clean;
}

// Returns an empty string when the image did not decode or cannot be encoded, which
// readScreenshotFromPasteboard() treats as no image.
std::string pngBytes(const QImage& image) {
    if (image.isNull()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return {};
    return bytes.toStdString();
}

// Starts from a complete default receipt and replaces a value only when the reply holds a usable
// one. A 2xx reply with an empty or non-JSON body therefore still counts as a success, with the
// number of screenshots sent as its count.
VeskFeedbackReceipt receiptFrom(const platform::HTTPResponse& response, std::size_t screenshotsSent,
                                VeskLanguage language) {
    VeskFeedbackReceipt receipt{std::string(kFallbackReference), static_cast<std::int64_t>(screenshotsSent),
                                vesk::veskText("Thank you! Your feedback has been received.",
                                               "Teşekkürler! Geri bildiriminiz bize ulaştı.", language)};
    const auto json = platform::json::tryParse(response.body);
    if (!json || !json->is_object()) return receipt;
    if (const auto it = json->find("reference_code"); it != json->end() && it->is_string())
        receipt.referenceCode = it->get<std::string>();
    if (const auto it = json->find("attachments_count"); it != json->end() && it->is_number()) {
        // A count that is not a whole number in range keeps the one we sent.
        try {
            // A negative count is refused as well and leaves the number sent in place.
            if (const std::int64_t count = platform::json::asInt64(*it, "attachments_count"); count >= 0)
                receipt.attachmentsCount = count;
        } catch (const platform::JSONError&) {
        }
    }
    if (const auto it = json->find("message"); it != json->end() && it->is_string())
        receipt.message = it->get<std::string>();
    return receipt;
}

// Prefers a non-empty "message" string from a JSON object. Anything else, such as an HTML error
// page, falls back to the status, for example "HTTP 503".
std::string rejectionText(const platform::HTTPResponse& response) {
    const auto json = platform::json::tryParse(response.body);
    if (json && json->is_object()) {
        const auto it = json->find("message");
        if (it != json->end() && it->is_string() && !it->get<std::string>().empty()) return it->get<std::string>();
    }
    return "HTTP " + std::to_string(response.status);
}

} // namespace

std::string VeskFeedbackService::resolvedBaseURL(const std::optional<std::string>& override) {
    // The array order is the order of precedence.
    std::optional<std::string> sources[3];
    sources[0] = override;
    // getenv needs a NUL-terminated name, which a string_view does not promise, hence the
    // temporary string.
    if (const char* env = std::getenv(std::string(baseURLEnvironmentVariable).c_str())) sources[1] = env;
    sources[2] = platform::UserDefaults::standard().string(std::string(baseURLDefaultsKey));
    for (const auto& source : sources) {
        if (!source) continue;
        const std::string trimmed = platform::text::trimmed(*source);
        // A blank source is passed over like an unset one, so an environment variable holding only
        // spaces lets the user-defaults value through.
        if (!trimmed.empty()) return trimmedSlashes(trimmed);
    }
    return std::string(defaultBaseURL);
}

// Walks the lower-cased name one code point at a time, so "Notes 2!" becomes "notes2" and letters
// of other scripts survive. The result is empty when the name has no letter, mark or digit.
std::string VeskFeedbackService::normalizedAppSlug(std::string_view appName) {
    const std::string lower = platform::text::toLower(appName);
    std::string slug;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(lower.data());
    const auto length = static_cast<std::int32_t>(lower.size());
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        // U8_NEXT has already moved i past the ill-formed bytes when it reports a negative c, so
        // skipping them cannot stall the loop.
        if (c < 0) continue;
        // The masks cover the Unicode categories, not just ASCII. The bytes from start to i are
        // the code point's own UTF-8, so they are copied without encoding it again.
        if (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK))
            slug.append(lower, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
    }
    return slug;
}

std::string VeskFeedbackService::currentOSDescription() {
    utsname info{};
    // Without system information the text has neither version nor machine.
    if (uname(&info) != 0) return "Linux";
    const std::string_view release(info.release);
    std::string version;
    std::size_t position = 0;
    // Always yields three numbers and fills the absent ones with 0: "6.1.0-18-amd64" gives
    // "6.1.0", and "6.8-rc1" gives "6.8.0", because the "-" moves position to the end and the last
    // part finds no digits.
    for (int part = 0; part < kOSVersionParts; ++part) {
        std::string digits;
        while (position < release.size() && release[position] >= '0' && release[position] <= '9')
            digits.push_back(release[position++]);
        if (part > 0) version += '.';
        version += digits.empty() ? "0" : digits;
        // Only a "." continues the number; "-18-amd64" and the like end it.
        if (position < release.size() && release[position] == '.' && !digits.empty())
            ++position;
        else
            position = release.size();
    }
    return "Linux " + version + " (" + info.machine + ")";
}

std::string VeskFeedbackService::resolvedCurrentAppName(const platform::Bundle& bundle, const std::string& fallback) {
    const std::optional<std::string> candidates[] = {
        bundle.infoString("CFBundleDisplayName"),
        bundle.infoString("CFBundleName"),
        platform::Bundle::executablePath().filename().string(),
    };
    for (const auto& candidate : candidates) {
        if (!candidate) continue;
        std::string trimmed = platform::text::trimmed(*candidate);
        if (!trimmed.empty()) return trimmed;
    }
    // Returned as the caller gave it, without trimming.
    return fallback;
}

std::optional<std::string> VeskFeedbackService::webFeedbackURL(const std::string& appName,
                                                               const VeskAppVersion& version, VeskFeedbackKind kind,
                                                               VeskLanguage language,
                                                               const std::optional<std::string>& baseURL) {
    // Turkish has a page name of its own; the other languages share "/feedback" behind their
    // language code.
    const std::string path = language == VeskLanguage::tr ? std::string("/tr/geri-bildirim")
                                                          : "/" + std::string(language.code()) + "/feedback";
    QUrl url(QString::fromStdString(resolvedBaseURL(baseURL) + path), QUrl::StrictMode);
    // StrictMode makes QUrl refuse malformed text instead of repairing it. An address without a
    // scheme can still parse as a valid relative URL, so the scheme is checked separately.
    if (!url.isValid() || url.scheme().isEmpty()) return std::nullopt;

    QUrlQuery query;
    query.addQueryItem("type", QString::fromUtf8(platform::rawValue(kind)));
    query.addQueryItem("source", QString::fromUtf8(kSource));
    query.addQueryItem("os", QString::fromStdString(currentOSDescription()));
    // A name such as "!!!" has an empty slug, and the parameter is then left out instead of being
    // sent empty.
    if (const std::string slug = normalizedAppSlug(appName); !slug.empty())
        query.addQueryItem("app", QString::fromStdString(slug));
    if (!version.shortVersion.empty()) query.addQueryItem("version", QString::fromStdString(version.shortVersion));
    url.setQuery(query);
    // FullyEncoded percent-encodes spaces and non-ASCII characters, so the link is plain ASCII.
    return url.toString(QUrl::FullyEncoded).toStdString();
}

bool VeskFeedbackService::openInBrowser(const std::string& appName, const VeskAppVersion& version,
                                        VeskFeedbackKind kind, VeskLanguage language,
                                        const std::optional<std::string>& baseURL) {
    const auto link = webFeedbackURL(appName, version, kind, language, baseURL);
    // Without a link the && stops here and the desktop is not asked.
    return link && platform::Desktop::shared().openWebLink(*link);
}

void VeskFeedbackService::openInBrowser(const std::string& appName, const VeskAppVersion& version,
                                        VeskFeedbackKind kind, VeskLanguage language,
                                        const std::optional<std::string>& baseURL, Unopened unopened) {
    const auto link = webFeedbackURL(appName, version, kind, language, baseURL);
    if (!link) {
        // No link could be formed, so the callback runs before this function returns and gets
        // none.
        if (unopened) unopened(std::nullopt);
        return;
    }
    // The handler may run after this function has returned, so it owns its copies of link and
    // unopened. A page that did open is not reported.
    platform::Desktop::shared().openWebLink(QUrl(QString::fromStdString(*link), QUrl::StrictMode),
                                            [link, unopened = std::move(unopened)](bool opened) {
                                                if (!opened && unopened) unopened(link);
                                            });
}

std::optional<VeskFeedbackScreenshot>
VeskFeedbackService::readScreenshotFromPasteboard(const platform::Clipboard& clipboard) {
    // A clipboard without PNG data gives an empty string, which starts the search through the
    // other types.
    std::string png = clipboard.read("image/png").value_or(QByteArray()).toStdString();
    if (png.empty())
        if (const auto tiff = clipboard.read("image/tiff")) png = pngBytes(QImage::fromData(*tiff, "TIFF"));
    // Any other image type the clipboard offers, in its order.
    for (const std::string& type : png.empty() ? clipboard.formats() : std::vector<std::string>()) {
        // With position 0, rfind tests only the start of the type, so it works as a prefix check.
        if (type.rfind("image/", 0) != 0) continue;
        // The scan check comes before decoding, because a progressive JPEG with very many scans
        // can take far more time to decode than its size suggests. A type that is refused or does
        // not decode leaves png empty, and the loop tries the next one.
        if (const auto bytes = clipboard.read(type); bytes && !platform::jpeg::hasTooManyScans(*bytes))
            png = pngBytes(QImage::fromData(*bytes));
        if (!png.empty()) break;
    }
    if (png.empty()) return std::nullopt;
    const std::string seconds = std::to_string(QDateTime::currentSecsSinceEpoch());
    // Two pastes within one second share a filename; the UUID is what tells them apart.
    return VeskFeedbackScreenshot{newUUID(), "clipboard-" + seconds + ".png", "image/png", std::move(png)};
}

bool VeskFeedbackService::isAllowedSubmissionURL(const std::string& text) {
    return platform::CurlHTTPClient::isAllowedURL(text);
}

std::string VeskFeedbackService::buildMultipartBody(const std::string& boundary, const Fields& fields,
                                                    const std::vector<VeskFeedbackScreenshot>& screenshots) {
    constexpr std::string_view crlf = "\r\n";
    // Each part opens with "--" and the boundary, while the Content-Type header names the boundary
    // without the dashes. The closing line adds two more dashes at the end.
    const std::string delimiter = "--" + withoutControls(boundary);
    std::string body;
    for (const auto& [name, rawValue] : fields) {
        const std::string value = withoutControlsButLineBreaks(rawValue);
        // Tested after cleaning, so a value made only of stripped control characters sends no part
        // either.
        if (value.empty()) continue;
        body += delimiter;
        body += crlf;
        body += "Content-Disposition: form-data; name=\"" + withoutQuotes(name) + "\"";
        body += crlf;
        body += crlf;
        body += value;
        body += crlf;
    }
    // Each screenshot repeats the same field name, whose [] suffix marks it as a list.
    for (const auto& shot : screenshots) {
        body += delimiter;
        body += crlf;
        body +=
            "Content-Disposition: form-data; name=\"screenshots[]\"; filename=\"" + withoutQuotes(shot.filename) + "\"";
        body += crlf;
        body += "Content-Type: " + withoutControls(shot.mimeType);
        body += crlf;
        body += crlf;
        // The image bytes go in unfiltered, since removing control bytes would corrupt them. The
        // string keeps its own length, so zero bytes inside are copied too.
        body += shot.data;
        body += crlf;
    }
    body += delimiter + "--";
    body += crlf;
    return body;
}

VeskFeedbackReceipt VeskFeedbackService::submit(const std::string& appName, const VeskAppVersion& version,
                                                VeskFeedbackKind kind, const std::string& email,
                                                const std::string& senderName, const std::string& subject,
                                                const std::string& message,
                                                const std::vector<VeskFeedbackScreenshot>& screenshots,
                                                VeskLanguage language, const std::optional<std::string>& baseURL,
                                                const platform::CurlHTTPClient& session) {
    // The checks run in the order email, message, screenshot count, screenshot size and address,
    // and the first failure is the one thrown. The email test is a loose plausibility check: an @,
    // a dot and at least five characters after trimming.
    const std::string trimmedEmail = platform::text::trimmed(email);
    if (trimmedEmail.find('@') == std::string::npos || trimmedEmail.find('.') == std::string::npos ||
        platform::text::characterCount(trimmedEmail) < kMinEmailCharacters)
        throw VeskFeedbackError::invalidEmail();
    const std::string trimmedMessage = platform::text::trimmed(message);
    // Counted after trimming, so padding with spaces does not help a short message reach ten
    // characters.
    if (platform::text::characterCount(trimmedMessage) < kMinMessageCharacters)
        throw VeskFeedbackError::messageTooShort();
    if (screenshots.size() > static_cast<std::size_t>(maxScreenshots))
        throw VeskFeedbackError::tooManyScreenshots(maxScreenshots);
    // The text wants whole megabytes: 5242880 / (1024 * 1024) = 5.
    for (const auto& shot : screenshots)
        if (shot.data.size() > maxScreenshotBytes)
            throw VeskFeedbackError::screenshotTooLarge(static_cast<int>(maxScreenshotBytes / (1024 * 1024)));
    const std::string endpoint = resolvedBaseURL(baseURL) + std::string(kEndpointPath);
    // Checks the finished address, so a base from the override, the environment or user defaults
    // has to meet the same rule.
    if (!isAllowedSubmissionURL(endpoint)) throw VeskFeedbackError::invalidEndpoint();

    // The screenshots are not searched for the boundary; a fresh UUID makes it practically
    // impossible for one to contain it.
    const std::string boundary = "VeskFeedback-" + newUUID();
    std::string finalSubject = platform::text::trimmed(subject);
    // A subject of fewer than three characters, such as "Hi", is replaced by the app name, a dash
    // and the kind's title in the user's language.
    if (platform::text::characterCount(finalSubject) < kMinSubjectCharacters)
        finalSubject = appName + " — " + vesk::title(kind, language);

    // One-line fields lose every control character; the message keeps its lines.
    const Fields fields = {
        {"type", std::string(platform::rawValue(kind))},
        {"program_slug", kind == VeskFeedbackKind::newApp ? std::string("new_app") : normalizedAppSlug(appName)},
        {"program_name", withoutControls(appName)},
        {"email", withoutControls(trimmedEmail)},
        {"sender_name", withoutControls(platform::text::trimmed(senderName))},
        {"subject", withoutControls(finalSubject)},
        {"message", trimmedMessage},
        {"app_version", withoutControls(version.shortVersion)},
        {"os_info", currentOSDescription()},
        {"locale", std::string(language.code())},
        {"source", std::string(kSource)},
    };

    platform::HTTPRequest request;
    request.method = "POST";
    request.url = endpoint;
    request.timeout = requestTimeout;
    request.body = buildMultipartBody(boundary, fields, screenshots);
    // The boundary here must be the one the body was built with, or the server cannot split the
    // parts.
    request.headers = {
        {"Content-Type", "multipart/form-data; boundary=" + boundary},
        {"Accept", "application/json"},
        {"User-Agent", "Tavrel/" + withoutControls(appName) + " VeskKit"},
    };

    platform::HTTPResponse response;
    try {
        response = session.send(request);
    } catch (const platform::HTTPError& error) {
        // Transport errors are converted, so callers handle a failed send as the same exception
        // type as a failed check.
        throw VeskFeedbackError::networkFailure(error.what());
    }
    // HTTP status codes start at 100, so a lower number means that no proper reply arrived.
    if (response.status < 100) throw VeskFeedbackError::networkFailure("Invalid HTTP response");
    if (response.status >= 200 && response.status <= 299) return receiptFrom(response, screenshots.size(), language);
    // Any other status from 100 up that the session returns ends here, a 302 as well as a 404 or
    // 500.
    throw VeskFeedbackError::serverRejected(rejectionText(response));
}
