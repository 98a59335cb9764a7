// The faint-ink stretch: the fast kernel against its plain reference, a page
// with nothing faint left as it is, and faint text still read.

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "VeskFaintInkReferenceFixture.hpp"
#include "VeskKit/Vision/VeskColourInk.hpp"
#include "VeskKit/Vision/VeskFaintInk.hpp"
#include "VeskKit/Vision/VeskVisionServices.hpp"
#include "support/UITextFixtures.hpp"

namespace {

using vesk::vision::RuleInk;

// Levels as the colour ink gives them: ground at 0, letters' cores and
// antialiased edges, faint marks, long runs (rules) across and down, some
// touching the picture's edge, and patches of grain with no flat ground.
std::vector<std::uint8_t> randomLevels(std::mt19937& random, int width, int height, int stride) {
    std::vector<std::uint8_t> plane(static_cast<std::size_t>(stride) * height, 0);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(std::max(1, n))); };
    auto set = [&](int x, int y, int v) {
        if (x >= 0 && y >= 0 && x < width && y < height) plane[static_cast<std::size_t>(y) * stride + x] = v;
    };
    const int marks = below(50);
    for (int i = 0; i < marks; ++i) {
        const int x = below(width), y = below(height);
        switch (below(5)) {
        case 0: { // a letter-sized block, faint or plain
            const int v = below(256), w = 1 + below(6), h = 1 + below(10);
            for (int dy = 0; dy < h; ++dy)
                for (int dx = 0; dx < w; ++dx) set(x + dx, y + dy, v);
            break;
        }
        case 1: { // a run across, from the left edge now and then
            const int from = below(4) == 0 ? 0 : x, length = 20 + below(160), v = 8 + below(80);
            for (int dx = 0; dx < length; ++dx) set(from + dx, y, v);
            break;
        }
        case 2: { // a run down, to the bottom edge now and then
            const int length = below(4) == 0 ? height : 20 + below(160), v = 8 + below(80);
            for (int dy = 0; dy < length; ++dy) set(x, y + dy, v);
            break;
        }
        case 3: { // grain
            const int w = 1 + below(70), h = 1 + below(70);
            for (int dy = 0; dy < h; ++dy)
                for (int dx = 0; dx < w; ++dx) set(x + dx, y + dy, below(40));
            break;
        }
        default: // a lone faint pixel
            set(x, y, 1 + below(120));
        }
    }
    // Bytes past the width belong to the caller and must stay as they are.
    for (int y = 0; y < height; ++y)
        std::fill(plane.begin() + static_cast<std::ptrdiff_t>(y) * stride + width,
                  plane.begin() + static_cast<std::ptrdiff_t>(y + 1) * stride, 0xA5);
    return plane;
}

TEST(VeskFaintInk, MatchesTheReferenceOnRandomPlanes) {
    std::mt19937 random(20261216);
    struct Mode {
        int ceiling;
        RuleInk rules;
    };
    const Mode modes[] = {{100, RuleInk::kept}, {160, RuleInk::stretched}, {160, RuleInk::kept}};
    for (int round = 0; round < 400; ++round) {
        // Small planes now and then: narrower than the flat-ground window,
        // shorter than a rule.
        const bool small = round % 8 == 0;
        const int width = 1 + static_cast<int>(random() % (small ? 12 : 320));
        const int height = 1 + static_cast<int>(random() % (small ? 12 : 220));
        const int stride = width + static_cast<int>(random() % 5);
        const auto levels = randomLevels(random, width, height, stride);
        for (const auto& mode : modes) {
            auto fast = levels, reference = levels;
            vesk::vision::stretchFaintInk(fast.data(), width, height, stride, mode.ceiling, mode.rules);
            vesk::vision::test::stretchFaintInkReference(reference.data(), width, height, stride, mode.ceiling,
                                                         mode.rules);
            ASSERT_EQ(fast, reference) << "round " << round << ", " << width << "x" << height << " stride " << stride
                                       << ", ceiling " << mode.ceiling
                                       << (mode.rules == RuleInk::kept ? ", rules kept" : ", rules stretched");
        }
    }
}

QImage page(QRgb ground, const std::vector<std::pair<QRgb, QString>>& lines) {
    QImage image(520, 40 + 28 * static_cast<int>(lines.size()), QImage::Format_RGB32);
    image.fill(ground);
    QPainter painter(&image);
    QFont font("DejaVu Sans Mono");
    font.setPixelSize(16);
    painter.setFont(font);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        painter.setPen(QColor(lines[i].first));
        painter.drawText(16, 40 + 28 * static_cast<int>(i), lines[i].second);
    }
    return image;
}

const QString kPlainLine = "Export finished in 42 seconds";
const QString kFaintLine = "Open the capture history now";

// Text well off its ground has nothing faint: its levels, and so the
// recognition page made from them, come out as the colour ink gives them.
TEST(VeskFaintInk, LeavesAPageWithNothingFaintAsItIs) {
    struct Case {
        const char* name;
        QRgb ground, ink;
    };
    const Case cases[] = {
        {"black on white", qRgb(255, 255, 255), qRgb(0, 0, 0)},
        {"a dark theme's grey", qRgb(30, 32, 38), qRgb(222, 225, 232)},
        {"xterm blue on black", qRgb(0, 0, 0), qRgb(0, 0, 238)},
        {"xterm yellow on white", qRgb(255, 255, 255), qRgb(205, 205, 0)},
    };
    for (const auto& c : cases) {
        const QImage levels =
            vesk::vision::colourInkStrength(page(c.ground, {{c.ink, kPlainLine}, {c.ink, kFaintLine}}));
        for (const RuleInk rules : {RuleInk::kept, RuleInk::stretched})
            EXPECT_EQ(vesk::vision::stretchFaintInk(levels, 100, rules), levels) << c.name;
    }
}

// A line a few levels off its ground beside plain text is still brought up
// and read.
TEST(VeskFaintInk, FaintTextBesidePlainTextIsRead) {
    struct Case {
        const char* name;
        QRgb ground, plain, faint;
    };
    const Case cases[] = {
        {"xterm white on white", qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(0xe5, 0xe5, 0xe5)},
        {"tango bright black on mid grey", qRgb(0x6e, 0x6e, 0x6e), qRgb(0xf5, 0xf5, 0xf5), qRgb(0x55, 0x57, 0x53)},
        {"black on plum", qRgb(0x30, 0x0a, 0x24), qRgb(0xee, 0xee, 0xec), qRgb(0, 0, 0)},
    };
    for (const auto& c : cases) {
        const QImage picture = page(c.ground, {{c.plain, kPlainLine}, {c.faint, kFaintLine}});
        const QImage levels = vesk::vision::colourInkStrength(picture);
        EXPECT_NE(vesk::vision::stretchFaintInk(levels, 100, RuleInk::kept), levels) << c.name << ": not stretched";
        const auto result = VeskVisionServices::recognizeText(picture, {"en-US"}, true);
        std::size_t best = static_cast<std::size_t>(kFaintLine.size());
        for (const auto& line : result.lines)
            best = std::min(best, testsupport::editDistance(kFaintLine.toStdU32String(),
                                                            QString::fromStdString(line.text).toStdU32String()));
        EXPECT_LE(best, 2u) << c.name << "\n" << result.fullText();
    }
}

} // namespace
