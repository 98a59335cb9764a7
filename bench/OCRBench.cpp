// Text recognition next to the tesseract command-line tool on the same
// images and languages: a 1920x1080 screenshot of UI text, and the table of
// rendered UI lines (Inter and DejaVu Sans Mono, 11-18 px, light and dark).
// Counters give the character error rate against the drawn text and seconds.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "VeskKit/Vision/VeskOCRImagePreparation.hpp"
#include "VeskKit/Vision/VeskVisionServices.hpp"
#include "support/UITextFixtures.hpp"

namespace {

// Draws known wording into images, has it read by the in-process recogniser and by the
// command-line tool, and scores each result against that wording. One screenshot, drawn on first
// use, serves three of the benchmarks; the fourth draws a page per font style and gives it to both
// readers in turn. Screenshot scores ignore word order, while the table uses the fixtures' own
// measure. Scoring stays outside the measured times of the recognisers.
const std::vector<std::string> kLanguages{"tr-TR", "en-US", "de-DE", "es-ES"};
// The same languages as kLanguages in the tool's own codes, joined by plus signs; change both
// together or the comparison is no longer like for like.
constexpr const char* kCLILanguages = "tur+eng+deu+spa";

// The text is the ground truth for the image, so whatever is painted as words must also be added
// here.
struct Screenshot {
    QImage image;
    std::string text; // every drawn string, one per line
};

// A studio-like window: dark sidebar, light content, buttons, small captions.
Screenshot makeScreenshot() {
    Screenshot shot{QImage(1920, 1080, QImage::Format_RGBA8888_Premultiplied), {}};
    shot.image.fill(QColor(246, 246, 248));
    QPainter painter(&shot.image);
    // Painting and recording happen in one call, so the expected text can't drift from the
    // picture. Font and pen are set each time, so no call depends on the one before.
    auto draw = [&](const QString& text, int x, int y, int pixelSize, QColor colour, bool bold = false) {
        QFont font("Inter");
        font.setPixelSize(pixelSize);
        font.setBold(bold);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(x, y, text);
        shot.text += text.toStdString() + "\n";
    };
    painter.fillRect(0, 0, 300, 1080, QColor(32, 34, 40));
    const char* sidebar[] = {"Capture",  "History", "Recordings", "Beautify", "Privacy",
                             "Settings", "Ayarlar", "Geçmiş",     "Kayıtlar"};
    int y = 80;
    for (const char* item : sidebar) {
        // The literals hold UTF-8, and fromUtf8 keeps letters such as ş and ç intact.
        draw(QString::fromUtf8(item), 32, y, 14, QColor(225, 228, 235));
        y += 44;
    }
    draw("Screenshot studio", 340, 70, 24, QColor(20, 20, 24), true);
    const char* body[] = {
        "Captures are saved to the download folder and copied to the clipboard.",
        "Press Ctrl+Alt+2 to select an area, Ctrl+Alt+1 for the full screen.",
        "Recognised text appears in the drawer on the right side of the editor.",
        "Ekran görüntüsü panoya kopyalandı ve indirilenler klasörüne kaydedildi.",
        "Metin tanıma tamamlandı: 42 satır okundu, 3 satır gizlendi.",
        "Die Aufnahme wurde gespeichert. Größe: 1920 × 1080 Pixel.",
        "La captura se guardó en la carpeta de descargas.",
        "Export finished in 1.8 seconds (PNG, 2.4 MB).",
    };
    y = 130;
    for (const char* line : body) {
        draw(QString::fromUtf8(line), 340, y, 14, QColor(40, 40, 46));
        y += 34;
    }
    const char* buttons[] = {"Copy", "Save", "Pin", "Share", "Delete"};
    int x = 340;
    for (const char* label : buttons) {
        // The label's draw call sets a pen again, so it has to be cleared on each pass or the next
        // button would get an outline.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(52, 120, 246));
        painter.drawRoundedRect(x, 460, 110, 36, 8, 8);
        draw(label, x + 24, 484, 14, Qt::white, true);
        // Buttons are 110 wide, so a step of 130 leaves a gap of 20.
        x += 130;
    }
    y = 560;
    for (int row = 1; row <= 10; ++row) {
        // Row 1 gives day 11 and minute 13, row 10 day 20 and minute 40, so both fields keep two
        // digits without padding.
        const QString entry =
            QString("Screenshot %1  ·  1920×1080  ·  2026-12-%2 14:%3").arg(row).arg(row + 10).arg(row * 3 + 10);
        draw(entry, 340, y, 12, QColor(90, 90, 100));
        y += 28;
    }
    draw("Quick OCR reads text from any region of the screen.", 1100, 600, 16, QColor(40, 40, 46));
    draw("Version 1.1.8 (110)", 1700, 1050, 11, QColor(120, 120, 130));
    return shot;
}

// Comparing code points rather than bytes makes a misread ş count as one character, not two.
std::u32string codePoints(const std::string& utf8) { return QString::fromStdString(utf8).toStdU32String(); }

// Words in sorted order, so line and block order don't count, only the words read.
std::u32string normalised(const std::string& text) {
    // Extraction splits at any whitespace, so line breaks and repeated spaces have no effect: "b
    // a" and "a", newline, "b" both end as "a b".
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    // A wrong first letter can move a word and cost more than one edit: "cat dog" read as "eat
    // dog" is compared as "cat dog" against "dog eat".
    std::sort(words.begin(), words.end());
    std::string joined;
    for (const auto& word : words) joined += (joined.empty() ? "" : " ") + word;
    return codePoints(joined);
}

double characterErrorRate(const std::string& expected, const std::string& actual) {
    const std::u32string a = normalised(expected), b = normalised(actual);
    // Edits divided by the expected length, so much invented text can push the rate above 1. Empty
    // expected text gives 0 instead of a division by zero.
    return a.empty() ? 0.0 : static_cast<double>(testsupport::editDistance(a, b)) / static_cast<double>(a.size());
}

const Screenshot& screenshot() {
    static const Screenshot shot = makeScreenshot();
    return shot;
}

void BM_GlimraRecognizeScreenshot(benchmark::State& state) {
    const Screenshot& shot = screenshot();
    // The engine starts once per process, as in the product.
    VeskVisionServices::recognizeText(shot.image, kLanguages, true);
    std::string text;
    // Each pass replaces the text, so the error rate below is that of the last one.
    for (auto _ : state) text = VeskVisionServices::recognizeText(shot.image, kLanguages, true).fullText();
    state.counters["CER"] = characterErrorRate(shot.text, text);
}
BENCHMARK(BM_GlimraRecognizeScreenshot)->Unit(benchmark::kMillisecond)->Iterations(5);

// The page preparation alone: its share of the time above.
void BM_PrepareScreenshot(benchmark::State& state) {
    const Screenshot& shot = screenshot();
    // The result isn't used otherwise; DoNotOptimize keeps the compiler from dropping the work.
    for (auto _ : state) benchmark::DoNotOptimize(vesk::vision::prepareForRecognition(shot.image, {}));
}
BENCHMARK(BM_PrepareScreenshot)->Unit(benchmark::kMillisecond);

// Each pass starts a new process, so its start and reading the picture from disk are part of the
// time, unlike the recogniser above, which is warmed up first.
void BM_TesseractCLIScreenshot(benchmark::State& state) {
    const Screenshot& shot = screenshot();
    QTemporaryDir dir;
    const QString path = dir.filePath("screenshot.png");
    // PNG is lossless, so the tool reads the same pixels as the recogniser gets in memory.
    if (!shot.image.save(path)) {
        state.SkipWithError("could not write the screenshot");
        return;
    }
    std::string text;
    for (auto _ : state) {
        QProcess tesseract;
        tesseract.start("tesseract", {path, "stdout", "-l", kCLILanguages});
        // The wait also fails when the tool couldn't be started, so a missing tool ends the
        // benchmark with a message instead of scoring empty text. The limit is two minutes per
        // pass.
        if (!tesseract.waitForFinished(120000) || tesseract.exitCode() != 0) {
            state.SkipWithError("the tesseract tool failed");
            return;
        }
        text = tesseract.readAllStandardOutput().toStdString();
    }
    state.counters["CER"] = characterErrorRate(shot.text, text);
}
BENCHMARK(BM_TesseractCLIScreenshot)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every page of the fixture table read by both, with the same languages:
// mean character error rate and total seconds of each, side by side.
void BM_UITextFixtureTable(benchmark::State& state) {
    QTemporaryDir dir;
    double oursError = 0, toolError = 0, oursSeconds = 0, toolSeconds = 0;
    int pages = 0;
    for (auto _ : state) {
        for (const auto& style : testsupport::styleTable({11, 13, 15, 18})) {
            const auto page = testsupport::renderLines(testsupport::uiSampleLines(), style);
            std::string expected;
            for (const auto& line : page.lines) expected += line.toStdString() + "\n";
            // Each style overwrites the same file, which only has to last until the tool has read
            // it.
            const QString path = dir.filePath("page.png");
            if (!page.image.save(path)) {
                state.SkipWithError("could not write a page");
                return;
            }
            // Drawing, saving and scoring lie outside this clock; the tool's seconds come from its
            // helper.
            const auto started = std::chrono::steady_clock::now();
            const std::string ours = VeskVisionServices::recognizeText(page.image, kLanguages, true).fullText();
            oursSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            const auto tool = testsupport::runTesseractTool(path.toStdString(), kCLILanguages);
            if (!tool.ok) {
                state.SkipWithError("the tesseract tool failed");
                return;
            }
            toolSeconds += tool.seconds;
            const double oursHere = testsupport::characterErrorRate(expected, ours);
            const double toolHere = testsupport::characterErrorRate(expected, tool.text);
            // Rates are added per page, so the mean gives each page equal weight whatever its
            // length.
            oursError += oursHere;
            toolError += toolHere;
            ++pages;
            // Per style, so a font or size that falls behind the tool shows.
            std::fprintf(stderr, "%-20s CER ours %.4f tool %.4f\n", testsupport::describe(style).c_str(), oursHere,
                         toolHere);
        }
    }
    // The lower bound of 1 avoids dividing by zero when no page was read. The seconds below are
    // totals, not means.
    state.counters["CER_ours"] = oursError / std::max(pages, 1);
    state.counters["CER_tool"] = toolError / std::max(pages, 1);
    state.counters["s_ours"] = oursSeconds;
    state.counters["s_tool"] = toolSeconds;
    state.counters["pages"] = pages;
}
// The sums run on across passes, so a second one would double the reported seconds and pages.
BENCHMARK(BM_UITextFixtureTable)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
