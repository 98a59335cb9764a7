/*
 * Exercises feedback submission from the choice of address through validation and the multipart
 * body, and the browser link that can be used in its place. Submissions here are made to fail at
 * validation, and page openings land in a ScopedDesktopOpener that records them, so no server or
 * browser is needed. The address test changes process-wide state, an environment variable and the
 * standard user defaults, and removes it again at its end. Clipboard tests hand a MemoryClipboard
 * to the service and inspect the attachment that comes back.
 */
#include "VeskKit/Feedback/VeskFeedbackService.hpp"

#include <fstream>
#include <regex>

#include <QBuffer>
#include <QImage>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include "Platform/Clipboard/MemoryClipboard.hpp"
#include "Platform/JPEGScans.hpp"
#include "Platform/UserDefaults.hpp"
#include "support/PictureFileFixtures.hpp"
#include "support/TestEnvironment.hpp"
#include "support/fakes/ScopedDesktopOpener.hpp"

namespace {

using Case = VeskFeedbackError::Case;
const VeskAppVersion kVersion{"1.1.8", "110"};

// The content is filler, because the validation tests depend only on the number and size of the
// shots.
VeskFeedbackScreenshot shot(std::size_t bytes, std::string filename = "s.png") {
    return {"ID", std::move(filename), "image/png", std::string(bytes, 'x')};
}

// The case a submission fails with before any network work; the address is
// plain http to a remote host, so passing validation ends in invalidEndpoint.
Case failureOf(const std::string& email, const std::string& message, const std::vector<VeskFeedbackScreenshot>& shots,
               const std::string& base = "http://example.com") {
    try {
        VeskFeedbackService::submit("Glimra", kVersion, VeskFeedbackKind::bug, email, "", "", message, shots,
                                    VeskLanguage::en, base);
    } catch (const VeskFeedbackError& error) {
        return error.errorCase();
    }
    // Reached only when submit() returned normally. The failure is recorded here, and the value
    // returned after it merely satisfies the signature.
    ADD_FAILURE() << "submission did not fail";
    return Case::serverRejected;
}

TEST(VeskFeedbackService, ValidatesInOrderBeforeSending) {
    const std::string ok = "0123456789";
    struct Row {
        std::string email, message;
        std::vector<VeskFeedbackScreenshot> shots;
        Case expected;
    };
    // Every row also has a refused address, so invalidEndpoint means that all earlier checks
    // passed. The second row breaks both email and message and must report the email. Length is
    // counted after trimming: nine digits between spaces are too short, ten pass. A shot of 5 *
    // 1024 * 1024 = 5'242'880 bytes is still accepted, one byte more is not, and five shots are
    // accepted where six are not.
    const Row rows[] = {
        {"  a@b.c  ", "  " + ok + "  ", {}, Case::invalidEndpoint},
        {"a@.c", "short", {}, Case::invalidEmail},
        {"ab.cd", ok, {}, Case::invalidEmail},
        {"a@bcd", ok, {}, Case::invalidEmail},
        {"a@b.c", " 123456789 ", {}, Case::messageTooShort},
        {"a@b.c", ok, std::vector<VeskFeedbackScreenshot>(6, shot(1)), Case::tooManyScreenshots},
        {"a@b.c", ok, {shot(5'242'881)}, Case::screenshotTooLarge},
        {"a@b.c", ok, {shot(5'242'880), shot(1), shot(1), shot(1), shot(1)}, Case::invalidEndpoint},
    };
    for (const auto& row : rows)
        EXPECT_EQ(failureOf(row.email, row.message, row.shots), row.expected) << row.email << " / " << row.message;
}

TEST(VeskFeedbackService, RefusesAddressesThatAreNotHTTPSOrLoopbackHTTP) {
    const std::pair<const char*, bool> addresses[] = {
        {"https://feedback.example.org/api/v1/feedback", true},
        {"http://127.0.0.1:8080/api/v1/feedback", true},
        {"http://localhost/api/v1/feedback", true},
        {"http://[::1]:9/api/v1/feedback", true},
        {"http://LocalHost/api/v1/feedback", true},
        {"http://localhost./api/v1/feedback", false},
        {"http://127.0.0.1./api/v1/feedback", false},
        {"http://example.com/api/v1/feedback", false},
        {"http://127.0.0.1.example.com/api/v1/feedback", false},
        {"ftp://127.0.0.1/api/v1/feedback", false},
        {"file:///etc/passwd", false},
        {"not a url/api/v1/feedback", false},
    };
    for (const auto& [address, allowed] : addresses)
        EXPECT_EQ(VeskFeedbackService::isAllowedSubmissionURL(address), allowed) << address;
    // submit() applies the same rule, so this ends before anything is sent.
    EXPECT_EQ(failureOf("a@b.c", "0123456789", {}, "ftp://127.0.0.1"), Case::invalidEndpoint);
}

TEST(VeskFeedbackService, BuildsMultipartBytesWithoutControlCharactersInPartHeaders) {
    // The explicit length of 7 keeps the NUL byte and the two bytes after it, which a string built
    // from the bare literal would lose.
    const VeskFeedbackScreenshot attachment{"ID", "a\"b\r\nc.png", "image/png\r\nX-Evil: 1",
                                            std::string("\x89PNG\0\r\n", 7)};
    const std::string body = VeskFeedbackService::buildMultipartBody(
        "B", {{"type", "bug"}, {"sender_name", ""}, {"message", "two\r\nlines\x01\tend"}, {"x", "\x1b"}}, {attachment});
    // sender_name is empty, and x becomes empty once its control character is stripped, so neither
    // gets a part. Field values lose \x01 but keep CR, LF and tab. Part headers lose the quote and
    // the line breaks as well, so the text after the break in the MIME type stays on the same
    // header line. The attachment's own bytes go in unchanged.
    const std::string expected =
        "--B\r\nContent-Disposition: form-data; name=\"type\"\r\n\r\nbug\r\n"
        "--B\r\nContent-Disposition: form-data; name=\"message\"\r\n\r\ntwo\r\nlines\tend\r\n"
        "--B\r\nContent-Disposition: form-data; name=\"screenshots[]\"; filename=\"abc.png\"\r\n"
        "Content-Type: image/pngX-Evil: 1\r\n\r\n" +
        std::string("\x89PNG\0\r\n", 7) + "\r\n--B--\r\n";
    EXPECT_EQ(body, expected);
    EXPECT_EQ(attachment.filename, "a\"b\r\nc.png");
}

TEST(VeskFeedbackService, ResolvesTheBaseAddressInOrder) {
    auto& defaults = platform::UserDefaults::standard();
    // Both sources are cleared first, since a value left in the environment or the defaults would
    // hide the built-in address.
    unsetenv("TAVREL_FEEDBACK_BASE_URL");
    defaults.remove("com.tavrel.feedbackBaseURL");
    EXPECT_EQ(VeskFeedbackService::resolvedBaseURL(), "https://tavrel.com");

    defaults.setString("com.tavrel.feedbackBaseURL", " https://defaults.example/ ");
    EXPECT_EQ(VeskFeedbackService::resolvedBaseURL(), "https://defaults.example");
    // The stored default is still set here, so this shows the environment winning over it. A blank
    // argument counts as absent, while the non-blank one in the next check beats both. Both
    // trailing slashes are dropped, not just one.
    setenv("TAVREL_FEEDBACK_BASE_URL", "https://env.example//", 1);
    EXPECT_EQ(VeskFeedbackService::resolvedBaseURL("  \n "), "https://env.example");
    EXPECT_EQ(VeskFeedbackService::resolvedBaseURL("  https://override.example/  "), "https://override.example");

    // Without this cleanup, later tests in the same process would resolve to these addresses.
    unsetenv("TAVREL_FEEDBACK_BASE_URL");
    defaults.remove("com.tavrel.feedbackBaseURL");
}

TEST(VeskFeedbackService, SlugKeepsLettersMarksAndDigitsOfEveryScript) {
    // Lowercasing İ yields i followed by the combining dot U+0307, in UTF-8 the bytes cc 87, and
    // the dot survives because marks are kept. Spaces, hyphens, underscores and punctuation
    // vanish, so a name of blanks alone gives an empty slug.
    const std::pair<const char*, const char*> cases[] = {
        {"Glimra Studio 2", "glimrastudio2"},
        {"Çekim-Pro!", "çekimpro"},
        {"日本 アプリ", "日本アプリ"},
        {"İz", "i\xcc\x87z"},
        {"  ", ""},
        {"a_b.c", "abc"},
    };
    for (const auto& [name, slug] : cases) EXPECT_EQ(VeskFeedbackService::normalizedAppSlug(name), slug) << name;
}

TEST(VeskFeedbackService, DescribesTheOperatingSystemAsLinux) {
    // The version needs exactly three numeric parts, and the text in parentheses may be neither
    // empty nor contain further parentheses.
    EXPECT_TRUE(
        std::regex_match(VeskFeedbackService::currentOSDescription(), std::regex(R"(Linux \d+\.\d+\.\d+ \([^()]+\))")))
        << VeskFeedbackService::currentOSDescription();
}

TEST(VeskFeedbackService, BuildsTheWebLinkPerLanguage) {
    std::string os = VeskFeedbackService::currentOSDescription();
    // The description differs between machines, so the expected link is built from the real one.
    // Only its spaces are encoded; the parentheses are expected to appear in the query as they
    // are.
    os = std::regex_replace(os, std::regex(" "), "%20");
    EXPECT_EQ(VeskFeedbackService::webFeedbackURL("Glimra 2", kVersion, VeskFeedbackKind::bug, VeskLanguage::tr,
                                                  " https://example.org/ "),
              "https://example.org/tr/geri-bildirim?type=bug&source=desktop_app&os=" + os +
                  "&app=glimra2&version=1.1.8");
    // A name without letters or digits gives an empty slug. The app and version parameters are
    // then left out altogether instead of being sent with empty values.
    EXPECT_EQ(VeskFeedbackService::webFeedbackURL("!!", {"", ""}, VeskFeedbackKind::newApp, VeskLanguage::ptBR,
                                                  "https://example.org"),
              "https://example.org/pt-BR/feedback?type=new_app&source=desktop_app&os=" + os);
}

TEST(VeskFeedbackService, OpensOnlyHTTPLinksInTheBrowser) {
    testsupport::ScopedDesktopOpener desktop;

    EXPECT_TRUE(VeskFeedbackService::openInBrowser("Glimra", kVersion, VeskFeedbackKind::feature, VeskLanguage::en,
                                                   "https://example.org"));
    EXPECT_FALSE(VeskFeedbackService::openInBrowser("Glimra", kVersion, VeskFeedbackKind::feature, VeskLanguage::en,
                                                    "ftp://example.org"));
    EXPECT_FALSE(VeskFeedbackService::openInBrowser("Glimra", kVersion, VeskFeedbackKind::feature, VeskLanguage::en,
                                                    "javascript:alert(1)"));
    EXPECT_FALSE(VeskFeedbackService::openInBrowser("Glimra", kVersion, VeskFeedbackKind::feature, VeskLanguage::en,
                                                    "file:///etc"));
    // A single entry shows that the three refused addresses never reached the desktop, which the
    // false results alone would not prove.
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0].path(), "/en/feedback");
    EXPECT_EQ(QUrlQuery(desktop.opened[0]).queryItemValue("type"), "feature");
}

