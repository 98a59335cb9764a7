#pragma once
// Pages of UI-like text drawn with QPainter, the secrets the redactor must
// cover, and the tesseract tool as the reference reader. Shared by the
// recognition tests and the recognition benchmarks.

#include <cstddef>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>
#include <QString>

namespace testsupport {

enum class FixtureFont { proportional, monospace }; // Inter, DejaVu Sans Mono

struct TextStyle {
    FixtureFont font = FixtureFont::proportional;
    int pixelSize = 14;
    bool dark = false; // light text on a dark ground
};

// "Inter 14 px light", for failure messages and benchmark labels.
std::string describe(const TextStyle& style);

// Every combination of the two fonts, the given sizes and light/dark.
std::vector<TextStyle> styleTable(const std::vector<int>& pixelSizes);

struct RenderedPage {
    QImage image;               // RGBA8888 premultiplied
    std::vector<QString> lines; // as drawn, top to bottom
    std::vector<QRect> lineInk; // pixel box of each line's ink, y down
};

// One line per entry at a margin of two letter heights, 1.6 line heights apart.
RenderedPage renderLines(const std::vector<QString>& lines, const TextStyle& style);

// Lines as they appear in developer tools and settings: identifiers with
// underscores, percentages, e-mail addresses, paths.
const std::vector<QString>& uiSampleLines();

struct SecretSample {
    const char* category; // raw value of SensitiveDataCategory
    QString envName;      // its name on a `.env` page ("" when the secret names itself)
    QString label;        // text before the secret on its line
    QString secret;
    QString after; // text after it ("" for none)
};

// At least one secret of every category, in the shapes that recognition
// tends to damage (split tokens, look-alike prefixes, digits after a card).
const std::vector<SecretSample>& secretSamples();

// A `.env`-style page: one "NAME=value" line per secret with plain lines in between.
std::vector<QString> envPageLines(const std::vector<SecretSample>& secrets);

// Levenshtein distance between two code-point strings.
std::size_t editDistance(const std::u32string& a, const std::u32string& b);

// Levenshtein distance of the two texts' words in reading order (white space
// of any kind and length counts as one space), over the length of `expected`.
double characterErrorRate(const std::string& expected, const std::string& actual);

// `text` with white space removed and letters in lower case.
std::string compactLower(const std::string& text);

struct TesseractToolResult {
    bool ok = false;
    std::string text;
    double seconds = 0;
};

// The tesseract tool on a PNG file with languages like "eng+tur", one thread,
// page segmentation as its default.
TesseractToolResult runTesseractTool(const std::string& pngPath, const std::string& languages, int timeoutMs = 180000);

} // namespace testsupport
