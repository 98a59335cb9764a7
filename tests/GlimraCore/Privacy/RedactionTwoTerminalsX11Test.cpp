// Terminals inside a full-screen grab: two real xterms side by side on the
// test desktop (each its own ground, font size and columns), with secrets
// that wrap over several rows and secrets in the standard terminal colours.
// The whole screen is redacted with the real recogniser: every character of
// every secret (continuation rows too) lies under a changed pixel, no cover
// reaches from one terminal into the other, and no ink pixel of a harmless
// row changes.

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>
#include <gtest/gtest.h>

#include "GlimraCore/Privacy/SmartPrivacyRedactor.hpp"
#include "GlimraCore/Privacy/XtermScreen.hpp"
#include "GlimraCore/Render/AnnotationAndBeautifyRenderer.hpp"
#include "support/TestEnvironment.hpp"

namespace {

using xterm_screen::Xterm;
using xterm_screen::XtermStyle;

// A secret's cells count as covered when this share of their ink changed.
constexpr double kMinCoveredInkShare = 0.9;
// A pixel is ink when it stands this share of the way from the ground to its text colour.
constexpr double kInkShare = 0.4;

// A row of a page; `secret` is the part of its text that must be covered
// (empty for a harmless row), `colour` its text colour when not the
// terminal's default (an ANSI colour number, 30–37 or 90–97).
struct Row {
    std::string text;
    std::string secret;
    int colour = 0;
};

struct Page {
    XtermStyle style;
    std::vector<Row> rows;
};

// xterm's own values of the standard colours.
QRgb ansiColour(int code) {
    switch (code) {
    case 31: return qRgb(205, 0, 0);
    case 32: return qRgb(0, 205, 0);
    case 33: return qRgb(205, 205, 0);
    case 34: return qRgb(0, 0, 238);
    case 35: return qRgb(205, 0, 205);
    case 36: return qRgb(0, 205, 205);
    case 91: return qRgb(255, 0, 0);
    case 93: return qRgb(255, 255, 0);
    case 94: return qRgb(92, 92, 255);
    case 95: return qRgb(255, 0, 255);
    case 96: return qRgb(0, 255, 255);
    default: return 0;
    }
}

int distance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

struct Shown {
    Page page;
    QRect window;
    QSize cell;
};

// The screen pixels of the cells of characters [from, to) of a row that
// starts at terminal row `top`, one rectangle per terminal row.
std::vector<QRect> cellsOf(const Shown& shown, int top, std::size_t from, std::size_t to) {
    const int columns = shown.page.style.columns;
    std::vector<QRect> rects;
    for (std::size_t i = from; i < to;) {
        const int row = top + int(i) / columns, column = int(i) % columns;
        const int last = std::min<int>(columns, column + int(to - i));
        rects.emplace_back(shown.window.left() + xterm_screen::kBorderPx + column * shown.cell.width(),
                           shown.window.top() + xterm_screen::kBorderPx + row * shown.cell.height(),
                           (last - column) * shown.cell.width(), shown.cell.height());
        i += std::size_t(last - column);
    }
    return rects;
}

// Redacts the whole screen showing `pages` and checks every row of them.
void expectEachTerminalRedactedOnItsOwn(const std::vector<Page>& pages) {
    testsupport::TempDir dir;
    std::vector<std::unique_ptr<Xterm>> xterms;
    std::vector<Xterm*> shownXterms;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const auto file = dir / ("page-" + std::to_string(p) + ".env");
        std::ofstream out(file);
        for (const Row& row : pages[p].rows)
            out << (row.colour ? "\033[" + std::to_string(row.colour) + "m" : "") << row.text
                << (row.colour ? "\033[0m" : "") << "\n";
        out.close();
        xterms.push_back(std::make_unique<Xterm>(
            file, pages[p].style, "glimra-two-terminals-" + std::to_string(::getpid()) + "-" + std::to_string(p)));
        shownXterms.push_back(xterms.back().get());
    }
    // The last terminal has the focus: the others' frames are drawn inactive,
    // which on a desktop of a terminal's ground joins the two.
    std::vector<QRect> windows;
    if (!xterm_screen::grabSettledScreen(dir / "screen.png", shownXterms, windows).isNull())
        shownXterms.back()->focus();
    const QImage before = xterm_screen::grabSettledScreen(dir / "screen.png", shownXterms, windows);
    ASSERT_FALSE(before.isNull()) << "the xterms never settled";