TEST(VeskFeedbackService, TellsTheLinkWhenNoBrowserTookThePage) {
    // Hides the file's Case alias inside this test. opens is the answer the fake desktop gives,
    // reachesDesktop whether it is asked at all, told whether the callback runs, and withLink
    // whether the callback receives an address.
    struct Case {
        const char* base;
        bool opens;
        bool reachesDesktop;
        bool told;
        bool withLink;
    };
    const Case cases[] = {
        {"https://example.org", true, true, false, false},
        {"https://example.org", false, true, true, true},
        // Refused by the desktop: still told, with the link to copy.
        {"ftp://example.org", true, false, true, true},
        // No link can be formed from an address without a scheme.
        {"example.org", true, false, true, false},
    };
    for (const Case& c : cases) {
        testsupport::ScopedDesktopOpener desktop;
        desktop.opens = c.opens;
        // A counter instead of a flag, so that a callback running twice fails too.
        int told = 0;
        std::optional<std::string> link;
        VeskFeedbackService::openInBrowser("Glimra", kVersion, VeskFeedbackKind::bug, VeskLanguage::tr, c.base,
                                           [&](const std::optional<std::string>& unopened) {
                                               ++told;
                                               link = unopened;
                                           });
        EXPECT_EQ(desktop.opened.size(), c.reachesDesktop ? 1u : 0u) << c.base;
        EXPECT_EQ(told, c.told ? 1 : 0) << c.base << " " << c.opens;
        EXPECT_EQ(link.has_value(), c.withLink) << c.base;
        if (c.withLink) {
            EXPECT_EQ(link, VeskFeedbackService::webFeedbackURL("Glimra", kVersion, VeskFeedbackKind::bug,
                                                                VeskLanguage::tr, std::string(c.base)));
        }
        // The address handed to the user must be the very one the desktop declined, in its fully
        // encoded form.
        if (c.reachesDesktop && c.told) {
            EXPECT_EQ(link, desktop.opened[0].toString(QUrl::FullyEncoded).toStdString()) << "the link it was given";
        }
    }
}

