// A real tmux split in a real xterm on the test desktop: tmux draws the
// divider of two side-by-side panes in two colours (grey beside the
// inactive pane, green beside the active one). The whole screen is
// redacted with the real recogniser: each pane's secrets are covered (a
// value wrapped at the left pane's edge too), and no ink of the other
// pane's rows or of the divider changes.

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <QImage>
#include <QRect>
#include <gtest/gtest.h>

#include "GlimraCore/Privacy/XtermScreen.hpp"
#include "support/MediaTools.hpp"
#include "support/TestEnvironment.hpp"

namespace {

using xterm_screen::Xterm;
using xterm_screen::XtermStyle;

// A secret's cells count as covered when this share of their ink changed.
constexpr double kMinCoveredInkShare = 0.9;
// A pixel is ink when it stands this share of the way from the ground to the text colour.
constexpr double kInkShare = 0.4;

struct Row {
    std::string text;
    std::string secret; // the part that must be covered; empty for a harmless row
};

int distance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// A tmux server of its own, ended with the test.
struct TmuxServer {
    std::filesystem::path socket;
    ~TmuxServer() { testsupport::runTool("tmux", {"-S", socket.string(), "kill-server"}); }
    // Each pane's first column and width, left to right.
    std::vector<std::pair<int, int>> panes() const {
        const auto listed =
            testsupport::runTool("tmux", {"-S", socket.string(), "list-panes", "-F", "#{pane_left} #{pane_width}"});
        std::vector<std::pair<int, int>> found;
        std::size_t at = 0;
        while (at < listed.out.size()) {
            const std::size_t end = std::min(listed.out.find('\n', at), listed.out.size());
            const auto numbers = xterm_screen::numbersIn(listed.out.substr(at, end - at));
            if (numbers.size() == 2) found.emplace_back(numbers[0], numbers[1]);
            at = end + 1;
        }
        std::sort(found.begin(), found.end());
        return found;
    }
};

TEST(TerminalPanesX11, ATmuxSplitWithADividerOfTwoColoursKeepsEachPanesCovers) {
    const std::string slack = "xoxb-241788291507-7467834264057-aZk3Qp9WxYzTt7Lm4Nb8Rv2Cq5Hj";
    const std::vector<Row> left{
        {"$ docker login -u ci-bot -p ghp_Xk9mQ2vLp7RtZw4Yb8Nc3DaBcD", "ghp_Xk9mQ2vLp7RtZw4Yb8Nc3DaBcD"},
        {"LOG_LEVEL=debug", ""},
        {"SLACK_BOT_TOKEN=" + slack, slack},
        {"REGION=eu-north-1", ""},
        {"DB_PASSWORD=Xk9#mQ2vLp7Rt", "Xk9#mQ2vLp7Rt"},
        {"# read the platform runbook before rotating", ""},
    };
    const std::vector<Row> right{
        {"PS /srv/deploy> $env:BUILD_UUID = '018397e9-50cd'", ""},
        {"$ git log --oneline -3", ""},
        {"9f3c2a1 Fix the cache key", ""},
        {"GH_TOKEN=ghp_Mq2vLp7RtZw4Yb8Nc3DXk9aBcDQ", "ghp_Mq2vLp7RtZw4Yb8Nc3DXk9aBcDQ"},
        {"b71e0d4 Bump version to 1.4.2", ""},
        {"TZ=Europe/Berlin", ""},
    };
    testsupport::TempDir dir;
    for (const auto& [name, rows] : {std::pair{"split.left", &left}, std::pair{"split.right", &right}}) {
        std::ofstream out(dir / name);
        for (const Row& row : *rows) out << row.text << "\n";
    }
    TmuxServer tmux{dir / "split.sock"};
    // 121 columns: two panes of 60 and the divider's column.
    XtermStyle style{12, qRgb(0x10, 0x14, 0x18), qRgb(0xD0, 0xD0, 0xD0), 121, 24, {20, 40}};
    style.shell = "exec tmux -S \"$0.sock\" -f /dev/null new-session \"cat '$0.left'; exec sleep 600\" \\; "
                  "split-window -h \"cat '$0.right'; exec sleep 600\"";
    Xterm xterm(dir / "split", style, "glimra-tmux-split-" + std::to_string(::getpid()));
    std::vector<QRect> windows;
    const QImage before = xterm_screen::grabSettledScreen(dir / "screen.png", {&xterm}, windows);
    ASSERT_FALSE(before.isNull()) << "the xterm never settled";
    const auto panes = tmux.panes();
    ASSERT_EQ(panes.size(), 2u);
    const QRect window = windows.front();
    const QSize cell = xterm.cell(window);
    auto cellsOf = [&](int pane, int row, int from, int to) {
        return QRect(window.left() + xterm_screen::kBorderPx + (panes[std::size_t(pane)].first + from) * cell.width(),
                     window.top() + xterm_screen::kBorderPx + row * cell.height(), (to - from) * cell.width(),
                     cell.height());
    };
    const int dividerColumn = panes[0].first + panes[0].second;
    const QRect divider(window.left() + xterm_screen::kBorderPx + dividerColumn * cell.width(),
                        window.top() + xterm_screen::kBorderPx, cell.width(), (style.rows - 1) * cell.height());
    // The divider is of two colours, each over several rows.
    {
        std::vector<QRgb> colours;
        for (int y = divider.top(); y <= divider.bottom(); ++y)
            for (int x = divider.left(); x <= divider.right(); ++x)
                if (const QRgb pixel = before.pixel(x, y) & 0xFFFFFF;
                    distance(pixel, style.ground) > 64 &&
                    std::none_of(colours.begin(), colours.end(), [&](QRgb c) { return distance(c, pixel) < 24; }))
                    colours.push_back(pixel);
        ASSERT_EQ(colours.size(), 2u) << "tmux drew its divider in another way";
    }

    const auto [report, after] = xterm_screen::redactedAsTheCommandLine(before);
    ASSERT_EQ(after.size(), before.size());
    if (const char* keep = std::getenv("GLIMRA_KEEP_REDACTION_GRABS")) {
        before.save(QString("%1/tmux-split-before.png").arg(keep));
        after.save(QString("%1/tmux-split.png").arg(keep));
    }
    auto isInk = [&](QRgb pixel) {
        return distance(pixel, style.ground) >= kInkShare * distance(style.text, style.ground);
    };
    for (const int pane : {0, 1}) {
        const int width = panes[std::size_t(pane)].second;
        int top = 0;
        for (const Row& row : pane == 0 ? left : right) {
            const int rows = std::max<int>(1, (int(row.text.size()) + width - 1) / width);
            // Each pane row of the text on its own: the row a secret wrapped to is covered too.
            const std::size_t from = row.secret.empty() ? 0 : row.text.find(row.secret);
            const std::size_t to = row.secret.empty() ? row.text.size() : from + row.secret.size();
            ASSERT_NE(from, std::string::npos) << row.text;
            for (std::size_t i = from; i < to;) {
                const int r = top + int(i) / width, column = int(i) % width;
                const int last = std::min<int>(width, column + int(to - i));
                const QRect cells = cellsOf(pane, r, column, last);
                int inked = 0, changed = 0;
                for (int y = cells.top(); y <= cells.bottom(); ++y)
                    for (int x = cells.left(); x <= cells.right(); ++x)
                        if (isInk(before.pixel(x, y))) {
                            ++inked;
                            changed += before.pixel(x, y) != after.pixel(x, y);
                        }
                EXPECT_GT(inked, 0) << row.text;
                if (row.secret.empty())
                    EXPECT_EQ(changed, 0) << "pane " << pane << ", harmless " << row.text << ": " << changed
                                          << " of its " << inked << " ink pixels changed";
                else
                    EXPECT_GE(changed, kMinCoveredInkShare * inked)
                        << "pane " << pane << ", secret " << row.secret << " (pane row " << r << "): " << changed
                        << " of its " << inked << " ink pixels changed";
                i += std::size_t(last - column);
            }
            top += rows;
        }
    }
    int dividerChanged = 0;
    for (int y = divider.top(); y <= divider.bottom(); ++y)
        for (int x = divider.left(); x <= divider.right(); ++x)
            dividerChanged +=
                distance(before.pixel(x, y), style.ground) > 64 && before.pixel(x, y) != after.pixel(x, y);
    EXPECT_EQ(dividerChanged, 0) << "pixels of the divider changed";
}

} // namespace
