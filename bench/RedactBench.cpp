// The privacy scan of a 1920x1080 screenshot holding secrets: the whole scan
// (text recognition at the accurate level, detectors, redactions) and the
// detectors alone on the recognised lines. Then the fixture table: every
// secret of every category on a page of its own lines and on a `.env` page,
// in both fonts at 12/16/24 px, light and dark, redacted with the command
// line's blur and read back with the tesseract tool: secrets the tool reads
// before and after (target 0), and the seconds of our scan and of the tool.

#include <chrono>
#include <cstdio>
#include <string>

#include <QTemporaryDir>
#include <vector>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "GlimraCore/Privacy/SmartPrivacyRedactor.hpp"
#include "GlimraCore/Render/AnnotationAndBeautifyRenderer.hpp"
#include "VeskKit/Vision/VeskVisionServices.hpp"
#include "support/UITextFixtures.hpp"

namespace {

// A developer's desktop: a sidebar, a settings form with personal data and a
// terminal with credentials.
QImage makeScreenshot() {
    QImage image(1920, 1080, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(246, 246, 248));
    QPainter painter(&image);
    auto draw = [&](const char* text, int x, int y, int pixelSize, QColor colour, const char* family = "Inter") {
        QFont font(family);
        font.setPixelSize(pixelSize);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(x, y, QString::fromUtf8(text));
    };
    painter.fillRect(0, 0, 300, 1080, QColor(32, 34, 40));
    const char* sidebar[] = {"Profile", "Billing", "Security", "Notifications", "Team", "Integrations"};
    int y = 80;
    for (const char* item : sidebar) {
        draw(item, 32, y, 15, QColor(225, 228, 235));
        y += 44;
    }
    const char* form[] = {
        "Name: Alice Johnson",
        "Email: alice.johnson@example.com",
        "Phone: +90 532 123 45 67",
        "IBAN: TR33 0006 1005 1978 6457 8413 26",
        "Card on file: 4242 4242 4242 4242",
        "TC Kimlik No: 10000000146",
        "Last login from 192.168.1.42 on Tuesday",
        "Two-factor authentication is enabled for this account.",
    };
    y = 130;
    for (const char* line : form) {
        draw(line, 340, y, 16, QColor(40, 40, 46));
        y += 40;
    }
    painter.fillRect(980, 100, 900, 560, QColor(24, 26, 30));
    const char* terminal[] = {
        "$ export OPENAI_API_KEY=sk-proj-4fXk9QmZ2LbT7wRy8NcV",
        "$ export GITHUB_TOKEN=ghp_0123456789abcdefghijABCDEFGHIJ",
        "$ curl -H 'Authorization: Bearer abcDEF0123456789xyz'",
        "password=correct-horse-battery",
        "aws_access_key_id = AKIAIOSFODNN7EXAMPLE",
        "Connected to 10.0.0.8, build finished in 42 s.",
    };
    y = 150;
    for (const char* line : terminal) {
        draw(line, 1010, y, 15, QColor(210, 215, 220), "DejaVu Sans Mono");
        y += 36;
    }
    for (int row = 0; row < 8; ++row)
        draw("Invoices are sent on the first working day of each month.", 340, 520 + row * 30, 14, QColor(90, 90, 100));
    return image;
}

const QImage& screenshot() {
    static const QImage image = makeScreenshot();
    return image;
}

void BM_RedactionScan1080p(benchmark::State& state) {
    const auto categories = SmartPrivacyRedactor::allCategories();
    // The thread's recognition engine starts once, as in the product.
    SmartPrivacyRedactor::shared().scanAndCreateRedactions(screenshot(), AnnotationTool::blurRedact, 18, categories);
    std::size_t findings = 0;
    for (auto _ : state)
        findings = SmartPrivacyRedactor::shared()
                       .scanAndCreateRedactions(screenshot(), AnnotationTool::blurRedact, 18, categories)
                       .findings.size();
    state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_RedactionScan1080p)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DetectorsOnRecognisedLines(benchmark::State& state) {
    const VeskOCRResult result =
        VeskVisionServices::recognizeText(screenshot(), {"tr-TR", "en-US", "de-DE", "es-ES"}, true);
    const auto categories = SmartPrivacyRedactor::allCategories();
    for (auto _ : state)
        benchmark::DoNotOptimize(SmartPrivacyRedactor::shared().detectSensitiveRegions(result, categories));
    state.counters["lines"] = static_cast<double>(result.lines.size());
}
BENCHMARK(BM_DetectorsOnRecognisedLines)->Unit(benchmark::kMicrosecond);

// The secrets `text` still shows, compared without white space and case.
std::vector<std::string> readableSecrets(const std::string& text) {
    const std::string read = testsupport::compactLower(text);
    std::vector<std::string> found;
    for (const auto& s : testsupport::secretSamples())
        if (read.find(testsupport::compactLower(s.secret.toStdString())) != std::string::npos)
            found.push_back(s.secret.toStdString());
    return found;
}

void BM_RedactionFixtureTable(benchmark::State& state) {
    QTemporaryDir dir;
    const QString before = dir.filePath("before.png"), after = dir.filePath("after.png");
    std::vector<QString> perLine;
    for (const auto& s : testsupport::secretSamples()) perLine.push_back(s.label + s.secret + s.after);
    const std::vector<std::vector<QString>> pages{perLine, testsupport::envPageLines(testsupport::secretSamples())};
    int secrets = 0, readableBefore = 0, readableAfter = 0;
    double scanSeconds = 0, toolSeconds = 0;
    for (auto _ : state) {
        for (const auto& lines : pages) {
            for (const auto& style : testsupport::styleTable({12, 16, 24})) {
                const auto page = testsupport::renderLines(lines, style);
                const auto started = std::chrono::steady_clock::now();
                const auto report = SmartPrivacyRedactor::shared().scanAndCreateRedactions(
                    page.image, AnnotationTool::blurRedact, 18, SmartPrivacyRedactor::allCategories());
                scanSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
                const QImage redacted =
                    AnnotationAndBeautifyRenderer::shared().renderAnnotations(page.image, report.annotations);
                if (!page.image.save(before) || !redacted.save(after)) {
                    state.SkipWithError("could not write a page");
                    return;
                }
                const auto readBefore = testsupport::runTesseractTool(before.toStdString(), "eng+tur+deu+spa");
                const auto readAfter = testsupport::runTesseractTool(after.toStdString(), "eng+tur+deu+spa");
                if (!readBefore.ok || !readAfter.ok) {
                    state.SkipWithError("the tesseract tool failed");
                    return;
                }
                toolSeconds += readBefore.seconds;
                secrets += static_cast<int>(testsupport::secretSamples().size());
                readableBefore += static_cast<int>(readableSecrets(readBefore.text).size());
                // Each secret that survives is named, so a regression points at its rendering.
                for (const auto& secret : readableSecrets(readAfter.text)) {
                    ++readableAfter;
                    std::fprintf(stderr, "readable after redaction: %s page, %s: %s\n",
                                 &lines == &pages.front() ? "line" : "env", testsupport::describe(style).c_str(),
                                 secret.c_str());
                }
            }
        }
    }
    state.counters["secrets"] = secrets;
    state.counters["readable_before"] = readableBefore;
    state.counters["readable_after"] = readableAfter;
    state.counters["s_scan"] = scanSeconds;
    state.counters["s_tool_read"] = toolSeconds;
}
BENCHMARK(BM_RedactionFixtureTable)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