QImage sampleImage() {
    // The one blue pixel sits in the lower row, so a vertical flip or a swap of red and blue
    // during encoding changes the image.
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    image.setPixel(1, 1, qRgba(0, 0, 255, 255));
    return image;
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    // The buffer writes straight into bytes, which is declared first so that it outlives the
    // buffer.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

TEST(VeskFeedbackService, TurnsTheClipboardImageIntoAPNGAttachment) {
    platform::MemoryClipboard clipboard;
    const QImage image = sampleImage();

    // The image data is deliberately not a valid PNG: what is offered as image/png is passed on
    // without being decoded. The text entry ahead of it must be ignored.
    clipboard.write({{"text/plain", "a caption"}, {"image/png", "png bytes as they are"}});
    auto attachment = VeskFeedbackService::readScreenshotFromPasteboard(clipboard);
    ASSERT_TRUE(attachment);
    EXPECT_EQ(attachment->data, "png bytes as they are");
    EXPECT_EQ(attachment->mimeType, "image/png");
    EXPECT_TRUE(std::regex_match(attachment->filename, std::regex(R"(clipboard-\d{10,}\.png)")))
        << attachment->filename;
    EXPECT_TRUE(std::regex_match(attachment->id, std::regex(R"([0-9A-F]{8}-([0-9A-F]{4}-){3}[0-9A-F]{12})")));

    // TIFF, and other image types, are re-encoded; an undecodable one is passed over.
    const std::pair<const char*, const char*> reencoded[] = {{"image/tiff", "TIFF"}, {"image/bmp", "BMP"}};
    for (const auto& [type, format] : reencoded) {
        // The undecodable type stands first, so the reader has to go on to the next one instead of
        // giving up.
        clipboard.write({{"image/x-broken", "not an image"}, {type, encoded(image, format)}});
        attachment = VeskFeedbackService::readScreenshotFromPasteboard(clipboard);
        ASSERT_TRUE(attachment) << type;
        EXPECT_EQ(attachment->mimeType, "image/png");
        // Pixels are compared, not encoded bytes. QImage treats images of different formats as
        // unequal, so the decoded one is first brought to the format of the sample.
        EXPECT_EQ(
            QImage::fromData(QByteArray::fromStdString(attachment->data), "PNG").convertToFormat(QImage::Format_ARGB32),
            image)
            << type;
    }

    clipboard.write({{"text/plain", "just text"}});
    EXPECT_EQ(VeskFeedbackService::readScreenshotFromPasteboard(clipboard), std::nullopt);
    clipboard.write({{"image/tiff", "broken"}});
    EXPECT_EQ(VeskFeedbackService::readScreenshotFromPasteboard(clipboard), std::nullopt);
}

TEST(VeskFeedbackService, PassesOverAClipboardJPEGOfTooManyScans) {
    platform::MemoryClipboard clipboard;
    const std::string ordinary = testsupport::progressiveJPEG({64, 48});
    // The same picture is offered twice, first with one scan more than the limit and then as it
    // was, so the scan count alone decides between refusal and acceptance.
    clipboard.write(
        {{"image/jpeg", QByteArray::fromStdString(testsupport::withScans(ordinary, platform::jpeg::kMaxScans + 1))}});
    EXPECT_EQ(VeskFeedbackService::readScreenshotFromPasteboard(clipboard), std::nullopt);
    clipboard.write({{"image/jpeg", QByteArray::fromStdString(ordinary)}});
    const auto attachment = VeskFeedbackService::readScreenshotFromPasteboard(clipboard);
    ASSERT_TRUE(attachment);
    // Only the size is compared, because JPEG does not preserve exact pixel values.
    EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(attachment->data), "PNG").size(), QSize(64, 48));
}

