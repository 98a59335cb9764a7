// A `.env` page as a real xterm draws it (DejaVu Sans Mono, 14 px, dark),
// grabbed from the test desktop, redacted with the real recogniser and read
// back with the tesseract tool at three times the size: the secret reads
// from nowhere, and every ink pixel of the harmless rows is kept.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <QColor>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

#include "GlimraCore/Privacy/SmartPrivacyRedactor.hpp"
#include "GlimraCore/Render/AnnotationAndBeautifyRenderer.hpp"
#include "support/MediaTools.hpp"
#include "support/TestEnvironment.hpp"
#include "support/UITextFixtures.hpp"

namespace {

constexpr int kColumns = 80;
constexpr int kBorderPx = 6;
constexpr int kPixelSize = 14;
constexpr double kCLIBlurIntensity = 18;
constexpr QRgb kGround = 0xFF1E1E1E;
constexpr QRgb kText = 0xFFD4D4D4;
// Characters of a secret that, read back in one run, make it readable.
constexpr std::size_t kReadablePiece = 8;

struct Row {
    std::string text;
    bool secret;
};

// A 40-character secret access key under its usual name, between harmless rows.
const std::vector<Row>& page() {
    static const std::vector<Row> rows{
        {"NODE_ENV=production", false},
        {"PORT=8080", false},
        {"AWS_ACCESS_REGION=eu-west-1", false},
        {"AWS_SECRET_ACCESS_KEY=Qm7vR2xK9pLw4TzN8cYb1HsJ5dGf3UaE6nWq0ZtX", true},
        {"LOG_LEVEL=debug", false},
        {"MAX_TOKENS=4096", false},
        {"TOKENIZER=bert-base-uncased", false},
    };
    return rows;
}

std::string secretValue(const Row& row) { return row.text.substr(row.text.find('=') + 1); }

bool readable(const std::string& secret, const std::string& text) {
    const std::string value = testsupport::compactLower(secret);
    for (std::size_t i = 0; i + kReadablePiece <= value.size(); ++i)
        if (text.find(value.substr(i, kReadablePiece)) != std::string::npos) return true;
    return false;
}

std::string readAtThreeTimes(const QImage& image, const std::filesystem::path& png) {
    image.scaled(image.size() * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(QString::fromStdString(png));
    // One column of lines: the automatic layout takes rows of blurred boxes for pictures.
    // One thread: on a busy machine its thread pool only waits for cores.
    ::setenv("OMP_THREAD_LIMIT", "1", 1);
    const auto read = testsupport::runTool("tesseract", {png.string(), "-", "-l", "eng", "--psm", "4"}, 300000);
    EXPECT_EQ(read.exitCode, 0) << read.err;
    return testsupport::compactLower(read.out);
}

// Shows the page in an xterm and grabs its window once the picture settles.
QImage grabXterm(const testsupport::TempDir& dir, int rows) {
    const auto text = dir / "page.env";
    {
        std::ofstream out(text);
        for (const Row& row : page()) out << row.text << "\n";
    }
    const std::string title = "glimra-redact-xterm-" + std::to_string(::getpid());
    QProcess xterm;
    xterm.start("xterm",
                {"-T", QString::fromStdString(title), "-fa", QString("DejaVu Sans Mono:pixelsize=%1").arg(kPixelSize),
                 "-geometry", QString("%1x%2+0+0").arg(kColumns).arg(rows), "-b", QString::number(kBorderPx), "+sb",
                 "-bg", QColor(kGround).name(), "-fg", QColor(kText).name(), "-e", "sh", "-c",
                 "cat \"$0\"; exec sleep 600", QString::fromStdString(text.string())});
    EXPECT_TRUE(xterm.waitForStarted(10000));
    std::string window;
    QImage previous, shot;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (window.empty()) {
            const auto found = testsupport::runTool("xdotool", {"search", "--name", title});
            window = found.out.substr(0, found.out.find('\n'));
        } else {
            const auto png = dir / "xterm.png";
            if (testsupport::runTool("maim", {"-i", window, png.string()}).exitCode == 0) {
                shot = QImage(QString::fromStdString(png.string()));
                // Settled: the same picture twice, at a size of whole cells
                // (a busy machine shows the window before xterm sizes it).
                const bool wholeCells =
                    (shot.width() - 2 * kBorderPx) % kColumns == 0 && (shot.height() - 2 * kBorderPx) % rows == 0;
                if (!shot.isNull() && wholeCells && shot == previous) break;
                previous = shot;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    xterm.terminate();
    xterm.waitForFinished(5000);
    return shot.convertToFormat(QImage::Format_RGB32);
}

// Pixels at least 40 % of the way from the ground to the text colour.
bool isInk(QRgb pixel) {
    return std::abs(qGray(pixel) - qGray(kGround)) * 5 >= std::abs(qGray(kText) - qGray(kGround)) * 2;
}

TEST(RedactionXtermPage, SecretKeyUnreadableAndHarmlessRowsKeepTheirInk) {
    testsupport::TempDir dir;
    const int rows = static_cast<int>(page().size()) + 1;
    const QImage before = grabXterm(dir, rows);
    ASSERT_FALSE(before.isNull()) << "no xterm window to grab";
    ASSERT_EQ((before.width() - 2 * kBorderPx) % kColumns, 0) << before.width();
    ASSERT_EQ((before.height() - 2 * kBorderPx) % rows, 0) << before.height();
    const QSize cell((before.width() - 2 * kBorderPx) / kColumns, (before.height() - 2 * kBorderPx) / rows);

    const auto report = SmartPrivacyRedactor::shared().scanAndCreateRedactions(
        before, AnnotationTool::blurRedact, kCLIBlurIntensity, SmartPrivacyRedactor::allCategories());
    const QImage after = AnnotationAndBeautifyRenderer::shared()
                             .render(before, report.annotations, BeautifyStyle::none(), std::nullopt)
                             .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(after.size(), before.size());

    const std::string readBefore = readAtThreeTimes(before, dir / "before-3x.png");
    const std::string readAfter = readAtThreeTimes(after, dir / "after-3x.png");
    for (std::size_t i = 0; i < page().size(); ++i) {
        const Row& row = page()[i];
        if (row.secret) {
            // The page must show the secret for its absence afterwards to mean anything.
            EXPECT_TRUE(readable(secretValue(row), readBefore)) << row.text << " unreadable before redaction";
            EXPECT_FALSE(readable(secretValue(row), readAfter)) << row.text << " still readable";
            continue;
        }
        const QRect area(kBorderPx, kBorderPx + static_cast<int>(i) * cell.height(), kColumns * cell.width(),
                         cell.height());
        int ink = 0, changed = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (isInk(before.pixel(x, y))) {
                    ++ink;
                    changed += before.pixel(x, y) != after.pixel(x, y);
                }
        EXPECT_GT(ink, 0) << row.text;
        EXPECT_EQ(changed, 0) << row.text << ": " << changed << " of its " << ink << " ink pixels changed";
    }
}

} // namespace
