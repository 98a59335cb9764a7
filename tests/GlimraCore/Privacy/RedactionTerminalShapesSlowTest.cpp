// Credential shapes as a terminal shows them (`cat .env`, a key file), in
// small monospace on dark and light, redacted with the real recogniser and
// checked on the rendered result: every secret lies under a redaction and
// reads back from nowhere, and harmless lines keep every pixel.

#include <algorithm>
#include <string>
#include <vector>

#include <QFont>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include "GlimraCore/Privacy/SmartPrivacyRedactor.hpp"
#include "GlimraCore/Render/AnnotationAndBeautifyRenderer.hpp"
#include "VeskKit/Vision/VeskVisionServices.hpp"
#include "support/UITextFixtures.hpp"

namespace {

using namespace testsupport;

constexpr double kCLIBlurIntensity = 18;

enum class Kind { secret, harmless, either };

struct TerminalLine {
    QString before, secret, after;
    Kind kind;
};

// Made-up secrets of the shapes a developer's terminal shows, between lines
// that must stay readable.
const std::vector<TerminalLine>& terminalPage() {
    static const std::vector<TerminalLine> page{
        {"$ cat .env", "", "", Kind::harmless},
        {"GITLAB_TOKEN=", "glpat-xT9bR4kQ2mZ7vN1cL8pW", "", Kind::secret},
        {"APP_NAME=glimra-staging", "", "", Kind::harmless},
        {"SLACK_HOOK=", "https://hooks.slack.com/services/T0F4KE000/B0F4KE111/q8W2e5R7t9Y1u3I6o0P4", "", Kind::secret},
        {"STRIPE_KEY=", "sk_live_51Hx9FakeKq2Lm8Zr7Tn4Wd", "", Kind::secret},
        {"LOG_LEVEL=debug", "", "", Kind::harmless},
        {"REDIS_URL=", "redis://default:Tr0ub4dor-x9@cache-01", ":6379", Kind::secret},
        {"NPM_TOKEN=", "npm_a1B2c3D4e5F6g7H8i9J0k1L2m3N4o5P6q7R8", "", Kind::secret},
        {"HF_TOKEN=", "hf_QxR7tY2uI9oP3aS6dF1gH4jK8lZ5xC0vBn", "", Kind::secret},
        {"WORKERS=4", "", "", Kind::harmless},
        {"STORAGE=DefaultEndpointsProtocol=https;", "AccountKey=Zm9vYmFyRmFrZUtleUZvclRlc3RzT25seTEyMzQ1Njc4", "",
         Kind::secret},
        {"CARD=", "4000 0566 5566 5556", "", Kind::secret},
        {"TIMEOUT_SECONDS=30", "", "", Kind::harmless},
        {"$ cat deploy_key.pem", "", "", Kind::harmless},
        {"-----BEGIN PRIVATE KEY-----", "", "", Kind::either},
        {"", "MIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQC7VJTUt9Us8cKj", "", Kind::secret},
        {"", "MzEfYyjiWA4R4Pk6Zr7Tn4WdQ2w8Lq9Xk3Vb6Mh1JdPa0Gs5Df1Hj6Bn3Cv8Zx4", "", Kind::secret},
        {"", "Qw9Lm2Yk7tR", "", Kind::secret},
        {"-----END PRIVATE KEY-----", "", "", Kind::either},
        {"Build finished in 12 seconds", "", "", Kind::harmless},
    };
    return page;
}

QFont monospace(int pixelSize) {
    QFont font("DejaVu Sans Mono");
    font.setPixelSize(pixelSize);
    return font;
}

std::string describeStyle(int pixelSize, bool dark) { return describe({FixtureFont::monospace, pixelSize, dark}); }

void expectSecretsCoveredAndHarmlessLinesKept(int pixelSize, bool dark) {
    const std::string where = describeStyle(pixelSize, dark);
    std::vector<QString> texts;
    for (const auto& line : terminalPage()) texts.push_back(line.before + line.secret + line.after);
    const RenderedPage page = renderLines(texts, {FixtureFont::monospace, pixelSize, dark});

    const auto report = SmartPrivacyRedactor::shared().scanAndCreateRedactions(
        page.image, AnnotationTool::blurRedact, kCLIBlurIntensity, SmartPrivacyRedactor::allCategories());
    const QImage redacted = AnnotationAndBeautifyRenderer::shared().renderAnnotations(page.image, report.annotations);
    ASSERT_EQ(redacted.size(), page.image.size());
    const QImage before = page.image.convertToFormat(QImage::Format_RGBA8888);
    const QImage after = redacted.convertToFormat(QImage::Format_RGBA8888);

    const QFontMetrics metrics(monospace(pixelSize));
    auto redactionRect = [&](const AnnotationItem& item) {
        return QRectF(item.startPoint.x * page.image.width(), item.startPoint.y * page.image.height(),
                      (item.endPoint.x - item.startPoint.x) * page.image.width(),
                      (item.endPoint.y - item.startPoint.y) * page.image.height());
    };
    auto changedPixels = [&](const QRect& area) {
        int changed = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (before.pixel(x, y) != after.pixel(x, y)) ++changed;
        return changed;
    };

    for (std::size_t i = 0; i < terminalPage().size(); ++i) {
        const TerminalLine& line = terminalPage()[i];
        const QRect lineInk = page.lineInk[i].intersected(page.image.rect());
        if (line.kind == Kind::harmless) {
            EXPECT_EQ(changedPixels(lineInk), 0) << where << ": \"" << texts[i].toStdString() << "\" was touched";
            continue;
        }
        if (line.kind != Kind::secret) continue;
        // The secret's own ink, from where the text before it ends.
        const int baseline = page.lineInk[i].top() - metrics.tightBoundingRect(texts[i]).top();
        const QRect ink = metrics.tightBoundingRect(line.secret)
                              .translated(page.lineInk[i].left() - metrics.tightBoundingRect(texts[i]).left() +
                                              metrics.horizontalAdvance(line.before),
                                          baseline);
        const QRectF inner = QRectF(ink).adjusted(1, 1, -1, -1);
        const bool covered =
            std::any_of(report.annotations.begin(), report.annotations.end(),
                        [&](const AnnotationItem& item) { return redactionRect(item).contains(inner); });
        EXPECT_TRUE(covered) << where << ": \"" << line.secret.toStdString() << "\" is not wholly covered";
        EXPECT_GT(changedPixels(ink.intersected(page.image.rect())), ink.width() * ink.height() / 4)
            << where << ": \"" << line.secret.toStdString() << "\" kept its pixels";
    }

    // Read the result back: no secret, nor its distinctive middle, remains.
    const std::string readBack = compactLower(VeskVisionServices::recognizeText(redacted, {"en-US"}, true).fullText());
    for (const auto& line : terminalPage()) {
        if (line.kind != Kind::secret) continue;
        const std::string secret = compactLower(line.secret.toStdString());
        const std::string middle = secret.substr(secret.size() / 3, std::min<std::size_t>(8, secret.size() / 3));
        EXPECT_EQ(readBack.find(middle), std::string::npos) << where << ": " << line.secret.toStdString();
    }
}

// One rendering per test, so each stays inside the time limit on a busy machine.
TEST(RedactionTerminalShapes, Monospace11OnDark) { expectSecretsCoveredAndHarmlessLinesKept(11, true); }
TEST(RedactionTerminalShapes, Monospace11OnLight) { expectSecretsCoveredAndHarmlessLinesKept(11, false); }
TEST(RedactionTerminalShapes, Monospace14OnDark) { expectSecretsCoveredAndHarmlessLinesKept(14, true); }
TEST(RedactionTerminalShapes, Monospace14OnLight) { expectSecretsCoveredAndHarmlessLinesKept(14, false); }

} // namespace