    const auto [report, after] = xterm_screen::redactedAsTheCommandLine(before);
    ASSERT_EQ(after.size(), before.size());
    if (const char* keep = std::getenv("GLIMRA_KEEP_REDACTION_GRABS")) {
        before.save(QString("%1/screen-before.png").arg(keep));
        after.save(QString("%1/screen.png").arg(keep));
    }

    // No cover reaches out of the terminal its text lies in.
    for (const auto& annotation : report.annotations) {
        const QRectF rect(QPointF(annotation.startPoint.x * before.width(), annotation.startPoint.y * before.height()),
                          QPointF(annotation.endPoint.x * before.width(), annotation.endPoint.y * before.height()));
        const bool inOne = std::any_of(windows.begin(), windows.end(), [&](const QRect& window) {
            return QRectF(window).adjusted(-0.5, -0.5, 0.5, 0.5).contains(rect.normalized());
        });
        EXPECT_TRUE(inOne) << "a cover at " << rect.x() << "," << rect.y() << " " << rect.width() << "×"
                           << rect.height() << " lies in no terminal or in two";
    }

    for (std::size_t p = 0; p < pages.size(); ++p) {
        const Shown shown{pages[p], windows[p], xterms[p]->cell(windows[p])};
        const QRgb ground = shown.page.style.ground;
        int top = 0;
        for (const Row& row : shown.page.rows) {
            const QRgb colour = row.colour ? ansiColour(row.colour) : shown.page.style.text;
            auto isInk = [&](QRgb pixel) { return distance(pixel, ground) >= kInkShare * distance(colour, ground); };
            const int rows =
                std::max<int>(1, (int(row.text.size()) + shown.page.style.columns - 1) / shown.page.style.columns);
            // Ink pixels of `cells` and how many of them the redaction changed.
            auto inkIn = [&](const QRect& cells, int& inked, int& changed) {
                for (int y = cells.top(); y <= cells.bottom(); ++y)
                    for (int x = cells.left(); x <= cells.right(); ++x)
                        if (isInk(before.pixel(x, y))) {
                            ++inked;
                            changed += before.pixel(x, y) != after.pixel(x, y);
                        }
            };
            if (row.secret.empty()) {
                int inked = 0, changed = 0;
                for (const QRect& cells : cellsOf(shown, top, 0, row.text.size())) inkIn(cells, inked, changed);
                EXPECT_GT(inked, 0) << row.text;
                EXPECT_EQ(changed, 0) << row.text << ": " << changed << " of its " << inked << " ink pixels changed";
            } else {
                // Each terminal row of the secret on its own: a row it wrapped to is covered too.
                const std::size_t from = row.text.find(row.secret);
                ASSERT_NE(from, std::string::npos) << row.text;
                for (const QRect& cells : cellsOf(shown, top, from, from + row.secret.size())) {
                    int inked = 0, changed = 0;
                    inkIn(cells, inked, changed);
                    EXPECT_GT(inked, 0) << row.text;
                    EXPECT_GE(changed, kMinCoveredInkShare * inked)
                        << row.secret << " (terminal row " << (cells.top() - shown.window.top()) / shown.cell.height()
                        << "): " << changed << " of its " << inked << " ink pixels changed";
                }
            }
            top += rows;
        }
    }
}

