// Text in colours close to its ground, in real xterms with the palettes
// terminals ship (xterm's, tango's, solarized's): grey and magenta on mid
// grey, black on plum and on a dark grey, white on white, solarized's base2
// on base3. Each page's
// window is read with the real recogniser (every row is read) and redacted
// (every secret's ink is covered, no ink of a harmless row changes).

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <QImage>
#include <QRect>
#include <gtest/gtest.h>

#include "GlimraCore/Privacy/SmartPrivacyRedactor.hpp"
#include "GlimraCore/Privacy/XtermScreen.hpp"
#include "GlimraCore/Render/AnnotationAndBeautifyRenderer.hpp"
#include "VeskKit/Vision/VeskVisionServices.hpp"
#include "support/TestEnvironment.hpp"
#include "support/UITextFixtures.hpp"

namespace {

using xterm_screen::XtermStyle;

constexpr int kColumns = 80;
// A secret's cells count as covered when this share of their ink changed.
constexpr double kMinCoveredInkShare = 0.9;
// A pixel is ink when it stands this share of the way from the ground to its text colour.
constexpr double kInkShare = 0.4;
// A row counts as read when a recognised line is at most this many
// characters off it, or this share of its length.
constexpr std::size_t kMaxEdits = 3;
constexpr double kMaxEditShare = 0.1;
constexpr int kDefault = -1;

const std::vector<QRgb> kXterm{0x000000, 0xcd0000, 0x00cd00, 0xcdcd00, 0x0000ee, 0xcd00cd, 0x00cdcd, 0xe5e5e5,
                               0x7f7f7f, 0xff0000, 0x00ff00, 0xffff00, 0x5c5cff, 0xff00ff, 0x00ffff, 0xffffff};
const std::vector<QRgb> kTango{0x000000, 0xcc0000, 0x4e9a06, 0xc4a000, 0x3465a4, 0x75507b, 0x06989a, 0xd3d7cf,
                               0x555753, 0xef2929, 0x8ae234, 0xfce94f, 0x729fcf, 0xad7fa8, 0x34e2e2, 0xeeeeec};
const std::vector<QRgb> kSolarized{0x073642, 0xdc322f, 0x859900, 0xb58900, 0x268bd2, 0xd33682, 0x2aa198, 0xeee8d5,
                                   0x002b36, 0xcb4b16, 0x586e75, 0x657b83, 0x839496, 0x6c71c4, 0x93a1a1, 0xfdf6e3};

// A run of a row's text in one colour (a palette number, or the terminal's
// default); `secret` when it must be covered.
struct Piece {
    std::string text;
    int colour = kDefault;
    bool secret = false;
    bool bold = false;
};
using Row = std::vector<Piece>;

struct ColourPage {
    const char* name;
    XtermStyle style;
    std::vector<Row> rows;
    // Whether every row must read back (not at sizes recognition reads only enlarged).
    bool everyRowRead = true;
};

std::string textOf(const Row& row) {
    std::string text;
    for (const Piece& piece : row) text += piece.text;
    return text;
}

int distance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The pixels of the cells of characters [from, to) of a row that starts at
// terminal row `top`, one rectangle per terminal row.
std::vector<QRect> cellsOf(const QRect& window, QSize cell, int top, std::size_t from, std::size_t to) {
    std::vector<QRect> rects;
    for (std::size_t i = from; i < to;) {
        const int row = top + int(i) / kColumns, column = int(i) % kColumns;
        const int last = std::min<int>(kColumns, column + int(to - i));
        rects.emplace_back(window.left() + xterm_screen::kBorderPx + column * cell.width(),
                           window.top() + xterm_screen::kBorderPx + row * cell.height(), (last - column) * cell.width(),
                           cell.height());
        i += std::size_t(last - column);
    }
    return rects;
}

std::size_t closestEdits(const std::string& expected, const VeskOCRResult& result) {
    std::size_t best = expected.size();
    for (const auto& line : result.lines)
        best = std::min(best, testsupport::editDistance(QString::fromStdString(expected).toStdU32String(),
                                                        QString::fromStdString(line.text).toStdU32String()));
    return best;
}

void expectReadAndRedacted(const ColourPage& page) {
    SCOPED_TRACE(page.name);
    testsupport::TempDir dir;
    const auto file = dir / "page.txt";
    {
        std::ofstream out(file);
        for (const Row& row : page.rows) {
            for (const Piece& piece : row) {
                if (piece.colour == kDefault && !piece.bold) {
                    out << piece.text;
                    continue;
                }
                const int code = piece.colour == kDefault ? 39
                                 : piece.colour < 8       ? 30 + piece.colour
                                                          : 82 + piece.colour;
                out << "\033[" << (piece.bold ? "1;" : "") << code << "m" << piece.text << "\033[0m";
            }
            out << "\n";
        }
    }
    XtermStyle style = page.style;
    style.columns = kColumns;
    style.rows = 1;
    for (const Row& row : page.rows)
        style.rows += std::max<int>(1, (int(textOf(row).size()) + kColumns - 1) / kColumns);
    xterm_screen::Xterm xterm(file, style, "glimra-terminal-colours-" + std::to_string(::getpid()));
    std::vector<QRect> windows;
    const QImage screen = xterm_screen::grabSettledScreen(dir / "screen.png", {&xterm}, windows);
    ASSERT_FALSE(screen.isNull()) << "the xterm never settled";
    const QImage before = screen.copy(windows.front());
    const QRect window(QPoint(0, 0), before.size());
    const QSize cell = xterm.cell(windows.front());
    if (const char* keep = std::getenv("GLIMRA_KEEP_REDACTION_GRABS"))
        before.save(QString("%1/colours-%2-before.png").arg(keep).arg(page.name));

    // Every terminal row is read.
    const auto read = page.everyRowRead
                          ? VeskVisionServices::recognizeText(before, {"tr-TR", "en-US", "de-DE", "es-ES"}, true)
                          : VeskOCRResult();
    for (const Row& row : page.everyRowRead ? page.rows : std::vector<Row>{}) {
        const std::string text = textOf(row);
        for (std::size_t at = 0; at < text.size(); at += kColumns) {
            const std::string shown = text.substr(at, kColumns);
            const auto allowed = std::max(kMaxEdits, std::size_t(kMaxEditShare * double(shown.size())));
            EXPECT_LE(closestEdits(shown, read), allowed) << "not read: " << shown << "\n" << read.fullText();
        }
    }

    const auto [report, after] = xterm_screen::redactedAsTheCommandLine(before);
    ASSERT_EQ(after.size(), before.size());
    if (const char* keep = std::getenv("GLIMRA_KEEP_REDACTION_GRABS"))
        after.save(QString("%1/colours-%2-after.png").arg(keep).arg(page.name));

    const QRgb ground = style.ground;
    int top = 0;
    for (const Row& row : page.rows) {
        const std::string text = textOf(row);
        std::size_t from = 0;
        for (const Piece& piece : row) {
            const QRgb colour = piece.colour == kDefault ? style.text : style.palette.at(std::size_t(piece.colour));
            auto isInk = [&](QRgb pixel) { return distance(pixel, ground) >= kInkShare * distance(colour, ground); };
            // Each terminal row of a piece on its own: a row a secret wrapped to is covered too.
            for (const QRect& cells : cellsOf(window, cell, top, from, from + piece.text.size())) {
                int inked = 0, changed = 0;
                for (int y = cells.top(); y <= cells.bottom(); ++y)
                    for (int x = cells.left(); x <= cells.right(); ++x)
                        if (isInk(before.pixel(x, y))) {
                            ++inked;
                            changed += before.pixel(x, y) != after.pixel(x, y);
                        }
                if (piece.text.find_first_not_of(' ') == std::string::npos) continue;
                EXPECT_GT(inked, 0) << piece.text;
                if (piece.secret) {
                    EXPECT_GE(changed, kMinCoveredInkShare * inked)
                        << "secret " << piece.text << " (terminal row " << cells.top() / cell.height()
                        << "): " << changed << " of its " << inked << " ink pixels changed";
                } else if (!std::any_of(row.begin(), row.end(), [](const Piece& p) { return p.secret; })) {
                    EXPECT_EQ(changed, 0)
                        << "harmless " << text << ": " << changed << " of " << inked << " ink pixels changed";
                }
            }
            from += piece.text.size();
        }
        top += std::max<int>(1, (int(text.size()) + kColumns - 1) / kColumns);
    }
}

// Pages of the colour and ground pairs that were left readable: each a
// ground, its default text colour and its palette, rows in the colours
// that stood too close to that ground (or were not read on it).
const ColourPage kPages[] = {
    {"grey ground, tango",
     {20, 0xff6e6e6e, 0xfff5f5f5, 0, 0, {20, 40}, kTango, "Hack"},
     {
         {{"$ cat src/main/resources/app.properties"}},
         {{"web.gh.api.key: ", 8}, {"rk_live_MtRfVydQTqIBNkOc96oIxJrowwdhF431QUzscBSh", 8, true}},
         {{"mail.url: ", 6},
          {"mongodb+srv://svc-sync:", 6},
          {"gY92QRkRJT9r2Lb", 6, true},
          {"@cluster0.mongodb.net", 6}},
         {{"zendesk: ", 5}, {"dckr_pat_iQfOwB1hNKlQjs_a6mg3D84CoPM", 5, true}},
         {{"key.rotated.at: 2025-08-14", 8}},
     }},
    {"dark ground, xterm",
     {14, 0xff1e1e1e, 0xffd4d4d4, 0, 0, {20, 40}, kXterm},
     {
         {{"$ cat .env.production"}},
         {{"RELEASE_NPM_SIGNING=", 0}, {"39f40ea1ba40d707285eb22a9eb167f6", 0, true}},
         {{"TWILIO_PRIVATE=", 0}, {"\"b69475809b494d8ccd5dc9e896bf0ce4b9ee471c10bdb2afe36dae948d5e0c77\"", 0, true}},
         {{"TOKENIZER=sentencepiece", 0}},
     }},
    {"white ground, xterm",
     {13, 0xffffffff, 0xff1c1c20, 0, 0, {20, 40}, kXterm, "Liberation Mono"},
     {
         {{"$ grep -n ENV Dockerfile"}},
         {{"ENV INFRA_AZURE_MAIN ", 7}, {"AKIAK7SFVA1MDP8U932Z", 7, true}},
         {{"export BILLING_PHONE=", 14}, {"+1 415 555 0187", 14, true}},
         {{"ENV PORT 8080", 7}},
     }},
    {"solarized light",
     {18, 0xfffdf6e3, 0xff657b83, 0, 0, {20, 40}, kSolarized, "Noto Mono"},
     {
         {{"$ az storage account show-connection-string -n media01"}},
         {{"DefaultEndpointsProtocol=https;AccountName=glimrastage;AccountKey="},
          {"k3vd+rFSKSzlM8PKZWu9NbgF+N01TsOBZ99DVECKdC1123J+rPF8g+KZjIH9//OiXgNiEjQx9GudCiyypfW7uA==", 7, true},
          {";EndpointSuffix=core.windows.net"}},
         {{"ENDPOINT_SUFFIX=core.windows.net", 7}},
     }},
    {"plum ground, tango",
     {12, 0xff300a24, 0xffeeeeec, 0, 0, {20, 40}, kTango, "Noto Mono"},
     {
         {{"$ cat firebase.properties"}},
         {{"firebase.pass = ", 0}, {"ghp_imTIYHhRyS2WWGi6R6kFYiZu7bFJbf6R1NMg", 0, true}},
         {{"backup.firebase.client = ", 1}, {"sk-yX3zr0O1l7jnhOd39InOWKG7TU3A3kbQMcB1I1HtZNCEEelU", 1, true}},
         {{"firebase.region = europe-west1", 0}},
     }},
};

// 9 px Hack draws its glyphs across the whole of their 5-pixel cells; a key
// block in bold magenta on a light ground, between prompts.
const ColourPage kNinePixelPage{
    "9 px, light ground, xterm",
    {9, 0xfff1efe8, 0xff7e7e7e, 0, 0, {20, 40}, kXterm, "Hack"},
    {
        {{"billing % ", 4, false, true}, {"cat scheduler.env"}},
        {{"CI_VAULT="}, {"EAAAuCTGv1pdhVFQ7AyfFTcGfVy-bCklQ4xzMqoena5zkev9fHWFOm9MgxWwyf4I", kDefault, true}},
        {{"billing % ", 4, false, true},
         {"docker run -d --name sable -e STAGING_LEDGER_ORBIT_CONN="},
         {"4282528514:AAfCVAcjEON7eGqGtqIZo-fLcZg8POJqnAOne", kDefault, true},
         {" -p 80:8080 acme/zephyr:latest"}},
        {{"billing % ", 4, false, true}, {"cat certs/tls.key", kDefault, false, true}},
        {{"-----BEGIN RSA PRIVATE KEY-----", 5, false, true}},
        {{"MHcCAQEEILZGwuAGox2jMlJjrQHReiWHQh4SPonRF3TN/ELuSyWksgFmAOmDHxh4", 5, true, true}},
        {{"aIe9EZPStujrSlTWoakZTHMC8Zyck8wmnXmNtVYMptO9o9m7tXeKCQaWFyH6Dqvl", 5, true, true}},
        {{"x6HE1V2Y1pZKipyZIAiFyW7FYps0U1jiVQE25BvpD1jgZCO0YNGDeHEAUEwhsGt5", 5, true, true}},
        {{"p5yrGUzNEltYWR/xCkgW9uvdRYAA", 5, true, true}},
        {{"-----END RSA PRIVATE KEY-----", 5, false, true}},
        {{"billing % ", 4, false, true}, {"cat CONTACTS"}},
    },
    false};

TEST(RedactionTerminalColours, NinePixelTextCoveredToTheValuesEnds) { expectReadAndRedacted(kNinePixelPage); }

TEST(RedactionTerminalColours, FaintAndColouredTextReadAndCoveredOnEveryGround) {
    for (const ColourPage& page : kPages) expectReadAndRedacted(page);
}

} // namespace
