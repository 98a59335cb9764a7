// Scans through a scripted recogniser: annotations, counts, errors, and the summary line.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QPainter>
#include <gtest/gtest.h>

#include "GlimraCore/Privacy/SmartPrivacyRedactor.hpp"
#include "VeskKit/Vision/VeskVisionError.hpp"

namespace {

using C = SensitiveDataCategory;

// Returns fixed lines (others for an image larger than the first one it
// saw), or fails every attempt.
class ScriptedRecognizer final : public VeskTextRecognitionBackend {
public:
    explicit ScriptedRecognizer(std::vector<VeskOCRLine> lines, bool fails = false,
                                std::vector<VeskOCRLine> enlargedLines = {})
        : lines_(std::move(lines)), enlargedLines_(std::move(enlargedLines)), fails_(fails) {}

    VeskOCRResult performRecognition(const QImage& image, const std::vector<std::string>& languages,
                                     VeskRecognitionLevel level, bool) override {
        requestedLanguages = languages;
        levels.push_back(level);
        sizes.push_back(image.size());
        images.push_back(image);
        if (fails_) throw VeskVisionError(VeskVisionError::recognitionFailed, "Text recognition failed.");
        const bool enlarged = image.width() > sizes.front().width();
        return VeskOCRResult(enlarged ? enlargedLines_ : lines_);
    }

