// A `.env` page as a real xterm draws it (DejaVu Sans Mono), grabbed from
// the test desktop the ways people grab it: the window alone, with the
// window manager's frame, with a pixel of border, and from a few pixels
// beside its corner. Each grab is redacted with the real recogniser and read
// back with the tesseract tool at three times the size: no secret reads
// back, and every ink pixel of the harmless rows is kept.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QColor>
#include <QImage>
#include <QMargins>
#include <QProcess>
#include <gtest/gtest.h>

#include "GlimraCore/Privacy/SmartPrivacyRedactor.hpp"
#include "GlimraCore/Privacy/XtermScreen.hpp"
#include "GlimraCore/Render/AnnotationAndBeautifyRenderer.hpp"
#include "support/MediaTools.hpp"
#include "support/TestEnvironment.hpp"
#include "support/UITextFixtures.hpp"

namespace {

constexpr int kColumns = 80;
constexpr int kBorderPx = 6;
// Characters of a secret that, read back in one run, make it readable.
constexpr std::size_t kReadablePiece = 8;

struct Row {
    std::string text;
    bool secret;
};

// Secrets under names that say so and names that don't, a token that wraps
// and a private key, between harmless rows that look like them.
const std::vector<Row>& page() {
    static const std::vector<Row> rows{
        {"NODE_ENV=production", false},
        {"PAYMENTS_STRIPE_LIVE=sk_live_5oaZNV8ehjLPVyhUML4eiq6faEcjPbLHM0d82SrN", true},
        {"SECRET_SANTA_DATE=2026-12-18", false},
        {"AWS_SECRET_ACCESS_KEY=3D5laE6MzfmldgDm9N+WW2gzXd028nMnTcH8n91t", true},
        {"SSH_KEY_TYPE=ed25519", false},
        {"RELEASE_BOT_PAT=github_pat_AY1m6w7PdTadsD1sHaxzdH_"
         "83aKxRSEXo29OcLM79kVEHRXncnNG38v0O8Y7tK9KLx3NO3DQC3APLvVABX",
         true},
        {"MAX_TOKENS=4096", false},
        // Read on a framed light grab with the frame's edge as "| " before
        // the name, "=" as a dash, a token cut in pieces or "@" as a letter.
        {"EDGE_AZURE_ADMIN=\"6N7qfAi5ikqUNFpkobRYtduX8jS4kaAQLqn8PscuRLkeRrWng4ijKJbj\"", true},
        {"export QUEUE_DSN=BTRDQsQxLXUzF93nwrTvY7i9mdzej9BtfMakMYRhBc0BH1bYaiKrMOxcNmLQqjEpjS81Af8Y8FR9F5h9o3EJ18TF",
         true},
        {"PARTNER_FEED_CREDS=kofiortega@atjvl.example.com", true},
        {"GIT_SHA=ddd8352e83f8527e22170a6d7422fc2b5ed44516", false},
        {"-----BEGIN PRIVATE KEY-----", false},
        {"MIIEvgIf3gWndTIZbSs53epMfThljE7HIBQwihJMHFRKa4gISaiY0kvLT5Lq7Pf3", true},
        {"6Ty6T9ftsKv+bQeV0KcTJs6kmqelOp3KsA060NveqIJhBMA1XSsrF9W8SJJ3Iiye", true},
        {"eaZknnoBuwf4bjiL38NcH+VDXrF6Ol==", true},
        {"-----END PRIVATE KEY-----", false},
        {"AUTH_MODE=oauth2", false},
    };
    return rows;
}

int rowsOf(const Row& row) { return std::max<int>(1, (static_cast<int>(row.text.size()) + kColumns - 1) / kColumns); }

std::string secretValue(const Row& row) {
    const auto sign = row.text.find('=');
    return sign == std::string::npos || row.text.find('=', sign + 1) == sign + 1 ? row.text : row.text.substr(sign + 1);
}

bool readable(const std::string& secret, const std::string& text) {
    const std::string value = testsupport::compactLower(secret);
    const std::size_t piece = std::min(kReadablePiece, value.size());
    for (std::size_t i = 0; i + piece <= value.size(); ++i)
        if (text.find(value.substr(i, piece)) != std::string::npos) return true;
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

struct Style {
    int pixelSize;
    QRgb ground, text;
};

// The whole screen with the page in an xterm, where its window is, and the
// window manager's frame around it.
struct Screen {
    QImage picture;
    QRect window;
    QMargins frame;
};

using xterm_screen::numbersIn;

Screen grabXterm(const testsupport::TempDir& dir, const Style& style, int rows) {
    const auto text = dir / "page.env";
    {
        std::ofstream out(text);
        for (const Row& row : page()) out << row.text << "\n";
    }
    const std::string title = "glimra-redact-xterm-" + std::to_string(::getpid());
    QProcess xterm;
    xterm.start("xterm", {"-T", QString::fromStdString(title), "-fa",
                          QString("DejaVu Sans Mono:pixelsize=%1").arg(style.pixelSize), "-geometry",
                          QString("%1x%2+40+60").arg(kColumns).arg(rows), "-b", QString::number(kBorderPx), "+sb",
                          "-bg", QColor(style.ground).name(), "-fg", QColor(style.text).name(), "-e", "sh", "-c",
                          "cat \"$0\"; exec sleep 600", QString::fromStdString(text.string())});
    EXPECT_TRUE(xterm.waitForStarted(10000));
    Screen screen;
    std::string window;
    QImage previous;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (window.empty()) {
            const auto found = testsupport::runTool("xdotool", {"search", "--name", title});
            window = found.out.substr(0, found.out.find('\n'));
            continue;
        }
        const std::string info = testsupport::runTool("xwininfo", {"-id", window}).out;
        auto field = [&](const std::string& name) {
            const auto at = info.find(name);
            const auto numbers = numbersIn(at == std::string::npos ? "" : info.substr(at + name.size(), 12));
            return numbers.empty() ? -1 : numbers.front();
        };
        const auto extents = numbersIn(testsupport::runTool("xprop", {"-id", window, "_NET_FRAME_EXTENTS"}).out);
        const int x = field("Absolute upper-left X:"), y = field("Absolute upper-left Y:");
        if (x < 0 || y < 0 || extents.size() < 4) continue;
        // Left, right, top, bottom.
        screen.window = QRect(x, y, field("Width:"), field("Height:"));
        screen.frame = QMargins(extents[0], extents[2], extents[1], extents[3]);
        const auto png = dir / "screen.png";
        if (testsupport::runTool("maim", {png.string()}).exitCode != 0) continue;
        screen.picture = QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
        // Settled: the same picture twice, the window a size of whole cells
        // (a busy machine shows the window before xterm sizes it).
        const bool wholeCells = (screen.window.width() - 2 * kBorderPx) % kColumns == 0 &&
                                (screen.window.height() - 2 * kBorderPx) % rows == 0;
        if (!screen.picture.isNull() && wholeCells && screen.picture == previous) break;
        previous = screen.picture;
    }
    xterm.terminate();
    xterm.waitForFinished(5000);
    return screen;
}

// Ways to grab the window: the part of the screen each takes.
struct Grab {
    const char* name;
    QRect (*area)(const Screen&);
};

const Grab kGrabs[] = {
    {"window", [](const Screen& s) { return s.window; }},
    {"frame", [](const Screen& s) { return s.window.marginsAdded(s.frame); }},
    {"1-px border", [](const Screen& s) { return s.window.adjusted(-1, -1, 1, 1); }},
    {"from 1,2 px beside", [](const Screen& s) { return s.window.adjusted(-1, -2, 0, 0); }},
    {"from 3,1 px beside", [](const Screen& s) { return s.window.adjusted(-3, -1, 0, 0); }},
    {"from 2,3 px beside", [](const Screen& s) { return s.window.adjusted(-2, -3, 1, 1); }},
};

void expectRedactedWhateverTheGrab(const Style& style) {
    testsupport::TempDir dir;
    int rows = 1;
    for (const Row& row : page()) rows += rowsOf(row);
    const Screen screen = grabXterm(dir, style, rows);
    ASSERT_FALSE(screen.picture.isNull()) << "no xterm window to grab";
    const QSize cell((screen.window.width() - 2 * kBorderPx) / kColumns,
                     (screen.window.height() - 2 * kBorderPx) / rows);
    const auto ink = [&](QRgb pixel) {
        return std::abs(qGray(pixel) - qGray(style.ground)) * 5 >=
               std::abs(qGray(style.text) - qGray(style.ground)) * 2;
    };
    const std::string readWhole = readAtThreeTimes(screen.picture.copy(screen.window), dir / "window-3x.png");
    for (const Row& row : page()) {
        if (!row.secret) continue;
        EXPECT_TRUE(readable(secretValue(row), readWhole)) << row.text << " unreadable before redaction";
    }

    for (const Grab& grab : kGrabs) {
        const QRect area = grab.area(screen);
        const QImage before = screen.picture.copy(area);
        const auto [report, after] = xterm_screen::redactedAsTheCommandLine(before);
        ASSERT_EQ(after.size(), before.size()) << grab.name;
        const std::string readAfter = readAtThreeTimes(after, dir / "after-3x.png");
        if (const char* keep = std::getenv("GLIMRA_KEEP_REDACTION_GRABS"))
            after.save(QString("%1/%2-%3.png").arg(keep).arg(style.pixelSize).arg(grab.name));
        int top = screen.window.top() + kBorderPx - area.top();
        for (const Row& row : page()) {
            const int height = rowsOf(row) * cell.height();
            if (row.secret) {
                EXPECT_FALSE(readable(secretValue(row), readAfter)) << grab.name << ": " << row.text << " readable";
            } else {
                const QRect band(screen.window.left() + kBorderPx - area.left(), top, kColumns * cell.width(), height);
                int inked = 0, changed = 0;
                for (int y = band.top(); y <= band.bottom(); ++y)
                    for (int x = band.left(); x <= band.right(); ++x)
                        if (ink(before.pixel(x, y))) {
                            ++inked;
                            changed += before.pixel(x, y) != after.pixel(x, y);
                        }
                EXPECT_GT(inked, 0) << grab.name << ": " << row.text;
                EXPECT_EQ(changed, 0) << grab.name << ": " << row.text << ": " << changed << " of its " << inked
                                      << " ink pixels changed";
            }
            top += height;
        }
    }
}

TEST(RedactionXtermPage, Monospace14OnDarkWhateverTheGrab) {
    expectRedactedWhateverTheGrab({14, 0xFF1E1E1E, 0xFFD4D4D4});
}
TEST(RedactionXtermPage, Monospace11OnLightWhateverTheGrab) {
    expectRedactedWhateverTheGrab({11, 0xFFFFFFFF, 0xFF1C1C20});
}

} // namespace
