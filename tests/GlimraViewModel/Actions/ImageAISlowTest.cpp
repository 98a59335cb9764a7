// Redaction and recognition through the studio with real Tesseract and
// ZXing: what reaches the clipboard, the banner and the HUD.

#include <algorithm>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include "ActionsFixture.hpp"
#include "support/UITextFixtures.hpp"

using testsupport::ActionsFixture;

namespace {

// Drives the studio view model through its redaction and recognition commands on pictures painted
// in memory, then checks the state it leaves behind. The helpers draw text and codes at known
// pixel positions, so a test can compare regions of a copied picture with the original or place a
// redaction exactly. Each test opens a picture through the slide callback of the HUD. It then
// waits for a command with run(), or starts one with launch(), changes the editor meanwhile and
// waits with finish(). Messages are compared whole where their wording is fixed, and by prefix or
// fragment where recognition or timing can vary.
struct Screenshot {
    QImage image;
    // One rectangle per secret, in image pixels and drawing order. It bounds the glyphs of the
    // value alone, without its label.
    std::vector<QRect> secretInk;
};

// Settings rows in a readable size; some of the values are secrets.
Screenshot secretsScreenshot() {
    Screenshot shot{QImage(900, 300, QImage::Format_RGBA8888_Premultiplied), {}};
    shot.image.fill(QColor(250, 250, 252));
    QPainter painter(&shot.image);
    QFont font("DejaVu Sans Mono");
    // A size in pixels, not points, keeps the text independent of the screen's resolution.
    font.setPixelSize(20);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 36));
    // The metrics must come from the same font as the painter's, or the ink rectangles would miss
    // the drawn glyphs.
    const QFontMetrics metrics(font);
    const std::pair<QString, QString> rows[] = {
        {"api_key=", "sk-proj-4fXk9QmZ2LbT7wRy8NcV"},
        {"Contact: ", "alice.johnson@example.com"},
        {"IBAN: ", "DE89 3704 0044 0532 0130 00"},
    };
    int baseline = 70;
    for (const auto& [label, secret] : rows) {
        painter.drawText(40, baseline, label + secret);
        // The bounding rectangle is relative to the pen position on the baseline, so its top is
        // negative. Moving it by the left margin plus the label's advance, and down by the
        // baseline, gives image pixels: in the first row 40 plus the width of "api_key=" across
        // and 70 down.
        shot.secretInk.push_back(
            metrics.tightBoundingRect(secret).translated(40 + metrics.horizontalAdvance(label), baseline));
        // The three rows get the baselines 70, 140 and 210, inside the height of 300.
        baseline += 70;
    }
    return shot;
}

// A harmless note above two secrets, in a terminal's font.
QImage noteWithSecrets() {
    QImage image(900, 260, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(250, 250, 252));
    QPainter painter(&image);
    QFont font("DejaVu Sans Mono");
    font.setPixelSize(20);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 36));
    // This line stands alone near the top, so a box from y 30 to 70 can cover it without touching
    // the rows below.
    painter.drawText(40, 60, "Release notes for the spring build");
    painter.drawText(40, 130, "api_key=sk-proj-4fXk9QmZ2LbT7wRy8NcV");
    painter.drawText(40, 200, "Contact: alice.johnson@example.com");
    return image;
}

// These must stay equal to the values noteWithSecrets() draws, labels left out; otherwise the
// searches for leaked text would pass without testing anything.
constexpr const char* kNoteSecrets[] = {"sk-proj-4fXk9QmZ2LbT7wRy8NcV", "alice.johnson@example.com"};

// Whether `text` holds six characters in a row of `secret`: enough to read
// part of it back, whatever the recogniser made of the rest.
bool holdsPartOf(const std::string& text, const std::string& secret) {
    constexpr std::size_t kRun = 6;
    // Adding kRun to i, instead of subtracting it from the unsigned size, keeps a secret shorter
    // than six characters from wrapping around: the loop is skipped and the answer is false. The
    // 25 characters of the e-mail address give 20 windows, i from 0 to 19.
    for (std::size_t i = 0; i + kRun <= secret.size(); ++i)
        if (text.find(secret.substr(i, kRun)) != std::string::npos) return true;
    return false;
}

