// A real xterm writes a line in each of its sixteen colours, on a dark and on
// a light ground; the grab of its window is read with the real recogniser.
// Every line that stands out from its ground is read, as well as the one in
// the terminal's default colour.

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <QColor>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

#include "VeskKit/Vision/VeskColourInk.hpp"
#include "VeskKit/Vision/VeskVisionServices.hpp"
#include "support/MediaTools.hpp"
#include "support/TestEnvironment.hpp"
#include "support/UITextFixtures.hpp"

namespace {

constexpr int kColumns = 80;
constexpr int kPixelSize = 14;
// A line whose colour lies at least this far from the ground (0…255) must be
// read: xterm's white on white (26) and tango's bright black on mid grey (42) too.
constexpr int kLegibleDistance = 20;
// Characters a line may be misread by and still count as read.
constexpr std::size_t kMaxEdits = 2;

using Palette = const char* const[16];
// xterm's default palette, set explicitly so the test does not rest on the
// installed resources, and tango's, whose colours stand close to a mid grey.
Palette kXterm = {"#000000", "#cd0000", "#00cd00", "#cdcd00", "#0000ee", "#cd00cd", "#00cdcd", "#e5e5e5",
                  "#7f7f7f", "#ff0000", "#00ff00", "#ffff00", "#5c5cff", "#ff00ff", "#00ffff", "#ffffff"};
Palette kTango = {"#000000", "#cc0000", "#4e9a06", "#c4a000", "#3465a4", "#75507b", "#06989a", "#d3d7cf",
                  "#555753", "#ef2929", "#8ae234", "#fce94f", "#729fcf", "#ad7fa8", "#34e2e2", "#eeeeec"};

// The colour's name ends each line: a word shared by the starts of several
// rows makes the recogniser's layout take it for a column of its own,
// whatever the colour.
const char* const kLines[16] = {
    "Pack my box with five dozen liquor jugs (black)",
    "The quick brown fox jumps over the lazy dog (red)",
    "Sphinx of black quartz, judge my vow (green)",
    "How vexingly quick daft zebras jump (yellow)",
    "Bright vixens jump; dozy fowl quack (blue)",
    "Waltz, bad nymph, for quick jigs vex (magenta)",
    "Jackdaws love my big sphinx of quartz (cyan)",
    "The five boxing wizards jump quickly (white)",
    "Crazy Fredrick bought many very exquisite opal jewels (grey)",
    "We promptly judged antique ivory buckles (bright red)",
    "A mad boxer shot a quick, gloved jab to the jaw (bright green)",
    "Quick zephyrs blow, vexing daft Jim (bright yellow)",
    "Two driven jocks help fax my big quiz (bright blue)",
    "Five quacking zephyrs jolt my wax bed (bright magenta)",
    "My jay, pig, fox, zebra and wolves quack (bright cyan)",
    "Blowzy red vixens fight for a quick jump (bright white)",
};
const char* const kDefaultLine = "Jived fox nymph grabs quick waltz (default)";

std::size_t closestEdits(const std::string& expected, const VeskOCRResult& result) {
    std::size_t best = expected.size();
    for (const auto& line : result.lines)
        best = std::min(best, testsupport::editDistance(QString::fromStdString(expected).toStdU32String(),
                                                        QString::fromStdString(line.text).toStdU32String()));
    return best;
}

// The xterm window with every line drawn, grabbed once it has settled.
QImage grabXterm(const testsupport::TempDir& dir, const char* ground, const char* text, Palette& palette) {
    const auto script = dir / "colours.txt";
    {
        std::ofstream out(script);
        for (int i = 0; i < 16; ++i) out << "\033[" << (i < 8 ? 30 + i : 82 + i) << "m" << kLines[i] << "\033[0m\n";
        out << kDefaultLine << "\n";
    }
    const std::string title = "glimra-ocr-colours-" + std::to_string(::getpid());
    QStringList arguments{"-T",        QString::fromStdString(title),
                          "-fa",       QString("DejaVu Sans Mono:pixelsize=%1").arg(kPixelSize),
                          "-geometry", QString("%1x20+40+60").arg(kColumns),
                          "-b",        "6",
                          "+sb",       "-bg",
                          ground,      "-fg",
                          text};
    for (int i = 0; i < 16; ++i) arguments << "-xrm" << QString("XTerm*color%1: %2").arg(i).arg(palette[i]);
    arguments << "-e"
              << "sh"
              << "-c"
              << "cat \"$0\"; exec sleep 600" << QString::fromStdString(script.string());
    QProcess xterm;
    xterm.start("xterm", arguments);
    EXPECT_TRUE(xterm.waitForStarted(10000));
    QImage picture, previous;
    std::string window;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        if (window.empty()) {
            const auto found = testsupport::runTool("xdotool", {"search", "--name", title});
            window = found.out.substr(0, found.out.find('\n'));
            continue;
        }
        const auto png = dir / "window.png";
        if (testsupport::runTool("maim", {"-i", window, png.string()}).exitCode != 0) continue;
        picture = QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
        if (!picture.isNull() && picture == previous) break;
        previous = picture;
    }
    xterm.terminate();
    xterm.waitForFinished(5000);
    return picture;
}

void expectEveryLegibleLineRead(const char* ground, const char* text, Palette& palette) {
    testsupport::TempDir dir;
    const QImage window = grabXterm(dir, ground, text, palette);
    ASSERT_FALSE(window.isNull()) << "no xterm window to grab";
    const auto result = VeskVisionServices::recognizeText(window, {"en-US"}, true);
    const QRgb groundColour = QColor(ground).rgb();
    const std::size_t defaultEdits = closestEdits(kDefaultLine, result);
    EXPECT_LE(defaultEdits, kMaxEdits) << "the default colour's line\n" << result.fullText();
    for (int i = 0; i < 16; ++i) {
        if (vesk::vision::colourInkDistance(QColor(palette[i]).rgb(), groundColour) < kLegibleDistance) continue;
        EXPECT_LE(closestEdits(kLines[i], result), std::max(kMaxEdits, defaultEdits))
            << kLines[i] << " (" << palette[i] << " on " << ground << ")\n"
            << result.fullText();
    }
}

TEST(VeskOCRTerminalColours, ReadsEveryColourOnADarkGround) {
    expectEveryLegibleLineRead("#000000", "#e5e5e5", kXterm);
}

TEST(VeskOCRTerminalColours, ReadsEveryColourOnALightGround) {
    expectEveryLegibleLineRead("#ffffff", "#000000", kXterm);
}

TEST(VeskOCRTerminalColours, ReadsEveryColourOnAMidGreyGround) {
    expectEveryLegibleLineRead("#6e6e6e", "#f5f5f5", kTango);
}

} // namespace
