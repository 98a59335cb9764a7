// End to end with real Tesseract: a drawn screenshot holding secrets is scanned,
// the redactions are painted, and the output is read again.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "GlimraCore/Privacy/SmartPrivacyRedactor.hpp"
#include "GlimraCore/Render/AnnotationAndBeautifyRenderer.hpp"
#include "VeskKit/Vision/VeskVisionServices.hpp"
#include "support/TestEnvironment.hpp"

namespace {

const std::vector<std::string> kLanguages{"tr-TR", "en-US", "de-DE", "es-ES"};

// Every fragment here belongs to a secret; none may be read back after redaction.
const std::vector<std::string> kSecretFragments{
    "alice", "johnson", "example", "sk-proj", "4fXk9", "LbT7w", "8NcV", "DE89", "3704",
    "0044",  "0532",    "0130",    "4242",    "AKIA",  "SFOD",  "NN7E", "PLE",
};

struct Screenshot {
    QImage image;
    std::vector<QRect> secretInk; // pixel boxes of the drawn secrets
};

// A settings page as a user might capture it: a dark sidebar, a title and
// rows of label and value, some of the values secrets.
Screenshot settingsScreenshot() {
    // Small enough to keep the three readings of each test short on a busy machine.
    Screenshot shot{QImage(960, 520, QImage::Format_RGBA8888_Premultiplied), {}};
    shot.image.fill(QColor(248, 248, 250));
    QPainter painter(&shot.image);
    painter.fillRect(QRect(0, 0, 260, 520), QColor(32, 34, 42));

    QFont font("Inter");
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(QColor(220, 222, 230));
    painter.drawText(32, 80, "Profile");
    painter.drawText(32, 120, "Billing");

    QFont title("Inter");
    title.setPixelSize(28);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(20, 20, 24));
    painter.drawText(320, 90, "Account settings");

    QFont mono("DejaVu Sans Mono");
    mono.setPixelSize(17);
    struct Row {
        QString before, secret, after;
        QFont font;
    };
    const Row rows[] = {
        {"Contact: ", "alice.johnson@example.com", "", font},
        {"Last login from the desktop app", "", "", font},
        {"IBAN: ", "DE89 3704 0044 0532 0130 00", "", font},
        {"Card on file: ", "4242 4242 4242 4242", "", font},
        // Wide capitals before narrow letters: equal character widths would
        // end the cover well before the key does.
        {"Key ", "AKIAIOSFODNN7EXAMPLE", ", still valid till Jul 1", font},
        {"export OPENAI_API_KEY=", "sk-proj-4fXk9QmZ2LbT7wRy8NcV", "", mono},
    };
    painter.setPen(QColor(40, 40, 48));
    int baseline = 170;
    for (const auto& row : rows) {
        painter.setFont(row.font);
        painter.drawText(320, baseline, row.before + row.secret + row.after);
        if (!row.secret.isEmpty()) {
            const QFontMetrics metrics(row.font);
            shot.secretInk.push_back(metrics.tightBoundingRect(row.secret)
                                         .translated(320 + metrics.horizontalAdvance(row.before), baseline));
        }
        baseline += 56;
    }
    return shot;
}

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

QRectF pixelRect(const AnnotationItem& item, const QImage& image) {
    return QRectF(item.startPoint.x * image.width(), item.startPoint.y * image.height(),
                  (item.endPoint.x - item.startPoint.x) * image.width(),
                  (item.endPoint.y - item.startPoint.y) * image.height());
}