// "1 line", "2 lines", ...
std::string linesOf(const std::string& text, const std::string& noun) {
    // Newlines separate lines here, so "a\nb" counts as 2. Empty text still counts as 1, and a
    // trailing newline adds one.
    const auto count = std::count(text.begin(), text.end(), '\n') + 1;
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

QImage qrCode(const std::string& text) {
    // The margin is the quiet zone in modules. A short payload such as "p1" needs 21 modules, 29
    // with the margin, so each module becomes 5 pixels wide within the 160.
    const ZXing::BitMatrix bits =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(4).encode(text, 160, 160);
    // The size is taken from the matrix because the writer returns a larger one when the code does
    // not fit the requested 160.
    QImage image(bits.width(), bits.height(), QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            image.setPixel(x, y, bits.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

// A page with the given text lines on the left and codes on the right.
QImage pageWith(const std::vector<QString>& lines, const std::vector<std::string>& codes) {
    QImage page(900, 420, QImage::Format_RGBA8888_Premultiplied);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font("DejaVu Sans");
    font.setPixelSize(26);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Baselines run 80, 140, 200 and so on, which leaves room for six lines in the height of 420.
    // With no lines and no codes the page stays blank white.
    int baseline = 80;
    for (const auto& line : lines) {
        painter.drawText(30, baseline, line);
        baseline += 60;
    }
    // Codes 160 pixels wide land at x 460 and 670, so two fit on the page; a third would start at
    // 880 and be cut off at 900.
    int x = 460;
    for (const auto& code : codes) {
        painter.drawImage(QPoint(x, 60), qrCode(code));
        x += 210;
    }
    return page;
}

// Annotation points are fractions of the picture's size, so they are scaled back to pixels here.
// Points {0.1, 0.1} and {0.5, 0.5} on a 160×100 picture give a rectangle at 16,10 that is 64 wide
// and 40 high.
QRectF pixelRect(const AnnotationItem& item, const QImage& image) {
    return QRectF(item.startPoint.x * image.width(), item.startPoint.y * image.height(),
                  (item.endPoint.x - item.startPoint.x) * image.width(),
                  (item.endPoint.y - item.startPoint.y) * image.height());
}

int differingPixels(const QImage& a, const QImage& b, const QRect& area) {
    int count = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence the
    // inclusive bounds. The area must lie within both pictures, since reading a pixel outside an
    // image is undefined.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// The areas a redaction summary names and the sum of the counts it lists:
// "Auto-redacted 9 sensitive area(s): 3 Email, 2 IBAN" gives {9, 5, 2}.
struct SummaryCounts {
    // Stays at -1 when the text is not a redaction summary, which keeps that case apart from a
    // summary naming 0 areas.
    int areas = -1;
    int listed = 0;
    int categories = 0;
};
SummaryCounts summaryCounts(const std::string& summary) {
    static const std::string lead = "Auto-redacted ";
    SummaryCounts counts;
    if (summary.rfind(lead, 0) != 0) return counts;
    // stoi reads the digits and stops at the space after them. It throws if no number follows the
    // lead text, which fails the calling test.
    counts.areas = std::stoi(summary.substr(lead.size()));
    const auto colon = summary.find(": ");
    // Without a colon the position starts at npos and the loop never runs, so nothing counts as
    // listed. Otherwise it starts at the first number after ": ".
    for (auto at = colon == std::string::npos ? colon : colon + 2; at != std::string::npos && at < summary.size();) {
        counts.listed += std::stoi(summary.substr(at));
        ++counts.categories;
        // Each entry ends at ", " and the next must begin with its number. In "3 Email, 2 IBAN"
        // the position moves from the 3 to the 2, then to npos, which ends the loop.
        const auto comma = summary.find(", ", at);
        at = comma == std::string::npos ? comma : comma + 2;
    }
    return counts;
}

class ImageAISlowTest : public ActionsFixture {
protected:
    // The picture comes into the editor from a slide of the quick HUD, so the
    // HUD hears how the actions on it go.
    void openFromHUD(const QImage& image, const std::string& title) {
        ui.quickHUD.onSelectSlide(QUuid::createUuid(), image, title, std::nullopt);
    }
    // Beautify is switched off so that the copied picture keeps the size of the source and pixels
    // can be compared at the same coordinates. A test that needs the frame must switch it on
    // again.
    GlimraStudioViewModel& editorWith(const QImage& image) {
        auto& vm = studio();
        openFromHUD(image, "Shot");
        vm.setShowBeautifyInEditor(false);
        return vm;
    }
};

TEST_F(ImageAISlowTest, RedactionCoversTheSecretsInTheCopiedPicture) {
    const Screenshot shot = secretsScreenshot();
    auto& vm = editorWith(shot.image);
    // The checks below expect covers of one flat colour, so the solid tool is chosen before the
    // run.
    vm.setSelectedTool(AnnotationTool::solidRedact);
    run(vm.runSmartPrivacyAutoRedact(true, true));

    ASSERT_EQ(vm.annotations().size(), 3u) << headline();
    EXPECT_FALSE(vm.isRunningImageAI());
    const QImage copied = clipboardPicture();
    // Reading both pictures at the same coordinates makes sense only if the sizes agree, so a
    // mismatch stops the test here.
    ASSERT_EQ(copied.size(), shot.image.size());
    const QImage original = shot.image.convertToFormat(QImage::Format_ARGB32);
    const QImage redacted = copied.convertToFormat(QImage::Format_ARGB32);
    for (const QRect& ink : shot.secretInk) {
        // One pixel is given up on each side, so rounding at the edge of a cover does not fail the
        // test.
        const QRectF inner = QRectF(ink).adjusted(1, 1, -1, -1);
        EXPECT_TRUE(std::any_of(vm.annotations().begin(), vm.annotations().end(), [&](const AnnotationItem& item) {
            return pixelRect(item, shot.image).contains(inner);
        }));
        // Under a solid box the ink no longer shows: one colour throughout.
        const QRgb cover = redacted.pixel(ink.center());
        // Counts pixels unlike the one at the centre of the ink. The test thereby demands a
        // uniform cover without fixing its colour.
        int differing = 0;
        for (int y = ink.top(); y <= ink.bottom(); ++y)
            for (int x = ink.left(); x <= ink.right(); ++x) differing += redacted.pixel(x, y) != cover;
        EXPECT_EQ(differing, 0) << ink.x() << "," << ink.y();
        // The cover must also change the picture: more than a quarter of the area has to differ
        // from the original. An ink rectangle of 280×20 has 5600 pixels, so over 1400 must have
        // changed.
        EXPECT_GT(differingPixels(original, redacted, ink), ink.width() * ink.height() / 4);
    }
    // The label "Contact:" before the e-mail stays readable.
    EXPECT_EQ(differingPixels(original, redacted, QRect(40, 118, 60, 28)), 0);

    ASSERT_TRUE(vm.actionBanner());
    EXPECT_TRUE(vm.actionBanner()->isSuccess());
    ASSERT_EQ(vm.actionBanner()->steps().size(), 2u);
    // Only the start is compared, because the rest of this title depends on the scan.
    EXPECT_EQ(vm.actionBanner()->steps()[0].title().rfind("OCR scanned ", 0), 0u);
    EXPECT_EQ(vm.actionBanner()->steps()[1].title(), "Applied 3 real redaction mask(s) + updated Ctrl+V clipboard");
    EXPECT_EQ(ui.quickHUD.statuses.back(), "✓ Redacted 3 item(s) — Ctrl+V Ready");
}

// Secrets of every category, one a line: the summary lists every category
// it found, and each count the user sees is of the same covers.
TEST_F(ImageAISlowTest, EveryCountOfARedactionIsOfTheSameCovers) {
    // Label, secret and trailing text are joined into one line per sample, so each secret is found
    // within its surroundings.
    std::vector<QString> lines;
    for (const auto& sample : testsupport::secretSamples())
        lines.push_back(sample.label + sample.secret + sample.after);
    auto& vm = editorWith(testsupport::renderLines(lines, {testsupport::FixtureFont::proportional, 16, false}).image);
    run(vm.runSmartPrivacyAutoRedact(true, true));

    const SummaryCounts counts = summaryCounts(toast());
    // Stops on -1, when the toast is no summary, as well as on 0, since the comparisons below
    // would then mean nothing.
    ASSERT_GT(counts.areas, 0) << toast();
    // More categories than a summary of the three largest would name.
    EXPECT_GE(counts.categories, 4) << toast();
    // A summary that left out a category would break this sum: 12 areas with only 5, 4 and 2
    // listed add up to 11.
    EXPECT_EQ(counts.listed, counts.areas) << toast();
    // The number is taken from the toast, not fixed in the test, and the banner step and the HUD
    // status must repeat it.
    const std::string areas = std::to_string(counts.areas);
    EXPECT_EQ(headline(), "✓ " + toast());
    ASSERT_EQ(vm.actionBanner()->steps().size(), 2u);
    EXPECT_EQ(vm.actionBanner()->steps()[1].title(),
              "Applied " + areas + " real redaction mask(s) + updated Ctrl+V clipboard");
    EXPECT_EQ(ui.quickHUD.statuses.back(), "✓ Redacted " + areas + " item(s) — Ctrl+V Ready");
}

TEST_F(ImageAISlowTest, ARedactionWhoseCopyFailsEmptiesTheClipboard) {
    const Screenshot shot = secretsScreenshot();
    auto& vm = editorWith(shot.image);
    // The unredacted capture is on the clipboard, as after a capture.
    vm.copyCGImageToClipboard(shot.image, std::nullopt, false);
    // A frame too large to draw: rendering the copy fails.
    BeautifyStyle huge = vm.beautifyStyle();
    huge.enabled = true;
    huge.padding = 1e7;
    vm.setBeautifyStyle(huge);
    // editorWith() switched beautify off. Without this line the oversized padding would not take
    // part in the copy, and the failure under test would not occur.
    vm.setShowBeautifyInEditor(true);
    run(vm.runSmartPrivacyAutoRedact(true, true));

    // The covers stay on the picture although the copy failed.
    EXPECT_FALSE(vm.annotations().empty());
    // The unredacted capture was on the clipboard before the run. Leaving it there would let
    // Ctrl+V paste the secrets after the user asked for a redaction.
    EXPECT_TRUE(engines.clipboard.formats().empty());
    ASSERT_TRUE(vm.actionBanner());
    EXPECT_FALSE(vm.actionBanner()->isSuccess());
    EXPECT_EQ(headline(), "Redacted, but the copy failed — clipboard cleared");
    EXPECT_EQ(toast(), "Redacted, but the copy failed — clipboard cleared");
    EXPECT_TRUE(vm.toastIsError());
    // After a successful copy this title goes on with "+ updated Ctrl+V clipboard"; here that part
    // must be absent.
    EXPECT_EQ(vm.actionBanner()->steps().at(1).title(), "Applied 3 real redaction mask(s)");
    EXPECT_EQ(ui.quickHUD.statuses.back().find("✓"), std::string::npos);
}

TEST_F(ImageAISlowTest, ACaptureLoadedDuringTheScanKeepsItsPictureAndAnnotations) {
    auto& vm = editorWith(secretsScreenshot().image);
    launch(vm.runSmartPrivacyAutoRedact(true, false));
    // Shows that the scan is still under way, so the picture loaded next really arrives in the
    // middle of it.
    EXPECT_TRUE(vm.isRunningImageAI());
    vm.loadCapturedImage(picture(), "Newer", false);
    vm.addAnnotation({0.1, 0.1}, {0.5, 0.5}, {});
    // A copy of the list, not a reference, so the comparison after finish() notices any cover the
    // late result might add.
    const auto annotations = vm.annotations();
    ASSERT_TRUE(finish());

    EXPECT_EQ(vm.currentTitle(), "Newer");
    // The new picture measures 160×100 and the scanned one 900×300, so the size tells which of
    // them is in the editor.
    EXPECT_EQ(vm.sourceImage().size(), QSize(160, 100));
    EXPECT_EQ(vm.annotations(), annotations);
    EXPECT_EQ(toast(), "The image changed while this ran — result dropped");
    EXPECT_FALSE(vm.isRunningImageAI());
    EXPECT_EQ(engines.clipboard.writes, 0);
}

TEST_F(ImageAISlowTest, RecognitionCopiesCodesThenText) {
    auto& vm = editorWith(pageWith({"Quarterly report", "Revenue grew"}, {"p1", "p2"}));
    run(vm.runOCROnCurrentImage(true, true));

    ASSERT_TRUE(vm.ocrResult());
    const std::string text = vm.ocrResult()->fullText();
    EXPECT_NE(text.find("Quarterly report"), std::string::npos) << text;
    ASSERT_EQ(vm.detectedQRCodes().size(), 2u);
    // The payloads are kept in the order of detection for the clipboard check, which expects one
    // code a line, a blank line, then the text. They are sorted only afterwards, because the test
    // does not fix which code is found first.
    std::vector<std::string> payloads{vm.detectedQRCodes()[0].payload, vm.detectedQRCodes()[1].payload};
    EXPECT_EQ(clipboardText(), payloads[0] + "\n" + payloads[1] + "\n\n" + text);
    std::sort(payloads.begin(), payloads.end());
    EXPECT_EQ(payloads, (std::vector<std::string>{"p1", "p2"}));
    // With a single line the message would use the singular, so the wording expected below needs
    // at least two.
    ASSERT_GT(vm.ocrResult()->lines.size(), 1u);
    const std::string lines = std::to_string(vm.ocrResult()->lines.size());
    // The fake clock stands still: under two milliseconds shows as 1.
    EXPECT_EQ(headline(), "✓ OCR copied " + lines + " lines + 2 QR (1 ms) — Press Ctrl+V");
    EXPECT_EQ(ui.quickHUD.statuses.back(), "✓ " + lines + " OCR lines + 2 QR — Ctrl+V Ready");
    EXPECT_TRUE(vm.isOCRDrawerVisible());
    EXPECT_FALSE(vm.isRunningOCR());

    // Emptied first, so the text found next can only come from copyOCRText(), which copies the
    // text without the codes.
    engines.clipboard.clear();
    vm.copyOCRText();
    EXPECT_EQ(clipboardText(), text);
    EXPECT_EQ(vm.actionBanner()->actionKey(), "ocr-copy");
}

TEST_F(ImageAISlowTest, TextUnderARedactionIsNeverCopied) {
    auto& vm = editorWith(noteWithSecrets());
    run(vm.runSmartPrivacyAutoRedact(false, false));
    // Without any cover the rest of the test would say nothing about hidden text.
    ASSERT_FALSE(vm.annotations().empty()) << headline();
    run(vm.runOCROnCurrentImage(true, true));

    const std::string copied = clipboardText();
    // The harmless line must survive; otherwise an empty copy would pass the searches for secrets.
    EXPECT_NE(copied.find("Release notes"), std::string::npos) << copied;
    for (const std::string secret : kNoteSecrets) EXPECT_FALSE(holdsPartOf(copied, secret)) << copied;
    ASSERT_TRUE(vm.unredactedOCRResult());
    EXPECT_EQ(vm.unredactedOCRResult()->fullText(), copied);
    // The line count is derived from the copied text, so the message has to count what was copied,
    // not the lines withheld.
    EXPECT_EQ(headline(), "✓ OCR copied " + linesOf(copied, "line") + " (1 ms) — Press Ctrl+V");
    EXPECT_EQ(ui.quickHUD.statuses.back(), "✓ " + linesOf(copied, "OCR line") + " — Ctrl+V Ready");

    // A redaction drawn by hand after the recognition keeps its text off the
    // clipboard too.
    vm.setSelectedTool(AnnotationTool::solidRedact);
    // Pixel positions divided by the picture's 900×260 give the fractions an annotation needs. The
    // box spans x 30 to 560 and y 30 to 70, around the note whose baseline is 60 and above the
    // next row at 130.
    vm.addAnnotation({30.0 / 900, 30.0 / 260}, {560.0 / 900, 70.0 / 260}, {});
    engines.clipboard.clear();
    vm.copyOCRText();
    const std::string again = clipboardText();
    EXPECT_EQ(again.find("Release"), std::string::npos) << again;
    EXPECT_EQ(again.find("spring"), std::string::npos) << again;
    for (const std::string secret : kNoteSecrets) EXPECT_FALSE(holdsPartOf(again, secret)) << again;
    EXPECT_EQ(headline(), "✓ OCR text copied — Ready for Ctrl+V");
}

TEST_F(ImageAISlowTest, ACodeRedactedWhileTheRecognitionRunsIsNotCopied) {
    auto& vm = editorWith(pageWith({"Quarterly report"}, {"https://example.org/private"}));
    launch(vm.runOCROnCurrentImage(true, true));
    vm.setSelectedTool(AnnotationTool::blurRedact);
    // The code is drawn at 460,60 and is 160 pixels wide, so this box from 450,50 to 630,230
    // covers it with ten pixels to spare on each side.
    vm.addAnnotation({450.0 / 900, 50.0 / 420}, {630.0 / 900, 230.0 / 420}, {});
    ASSERT_TRUE(finish());

    const std::string copied = clipboardText();
    EXPECT_NE(copied.find("Quarterly report"), std::string::npos) << copied;
    EXPECT_EQ(copied.find("example.org"), std::string::npos) << copied;
    // Detection still reports the code. It is the unredacted list that leaves it out, and the
    // clipboard and headline must agree with that list.
    EXPECT_EQ(vm.detectedQRCodes().size(), 1u);
    EXPECT_TRUE(vm.unredactedQRCodes().empty());
    // The fake clock moves on while the test waits: only the count is fixed.
    EXPECT_EQ(headline().rfind("✓ OCR copied 1 line (", 0), 0u) << headline();
    EXPECT_EQ(headline().find("QR"), std::string::npos) << headline();
}

TEST_F(ImageAISlowTest, ACodeAloneOrNothingAtAll) {
    auto& vm = editorWith(pageWith({}, {"https://example.org/only"}));
    run(vm.runOCROnCurrentImage(true, true));
    // With no text recognised the payload stands alone, without the blank line that otherwise
    // separates codes from text.
    EXPECT_EQ(clipboardText(), "https://example.org/only");
    EXPECT_EQ(headline(), "✓ QR decoded (1 ms) — Ready for Ctrl+V");
    EXPECT_EQ(vm.actionBanner()->detail(), "https://example.org/only");
    EXPECT_EQ(ui.quickHUD.statuses.back(), "✓ QR copied — Ctrl+V Ready");

    // With both arguments false the headline gives the counts only and promises nothing about the
    // clipboard.
    run(vm.runOCROnCurrentImage(false, false));
    EXPECT_EQ(headline(), "✓ Detected 0 lines + 1 QR (1 ms)");

    openFromHUD(pageWith({}, {}), "Blank");
    run(vm.runOCROnCurrentImage(true, true));
    EXPECT_EQ(headline(), "✓ Scan finished — 0 readable text or QR codes (1 ms)");
    EXPECT_EQ(ui.quickHUD.statuses.back(), "0 text/QR found");
    EXPECT_TRUE(vm.isOCRDrawerVisible());
    // A scan that finds nothing still leaves a result, one without lines, and not an unset one.
    EXPECT_TRUE(vm.ocrResult()->lines.empty());

    // Nothing recognised: nothing to copy again.
    engines.clipboard.clear();
    // Copying an empty result must leave the clipboard empty, without even an empty text entry on
    // it.
    vm.copyOCRText();
    EXPECT_TRUE(engines.clipboard.formats().empty());
}

TEST_F(ImageAISlowTest, ACleanPictureIsReportedClean) {
    auto& vm = editorWith(pageWith({"Nothing secret here"}, {}));
    run(vm.runSmartPrivacyAutoRedact(true, true));
    EXPECT_TRUE(vm.annotations().empty());
    EXPECT_EQ(vm.actionBanner()->steps().at(1).title(), "No API keys, cards, emails, IBANs or TCKN found");
    EXPECT_EQ(ui.quickHUD.statuses.back(), "✓ Clean — 0 secrets found");
    // With nothing to cover, the run does not write the picture to the clipboard, even with the
    // same arguments that make a redaction copy it.
    EXPECT_EQ(engines.clipboard.writes, 0);
}

} // namespace