TEST(VeskFeedbackService, NamesTheApplicationFromTheBundleThenTheProcess) {
    testsupport::TempDir dir;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the bundle reads it. The display name holds only blanks and must be passed over for
    // CFBundleName, which is trimmed of its space and newline.
    std::ofstream(dir / "Info.plist") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                         "<key>CFBundleDisplayName</key><string>  </string>"
                                         "<key>CFBundleName</key><string> Glimra\n</string></dict></plist>\n";
    EXPECT_EQ(VeskFeedbackService::resolvedCurrentAppName(platform::Bundle(dir.path()), "Fallback"), "Glimra");

    testsupport::TempDir empty;
    // Without an Info.plist the name of the running executable is used, ahead of the fallback
    // passed in.
    EXPECT_EQ(VeskFeedbackService::resolvedCurrentAppName(platform::Bundle(empty.path()), "Fallback"),
              platform::Bundle::executablePath().filename().string());
}

TEST(VeskFeedbackError, DescribesEachCaseInBothLanguages) {
    EXPECT_EQ(VeskFeedbackError::tooManyScreenshots(5).description(VeskLanguage::en),
              "You can attach up to 5 screenshots.");
    EXPECT_EQ(VeskFeedbackError::screenshotTooLarge(5).description(VeskLanguage::tr),
              "Her ekran görüntüsü en fazla 5 MB olabilir.");
    EXPECT_EQ(VeskFeedbackError::networkFailure("timed out").description(VeskLanguage::en),
              "Could not reach tavrel.com (timed out). You can open the feedback page in your browser instead.");
    EXPECT_EQ(VeskFeedbackError::networkFailure("timed out").description(VeskLanguage::tr),
              "tavrel.com adresine ulaşılamadı (timed out). Dilerseniz tarayıcıdan göndermeyi deneyebilirsiniz.");
    // The server's own text is passed through untranslated, so a Turkish message stays Turkish
    // when English is asked for.
    EXPECT_EQ(VeskFeedbackError::serverRejected("Kota doldu").description(VeskLanguage::en), "Kota doldu");
    EXPECT_STREQ(VeskFeedbackError::invalidEmail().what(), "Please enter a valid email address.");
}

} // namespace