    std::vector<std::string> requestedLanguages;
    std::vector<VeskRecognitionLevel> levels;
    std::vector<QSize> sizes;
    std::vector<QImage> images;

private:
    std::vector<VeskOCRLine> lines_;
    std::vector<VeskOCRLine> enlargedLines_;
    bool fails_;
};

// Large enough that the scripted lines (4 % of the height) are ordinary text.
QImage blankImage(QSize size = {640, 640}) {
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// A finding on a row of its own unless given its area.
SensitiveFinding finding(C category, std::optional<GlimraRect> area = std::nullopt) {
    static int row = 0;
    row = (row + 1) % 15;
    return {QUuid::createUuid(), category, "••••", area.value_or(GlimraRect{0.1, 0.06 * row, 0.2, 0.05})};
}

TEST(SmartPrivacyScan, MakesOneRedactionPerFindingAtTheAccurateLevel) {
    ScriptedRecognizer recognizer({VeskOCRLine("mail alice@example.com", QRectF(0.1, 0.5, 0.6, 0.04), 0.9f),
                                   VeskOCRLine("nothing here", QRectF(0.1, 0.4, 0.6, 0.04), 0.9f),
                                   VeskOCRLine("xxxxxxxxxx 4111 1111 1111 1111", QRectF(0.995, 0.3, 0.0, 0.0), 0.9f)});
    const auto report = SmartPrivacyRedactor::shared().scanAndCreateRedactions(
        blankImage(), AnnotationTool::arrow, 100, SmartPrivacyRedactor::allCategories(), recognizer);

    EXPECT_EQ(recognizer.requestedLanguages, (std::vector<std::string>{"tr-TR", "en-US", "de-DE", "es-ES"}));
    EXPECT_EQ(recognizer.levels, std::vector<VeskRecognitionLevel>{VeskRecognitionLevel::accurate});
    EXPECT_EQ(report.scannedLineCount, 3);
    EXPECT_GE(report.elapsedMs, 1);
    ASSERT_EQ(report.findings.size(), 2u);
    ASSERT_EQ(report.annotations.size(), 2u);
    for (std::size_t i = 0; i < report.findings.size(); ++i) {
        const AnnotationItem& item = report.annotations[i];
        const GlimraRect& r = report.findings[i].normalizedTopLeftRect;
        EXPECT_EQ(item.tool, AnnotationTool::blurRedact);
        EXPECT_EQ(item.blurIntensity, 40);
        EXPECT_EQ(item.color, AnnotationColor(0.1, 0.09, 0.14, 1));
        EXPECT_EQ(item.startPoint, (GlimraPoint{std::clamp(r.minX(), 0.0, 1.0), std::clamp(r.minY(), 0.0, 1.0)}));
        EXPECT_EQ(item.endPoint, (GlimraPoint{std::clamp(r.maxX(), 0.0, 1.0), std::clamp(r.maxY(), 0.0, 1.0)}));
        EXPECT_TRUE(item.freehandPoints.empty());
        EXPECT_NE(item.id, report.findings[i].id);
    }
    // The card's rectangle is widened past the right edge; its annotation stays inside.
    EXPECT_GT(report.findings[1].normalizedTopLeftRect.maxX(), 1.0);
    EXPECT_EQ(report.annotations[1].endPoint.x, 1.0);

    const struct {
        AnnotationTool requested;
        AnnotationTool drawn;
        double blur;
        double stored;
    } tools[] = {
        {AnnotationTool::solidRedact, AnnotationTool::solidRedact, 18, 18},
        {AnnotationTool::blurRedact, AnnotationTool::blurRedact, 1, 4},
        {AnnotationTool::text, AnnotationTool::blurRedact, 18, 18},
    };
    for (const auto& t : tools) {
        const auto r = SmartPrivacyRedactor::shared().scanAndCreateRedactions(blankImage(), t.requested, t.blur,
                                                                              {C::email}, recognizer);
        ASSERT_EQ(r.annotations.size(), 1u);
        EXPECT_EQ(r.annotations[0].tool, t.drawn) << platform::rawValue(t.requested);
        EXPECT_EQ(r.annotations[0].blurIntensity, t.stored) << platform::rawValue(t.requested);
    }
}

TEST(SmartPrivacyScan, ReadsSmallTextAgainEnlarged) {
    // At 11 px the card reads with a wrong digit; enlarged it reads right.
    const QRectF box(0.1, 0.5, 0.6, 0.04);
    ScriptedRecognizer recognizer({VeskOCRLine("card 4111 1111 1111 1117", box, 0.9f)}, false,
                                  {VeskOCRLine("card 4111 1111 1111 1111", box, 0.9f),
                                   VeskOCRLine("nothing here", QRectF(0.1, 0.3, 0.6, 0.04), 0.9f)});
    const auto report = SmartPrivacyRedactor::shared().scanAndCreateRedactions(
        blankImage({400, 250}), AnnotationTool::blurRedact, 18, SmartPrivacyRedactor::allCategories(), recognizer);
    EXPECT_EQ(recognizer.sizes, (std::vector<QSize>{{400, 250}, {800, 500}}));
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_EQ(report.findings[0].category, C::creditCard);
    // The enlarged reading's normalised boxes fit the original image as they are.
    EXPECT_NEAR(report.findings[0].normalizedTopLeftRect.maxX(), 0.7 + 0.008, 1e-9);
    EXPECT_EQ(report.scannedLineCount, 2);

    // Text of ordinary size is read once.
    ScriptedRecognizer ordinary({VeskOCRLine("card 4111 1111 1111 1117", box, 0.9f)});
    SmartPrivacyRedactor::shared().scanAndCreateRedactions(blankImage({400, 1000}), AnnotationTool::blurRedact, 18,
                                                           SmartPrivacyRedactor::allCategories(), ordinary);
    EXPECT_EQ(ordinary.sizes.size(), 1u);
}

TEST(SmartPrivacyScan, ReadsAgainEnlargedOnlyTheRowsARuleCouldFireOn) {
    // Three rows of small text drawn as bars: a setting read surely, the
    // same setting read unsurely, and a card. Only the sure setting is left
    // out of the enlarged reading, and it keeps its first reading.
    QImage page = blankImage({400, 250});
    const int tops[] = {40, 100, 160};
    {
        QPainter painter(&page);
        for (const int top : tops) painter.fillRect(QRect(40, top, 240, 10), Qt::black);
    }
    auto boxAt = [](int top) { return QRectF(0.1, 1.0 - (top + 10) / 250.0, 0.6, 10 / 250.0); };
    const VeskOCRLine sure("RETRY_LIMIT_5=35 # retries", boxAt(tops[0]), 0.95f);
    const VeskOCRLine unsure("RETRY_LIMIT_6=42 # retries", boxAt(tops[1]), 0.6f);
    ScriptedRecognizer recognizer({sure, unsure, VeskOCRLine("card 4111 1111 1111 1117", boxAt(tops[2]), 0.9f)}, false,
                                  {VeskOCRLine("RETRY_LIMIT_6=42 # retries", boxAt(tops[1]), 0.9f),
                                   VeskOCRLine("card 4111 1111 1111 1111", boxAt(tops[2]), 0.9f)});
    const auto report = SmartPrivacyRedactor::shared().scanAndCreateRedactions(
        page, AnnotationTool::blurRedact, 18, SmartPrivacyRedactor::allCategories(), recognizer);
    ASSERT_EQ(recognizer.images.size(), 2u);
    const QImage& enlarged = recognizer.images[1];
    auto darkAt = [&](int x, int y) { return qGray(enlarged.pixel(2 * x, 2 * y)) < 128; };
    EXPECT_FALSE(darkAt(100, tops[0] + 5));
    EXPECT_TRUE(darkAt(100, tops[1] + 5));
    EXPECT_TRUE(darkAt(100, tops[2] + 5));
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_EQ(report.findings[0].category, C::creditCard);
    EXPECT_EQ(report.scannedLineCount, 3);

    // A page of rows no rule could fire on is read again with all of them erased.
    ScriptedRecognizer plain({sure});
    SmartPrivacyRedactor::shared().scanAndCreateRedactions(page, AnnotationTool::blurRedact, 18,
                                                           SmartPrivacyRedactor::allCategories(), plain);
    ASSERT_EQ(plain.images.size(), 2u);
    EXPECT_FALSE(qGray(plain.images[1].pixel(200, 2 * (tops[0] + 5))) < 128);
    EXPECT_TRUE(qGray(plain.images[1].pixel(200, 2 * (tops[1] + 5))) < 128);
}

TEST(SmartPrivacyScan, ReadsLettersWithMarksAsThePlainLetters) {
    // Recognition that knows Turkish reads the "G" of a name as "Ğ" and the
    // "=" as a dash; the name is still a name, and the value still covered.
    const QRectF box(0.1, 0.5, 0.8, 0.04);
    ScriptedRecognizer recognizer(
        {VeskOCRLine("OPS_PG_SI\u011eNING-Xhf10senqE85gwL881pjkY5rt5ivj8N0Q6sK90vIbZRsJFOav1Hp7", box, 0.9f),
         VeskOCRLine("\u0130MAGE_TAG=release-2026", QRectF(0.1, 0.3, 0.8, 0.04), 0.9f)});
    const auto report = SmartPrivacyRedactor::shared().scanAndCreateRedactions(
        blankImage(), AnnotationTool::blurRedact, 18, SmartPrivacyRedactor::allCategories(), recognizer);
    ASSERT_EQ(report.findings.size(), 1u);
    const GlimraRect& cover = report.findings[0].normalizedTopLeftRect;
    EXPECT_GT(cover.minX(), 0.1 + 0.8 * 14 / 74);
    EXPECT_LT(cover.minY(), 1.0 - box.center().y());
    EXPECT_GT(cover.maxY(), 1.0 - box.center().y());
}

TEST(SmartPrivacyScan, JoinsTheTouchingPiecesOfARow) {
    // The recogniser returned one row as two lines that touch, cutting the
    // address in two; lines a character or more apart stay apart.
    const double pitch = 0.01;
    ScriptedRecognizer recognizer(
        {VeskOCRLine(".silvadexample.org phone: +82 10-4280-1032", QRectF(0.233, 0.5, 0.42, 0.04), 0.9f),
         VeskOCRLine("on-call: kofi", QRectF(0.1, 0.5, 13 * pitch, 0.04), 0.9f),
         VeskOCRLine("see: ana", QRectF(0.1, 0.3, 8 * pitch, 0.04), 0.9f),
         VeskOCRLine(".haddad@example.com", QRectF(0.2, 0.3, 0.19, 0.04), 0.9f)});
    const auto report = SmartPrivacyRedactor::shared().scanAndCreateRedactions(blankImage(), AnnotationTool::blurRedact,
                                                                               18, {C::email}, recognizer);
    ASSERT_EQ(report.findings.size(), 2u);
    for (const auto& f : report.findings) {
        const GlimraRect& r = f.normalizedTopLeftRect;
        if (r.minY() < 0.5) {
            // Row of "on-call": the address from "kofi" on, 9 characters in; the label stays clear.
            EXPECT_LT(r.minX(), 0.1 + 9 * pitch);
            EXPECT_GT(r.minX(), 0.1 + 7 * pitch);
        } else {
            // Row of "see: ana", two characters short of the piece after it.
            EXPECT_GT(r.minX(), 0.1 + 8 * pitch);
        }
    }
}

TEST(SmartPrivacyScan, PassesRecognitionErrorsThrough) {
    ScriptedRecognizer failing({}, true);
    try {
        SmartPrivacyRedactor::shared().scanAndCreateRedactions(blankImage(), AnnotationTool::blurRedact, 18,
                                                               SmartPrivacyRedactor::allCategories(), failing);
        FAIL() << "expected the recognition error";
    } catch (const VeskVisionError& error) {
        EXPECT_EQ(error.code(), VeskVisionError::recognitionFailed);
    }

    ScriptedRecognizer silent({});
    const auto clean = SmartPrivacyRedactor::shared().scanAndCreateRedactions(
        blankImage(), AnnotationTool::blurRedact, 18, SmartPrivacyRedactor::allCategories(), silent);
    EXPECT_TRUE(clean.findings.empty());
    EXPECT_TRUE(clean.annotations.empty());
    EXPECT_EQ(clean.scannedLineCount, 0);
}

TEST(PrivacyRedactionReport, SummarisesInBothLanguages) {
    PrivacyRedactionReport clean;
    clean.scannedLineCount = 12;
    clean.elapsedMs = 1;
    EXPECT_EQ(clean.summary(VeskLanguage::en), "Clean — 0 sensitive items found across 12 text lines (1 ms)");
    EXPECT_EQ(clean.summary(VeskLanguage::tr), "Temiz — 12 satırda hassas veri bulunamadı (1 ms)");

    PrivacyRedactionReport one;
    one.findings = {finding(C::email)};
    EXPECT_EQ(one.summary(VeskLanguage::en), "Auto-redacted 1 sensitive area(s): 1 Email");
    EXPECT_EQ(one.summary(VeskLanguage::tr), "1 hassas alan otomatik sansürlendi: 1 E-posta");

    // Five categories: all of them, largest count first, a tie in category
    // order, so the counts listed add up to the areas.
    PrivacyRedactionReport many;
    many.findings = {finding(C::ipAddress),   finding(C::email),       finding(C::ipAddress),
                     finding(C::phoneNumber), finding(C::ipAddress),   finding(C::creditCard),
                     finding(C::phoneNumber), finding(C::apiKeyToken), finding(C::email)};
    EXPECT_EQ(many.summary(VeskLanguage::en), "Auto-redacted 9 sensitive area(s): 3 IP Address, 2 Email, "
                                              "2 Phone Number, 1 API Key / Token, 1 Credit Card");
    EXPECT_EQ(many.summary(VeskLanguage::tr), "9 hassas alan otomatik sansürlendi: 3 IP Adresi, 2 E-posta, "
                                              "2 Telefon Numarası, 1 API Anahtarı / Token, 1 Kredi Kartı");
}

TEST(PrivacyRedactionReport, SummaryCountsTheAreasCovered) {
    // Two findings on the same words make one cover; one beside the image covers nothing.
    const GlimraRect word{0.2, 0.3, 0.4, 0.05};
    PrivacyRedactionReport report;
    report.findings = {finding(C::apiKeyToken, word), finding(C::email, GlimraRect{0.25, 0.31, 0.2, 0.03}),
                       finding(C::creditCard, word), finding(C::ipAddress, GlimraRect{1.02, 0.5, 0.1, 0.05}),
                       finding(C::email)};
    EXPECT_EQ(report.coveredAreaCount(), 2u);
    EXPECT_EQ(report.summary(VeskLanguage::en), "Auto-redacted 2 sensitive area(s): 1 API Key / Token, 1 Email");
    EXPECT_EQ(report.summary(VeskLanguage::tr),
              "2 hassas alan otomatik sansürlendi: 1 API Anahtarı / Token, 1 E-posta");

    // Covers that only overlap are separate areas.
    report.findings = {finding(C::email, GlimraRect{0.1, 0.3, 0.4, 0.05}),
                       finding(C::email, GlimraRect{0.3, 0.3, 0.4, 0.05})};
    EXPECT_EQ(report.summary(VeskLanguage::en), "Auto-redacted 2 sensitive area(s): 2 Email");

    // Nothing inside the image: clean.
    report.scannedLineCount = 3;
    report.findings = {finding(C::ipAddress, GlimraRect{1.02, 0.5, 0.1, 0.05})};
    EXPECT_EQ(report.summary(VeskLanguage::en), "Clean — 0 sensitive items found across 3 text lines (1 ms)");
}

} // namespace