TEST(SmartPrivacyRedactorEndToEnd, CoversEverySecretSoNoneReadsBack) {
    const Screenshot shot = settingsScreenshot();

    // The words the recogniser reports make up each line's text.
    const VeskOCRResult before = VeskVisionServices::recognizeText(shot.image, kLanguages, true);
    ASSERT_FALSE(before.lines.empty());
    for (const auto& line : before.lines) {
        std::string joined;
        for (const auto& word : line.words) joined += (joined.empty() ? "" : " ") + word.text;
        EXPECT_EQ(joined, line.text);
    }

    const auto report = SmartPrivacyRedactor::shared().scanAndCreateRedactions(
        shot.image, AnnotationTool::solidRedact, 18, SmartPrivacyRedactor::allCategories());
    std::map<SensitiveDataCategory, int> counts;
    for (const auto& finding : report.findings) ++counts[finding.category];
    const std::map<SensitiveDataCategory, int> expected{{SensitiveDataCategory::apiKeyToken, 2},
                                                        {SensitiveDataCategory::email, 1},
                                                        {SensitiveDataCategory::iban, 1},
                                                        {SensitiveDataCategory::creditCard, 1}};
    EXPECT_EQ(counts, expected) << report.summary(VeskLanguage::en);
    ASSERT_EQ(report.annotations.size(), report.findings.size());
    // The lines as the recogniser returned them, at the size the redactor
    // read (small text is read at twice the size): a line split where it
    // crosses a region's edge still counts once.
    auto nonEmpty = [](const VeskOCRResult& reading) {
        return std::count_if(reading.lines.begin(), reading.lines.end(),
                             [](const VeskOCRLine& line) { return !line.text.empty(); });
    };
    const VeskOCRResult closer = VeskVisionServices::recognizeText(
        shot.image.scaled(shot.image.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), kLanguages, true);
    EXPECT_TRUE(report.scannedLineCount == nonEmpty(before) || report.scannedLineCount == nonEmpty(closer))
        << report.scannedLineCount << " lines counted; the recogniser returned " << nonEmpty(before)
        << " and, at twice the size, " << nonEmpty(closer);
    for (const auto& finding : report.findings)
        for (const auto& fragment : kSecretFragments)
            EXPECT_EQ(finding.maskedPreview.find(fragment), std::string::npos) << finding.maskedPreview;

    // Every drawn secret lies wholly inside one redaction (a pixel of slack for kerning).
    for (const QRect& ink : shot.secretInk) {
        const QRectF inner = QRectF(ink).adjusted(1, 1, -1, -1);
        const bool covered =
            std::any_of(report.annotations.begin(), report.annotations.end(),
                        [&](const AnnotationItem& item) { return pixelRect(item, shot.image).contains(inner); });
        EXPECT_TRUE(covered) << "secret ink at " << ink.x() << "," << ink.y() << " " << ink.width() << "×"
                             << ink.height();
    }

    // Paint the solid redactions and read the result again.
    QImage redacted = shot.image;
    {
        QPainter painter(&redacted);
        for (const auto& item : report.annotations) {
            ASSERT_EQ(item.tool, AnnotationTool::solidRedact);
            painter.fillRect(pixelRect(item, redacted), item.color.toQColor());
        }
    }
    const std::string after = VeskVisionServices::recognizeText(redacted, kLanguages, true).fullText();
    for (const auto& fragment : kSecretFragments) EXPECT_EQ(after.find(fragment), std::string::npos) << fragment;
    EXPECT_EQ(after.find('@'), std::string::npos) << after;
    // What is not secret stays readable.
    EXPECT_NE(after.find("Account settings"), std::string::npos) << after;
    EXPECT_NE(after.find("Last login from the desktop app"), std::string::npos) << after;
    EXPECT_NE(after.find("valid till Jul 1"), std::string::npos) << after;

    // Nothing recognised reached a log or any other file of this process.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(testsupport::TestEnvironment::root())) {
        if (!entry.is_regular_file()) continue;
        const std::string content = readAll(entry.path());
        for (const auto& fragment : kSecretFragments)
            EXPECT_EQ(content.find(fragment), std::string::npos) << entry.path() << " holds " << fragment;
    }
}

TEST(SmartPrivacyRedactorEndToEnd, BlurRedactionsLeaveNothingReadable) {
    const Screenshot shot = settingsScreenshot();
    auto report = SmartPrivacyRedactor::shared().scanAndCreateRedactions(shot.image, AnnotationTool::blurRedact, 4,
                                                                         SmartPrivacyRedactor::allCategories());
    ASSERT_EQ(report.findings.size(), 5u) << report.summary(VeskLanguage::en);
    // The weakest blur the editor allows, and the command line's.
    for (const double intensity : {4.0, 18.0}) {
        for (auto& item : report.annotations) {
            EXPECT_EQ(item.tool, AnnotationTool::blurRedact);
            item.blurIntensity = intensity;
        }
        const QImage redacted =
            AnnotationAndBeautifyRenderer::shared().renderAnnotations(shot.image, report.annotations);
        const std::string after = VeskVisionServices::recognizeText(redacted, kLanguages, true).fullText();
        for (const auto& fragment : kSecretFragments)
            EXPECT_EQ(after.find(fragment), std::string::npos) << fragment << " at blur " << intensity << ":\n"
                                                               << after;
        EXPECT_EQ(after.find('@'), std::string::npos) << after;
        EXPECT_NE(after.find("Last login from the desktop app"), std::string::npos) << after;
    }
}

} // namespace