TEST(RedactionTwoTerminals, WrappedSecretsCoveredEachInItsOwnTerminal) {
    const std::string jwt = "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiI0ODIxOTc1NTMiLCJuYW1lIjoiTWFyYSBT"
                            "b2x2ZWlnIiwicm9sZSI6ImFkbWluIn0.q3Jv9XbN0aT8cE2mWfLkR7sYpZ4dH6uG1iO5vQ0wA2s";
    const std::string accountKey =
        "x011tog72k2TIkGv1LFaTGkNnn3ih4CRMhdaqIBK3J84eAqNVf8FqubJjBydrbtS3xqNgQtQ6MIrakswbgQ+EQ==";
    const std::string dsn = "BTRDQsQxLXUzF93nwrTvY7i9mdzej9BtfMakMYRhBc0BH1bYaiKrMOxcNmLQqjEpjS81Af8Y8FR9F5h9o3EJ18TF";
    const std::string pat =
        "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";
    const Page dark{{14, qRgb(0x1E, 0x1E, 0x1E), qRgb(0xD4, 0xD4, 0xD4), 80, 16, {20, 40}},
                    {
                        {"NODE_ENV=production", ""},
                        {"SESSION_JWT=" + jwt, jwt},
                        {"LOG_LEVEL=debug", ""},
                        {"export QUEUE_DSN=" + dsn, dsn},
                        {"MAX_TOKENS=4096", ""},
                        {"AZURE_CONN=DefaultEndpointsProtocol=https;AccountName=acmeprod;AccountKey=" + accountKey +
                             ";EndpointSuffix=core.windows.net",
                         accountKey},
                        {"SSH_KEY_TYPE=ed25519", ""},
                    }};
    const Page light{{11, qRgb(0xFF, 0xFF, 0xFF), qRgb(0x1C, 0x1C, 0x20), 72, 18, {720, 40}},
                     {
                         {"PORT=8080", ""},
                         {"PAYMENTS_STRIPE_LIVE=sk_live_5oaZNV8ehjLPVyhUML4eiq6faEcjPbLHM0d82SrN",
                          "sk_live_5oaZNV8ehjLPVyhUML4eiq6faEcjPbLHM0d82SrN"},
                         {"TZ=Europe/Berlin", ""},
                         {"RELEASE_BOT_PAT=" + pat, pat},
                         {"CACHE_TTL=300", ""},
                         {"AWS_SECRET_ACCESS_KEY=3D5laE6MzfmldgDm9N+WW2gzXd028nMnTcH8n91t",
                          "3D5laE6MzfmldgDm9N+WW2gzXd028nMnTcH8n91t"},
                         {"GIT_SHA=ddd8352e83f8527e22170a6d7422fc2b5ed44516", ""},
                     }};
    expectEachTerminalRedactedOnItsOwn({dark, light});
}

TEST(RedactionTwoTerminals, SecretsInTerminalColoursCovered) {
    const Page dark{
        {14, qRgb(0, 0, 0), qRgb(0xE5, 0xE5, 0xE5), 80, 14, {20, 40}},
        {
            {"NODE_ENV=production", ""},
            {"AWS_SECRET_ACCESS_KEY=jZdI5MYZRy9OtRgg4OhLFUjzqQH5teVK02KWxHnj",
             "jZdI5MYZRy9OtRgg4OhLFUjzqQH5teVK02KWxHnj", 34},
            {"LOG_LEVEL=debug", ""},
            {"GITHUB_TOKEN=ghp_QiYNko9yqQLLMmeZOKBn2r0HCUJBnpDoTvTj", "ghp_QiYNko9yqQLLMmeZOKBn2r0HCUJBnpDoTvTj", 94},
            {"The quick brown fox jumps over the lazy dog", "", 35},
            {"DB_PASSWORD=LQyqWxyh2IpVC5k2MwnmOdei", "LQyqWxyh2IpVC5k2MwnmOdei", 31},
            {"MAX_TOKENS=4096", ""},
        }};
    const Page light{
        {14, qRgb(0xFF, 0xFF, 0xFF), qRgb(0x1C, 0x1C, 0x20), 76, 14, {720, 40}},
        {
            {"PORT=8080", ""},
            {"SLACK_BOT_TOKEN=xoxb-496117103732-7467834264057-v6pWZd2bDjPrqEJcXBrY6rc6",
             "xoxb-496117103732-7467834264057-v6pWZd2bDjPrqEJcXBrY6rc6", 33},
            {"TZ=Europe/Berlin", ""},
            {"SIGNING_SECRET=NH6g9xXsGKpNLpIk5GRrpP0eLI3FLdJ9FgqT30bt", "NH6g9xXsGKpNLpIk5GRrpP0eLI3FLdJ9FgqT30bt", 93},
            {"CACHE_TTL=300", "", 36},
            {"STRIPE_KEY=sk_live_5oaZNV8ehjLPVyhUML4eiq6faEcjPbLHM0d82SrN",
             "sk_live_5oaZNV8ehjLPVyhUML4eiq6faEcjPbLHM0d82SrN", 32},
            {"AUTH_MODE=oauth2", ""},
        }};
    expectEachTerminalRedactedOnItsOwn({dark, light});
}

} // namespace
