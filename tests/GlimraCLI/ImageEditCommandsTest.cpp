// The redact and beautify commands on images made at test time; what they
// write is read back (redactions by the real recogniser).

#include <filesystem>
#include <fstream>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "GlimraCLI/CLIProcess.hpp"
#include "support/PictureFileFixtures.hpp"
#include "support/TestEnvironment.hpp"

using clitest::runCLI;
namespace fs = std::filesystem;

namespace {

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Gives the size in the form the tool prints. A file that can't be read gives 0×0, so two
// unreadable files would compare equal; check that the file exists first.
std::string sizeOf(const fs::path& file) {
    const QImage image(QString::fromStdString(file.string()));
    return std::to_string(image.width()) + "\u00D7" + std::to_string(image.height());
}

std::string fileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A dark terminal-like screenshot with nothing secret on it, and a strip of
// ramps through every level, as screenshot tools save it: tagged with gAMA
// and cHRM.
QImage darkShot() {
    QImage image(420, 140, QImage::Format_RGB32);
    image.fill(qRgb(30, 30, 30));
    QPainter painter(&image);
    QFont font("Inter");
    font.setPixelSize(28);
    painter.setFont(font);
    painter.setPen(QColor(225, 225, 225));
    painter.drawText(20, 50, "Nothing secret here");
    // Painting has to end before the pixels are written directly below.
    painter.end();
    // Red climbs from 0 to 255 over 420 columns, in steps of less than one, so it meets every
    // level. Green steps by 7 and wraps, which also reaches all 256, and blue falls from 255 to
    // 46. A change to any level of a channel thus shows up somewhere.
    for (int y = 100; y < 120; ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 255 / 419, (x * 7) & 0xFF, 255 - x / 2));
    return image;
}

// The pixels of `part` that differ from `whole` at `offset`.
int differingPixels(const QImage& whole, const QImage& part, QPoint offset, QRect area) {
    // The area is in the coordinates of `part`, and its right and bottom edges are inclusive.
    // Alpha is compared too; an RGB32 image reads as fully opaque, so it can be compared with an
    // opaque ARGB32 one.
    int differing = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            differing += whole.pixel(offset + QPoint(x, y)) != part.pixel(x, y);
    return differing;
}

// Three lines with two secrets, an e-mail address and an IP address, which give the counts
// expected below. The first line has nothing to hide and serves as the control.
const std::vector<std::string> kPage{"Quarterly report draft", "Contact jane.doe@example.com today",
                                     "Server 192.168.14.27 is up"};

} // namespace

TEST(RedactCommand, CoversSecretsSoTheyCannotBeReadBack) {
    testsupport::TempDir dir;
    clitest::savePNG(clitest::textImage(kPage), dir / "page.png");

    // The --out value written first is not mistaken for the input.
    const auto run = runCLI({"redact", "--out", (dir / "safe.png").string(), (dir / "page.png").string(), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // Only the fixed parts of the report are checked, so the temporary path and the list of kinds
    // after the colon can vary.
    EXPECT_TRUE(startsWith(run.out, "{\"findingsCount\":2,\"ok\":true,\"outputPath\":\"")) << run.out;
    EXPECT_TRUE(contains(run.out, "\"scannedLines\":3,\"summary\":\"Auto-redacted 2 sensitive area(s): ")) << run.out;
    ASSERT_TRUE(fs::exists(dir / "safe.png"));
    EXPECT_EQ(sizeOf(dir / "safe.png"), sizeOf(dir / "page.png")); // no backdrop

    // The default blur is strong enough that recognition gets nothing back.
    const std::string readBack = runCLI({"ocr", (dir / "safe.png").string()}).out;
    // Shows that recognition still works on the redacted picture. Without it, the missing secrets
    // could just mean that nothing was read at all.
    EXPECT_TRUE(contains(readBack, "Quarterly report draft")) << readBack;
    for (const char* secret : {"jane", "example.com", "192.168", "14.27"})
        EXPECT_FALSE(contains(readBack, secret)) << secret << " in: " << readBack;

    const auto solid =
        runCLI({"redact", (dir / "page.png").string(), "--solid", "--out", (dir / "solid.png").string()});
    ASSERT_EQ(solid.exitCode, 0) << solid.err;
    const std::string solidBack = runCLI({"ocr", (dir / "solid.png").string()}).out;
    EXPECT_FALSE(contains(solidBack, "jane.doe")) << solidBack;
    // The two covers must give different files; otherwise --solid would have had no effect.
    EXPECT_NE(fileBytes(dir / "solid.png"), fileBytes(dir / "safe.png"));
}

TEST(RedactCommand, ReportsACleanImageAndWritesNothingWithoutOut) {
    testsupport::TempDir dir;
    clitest::savePNG(clitest::textImage({"Nothing secret here"}), dir / "clean.png");
    const auto run = runCLI({"redact", (dir / "clean.png").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(startsWith(run.out, "Clean \u2014 0 sensitive items found across 1 text lines (")) << run.out;
    // One entry in the folder is the input itself, so a redacted copy written beside it would be
    // noticed.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// What a screen showed is what the file stores: outside its covers a redacted
// picture keeps every value, and beautify frames the capture as it was.
TEST(ImageEditCommands, KeepTheStoredValuesOfAColourTaggedPNG) {
    testsupport::TempDir dir;
    const QImage shot = darkShot();
    // A gAMA chunk stores the gamma times 100,000, so these are 1/2.2 and 1/2. A tool that applied
    // the tag to the pixels would shift the values in at least one of the two passes.
    for (const std::uint32_t gamma : {45455u, 50000u}) {
        const std::string label = "gAMA " + std::to_string(gamma);
        std::ofstream(dir / "shot.png", std::ios::binary) << testsupport::pngWithGamma(shot, gamma);

        const auto redact =
            runCLI({"redact", (dir / "shot.png").string(), "--out", (dir / "redacted.png").string(), "--json"});
        ASSERT_EQ(redact.exitCode, 0) << label << redact.out << redact.err;
        // With no finding there is no cover, which is why the whole picture can be compared below.
        EXPECT_TRUE(startsWith(redact.out, "{\"findingsCount\":0,")) << label << redact.out;
        const QImage redacted(QString::fromStdString((dir / "redacted.png").string()));
        ASSERT_EQ(redacted.size(), shot.size()) << label;
        EXPECT_EQ(differingPixels(redacted, shot, {}, shot.rect()), 0) << label;

        const auto beautify = runCLI({"beautify", (dir / "shot.png").string(), "--out", (dir / "framed.png").string()});
        ASSERT_EQ(beautify.exitCode, 0) << label << beautify.err;
        const QImage framed(QString::fromStdString((dir / "framed.png").string()));
        // The capture sits in the middle; its rounded corners and rim are left out.
        const QPoint offset((framed.width() - shot.width()) / 2, (framed.height() - shot.height()) / 2);
        // Leaving out 20 pixels on each side of the 420×140 capture keeps columns 20 to 399 and
        // rows 20 to 119. The ramps lie in rows 100 to 119, so all their rows are still compared;
        // a wider margin would cut into them.
        EXPECT_EQ(differingPixels(framed, shot, offset, shot.rect().adjusted(20, 20, -20, -20)), 0) << label;
    }
}

// With something to cover, a redacted picture keeps every stored value
// outside the covers: of a PNG whose colour profile does not parse (its gAMA,
// a guess at a screen, is not applied in its stead), and of a translucent
// picture, whose values a premultiplied copy would round.
TEST(ImageEditCommands, RedactChangesNoPixelOutsideItsCovers) {
    testsupport::TempDir dir;
    const QImage page = clitest::textImage({"Contact jane.doe@example.com today"});
    // A ground below the text, well clear of any cover.
    constexpr int kGap = 16;
    constexpr int kGroundRows = 90;
    const QRect ground(0, page.height() + kGap, page.width(), kGroundRows);
    // bottom() is the last row inside the rectangle, hence the +1: the height is that of the page
    // plus 16 rows of gap and 90 of ground.
    QImage opaque(page.width(), ground.bottom() + 1, QImage::Format_RGB32);
    opaque.fill(qRgb(30, 30, 30));
    // The painter is a temporary, so painting is over before the image is converted on the next
    // line.
    QPainter(&opaque).drawImage(0, 0, page);
    // Copied once the text is in place, so both pictures share the same page and differ only in
    // the ground.
    QImage translucent = opaque.convertToFormat(QImage::Format_ARGB32);
    for (int y = ground.top(); y <= ground.bottom(); ++y)
        for (int x = 0; x < opaque.width(); ++x) {
            opaque.setPixel(x, y, qRgb(20 + x % 50, 24 + (x * 7 + y) % 40, 30));
            // Alpha runs from 9 to 208, and low alpha is where premultiplying loses most. Blue 203
            // at alpha 9 is stored as 7, which reads back as 198 and not 203.
            translucent.setPixel(x, y, qRgba(37 + x % 200, (x * 3 + y) & 0xFF, 203, 9 + (x + y) % 200));
        }
    QByteArray translucentPNG;
    {
        // The inner block ends the buffer's life before the bytes it wrote are used.
        QBuffer buffer(&translucentPNG);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(translucent.save(&buffer, "PNG"));
    }
    struct Case {
        const char* name;
        std::string bytes;
        QImage stored;
    };
    // Each case pairs the bytes of the file with the pixels it stores, the reference for the
    // result.
    const Case cases[] = {
        {"profile that does not parse, beside gAMA", testsupport::pngWithJunkProfile(opaque, 45455), opaque},
        {"translucent ground", translucentPNG.toStdString(), translucent},
    };
    for (const Case& c : cases) {
        std::ofstream(dir / "shot.png", std::ios::binary | std::ios::trunc) << c.bytes;
        const auto run =
            runCLI({"redact", (dir / "shot.png").string(), "--out", (dir / "redacted.png").string(), "--json"});
        ASSERT_EQ(run.exitCode, 0) << c.name << run.out << run.err;
        // At least one finding is required, or an untouched copy of the input would satisfy the
        // check on the ground.
        EXPECT_FALSE(startsWith(run.out, "{\"findingsCount\":0,")) << c.name << ": nothing covered, " << run.out;
        // Brought to straight, unpremultiplied ARGB so that both cases are compared in one format,
        // whatever format the file loads as.
        const QImage redacted =
            QImage(QString::fromStdString((dir / "redacted.png").string())).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(redacted.size(), c.stored.size()) << c.name;
        EXPECT_EQ(differingPixels(redacted, c.stored, {}, ground), 0) << c.name;
        EXPECT_GT(differingPixels(redacted, c.stored, {}, page.rect()), 0) << c.name << ": the address is not covered";
    }
}

TEST(ImageEditCommands, RefuseToOverwriteTheirInputOrToWriteNowhere) {
    testsupport::TempDir dir;
    clitest::savePNG(clitest::textImage({"Keep me intact"}), dir / "in.png");
    const std::string original = fileBytes(dir / "in.png");
    // A second name for the same file, so comparing the two paths as text would not be enough to
    // catch it.
    fs::create_symlink(dir / "in.png", dir / "alias.png");
    // The message names the input path, also when --out was given the alias.
    const std::string sameFile = "error: The output file is the input file '" + (dir / "in.png").string() +
                                 "'. Choose another path with --out.\n";
    struct RefusalCase {
        std::vector<std::string> args;
        std::string err;
    };
    // A bare --out is reported as a missing value, while a missing input path gives the usage
    // line, in which --out is optional for redact and required for beautify.
    const RefusalCase cases[] = {
        {{"redact", (dir / "in.png").string(), "--out", (dir / "in.png").string()}, sameFile},
        {{"beautify", (dir / "in.png").string(), "--out", (dir / "alias.png").string()}, sameFile},
        {{"beautify", (dir / "in.png").string(), "--out"}, "error: Option --out needs a value.\n"},
        {{"redact", "--solid"},
         "error: Usage: glimra-cli redact <image-path> [--out <output.png>] [--solid] [--clipboard] [--json]\n"},
        {{"beautify", "--out", "x.png"},
         "error: Usage: glimra-cli beautify <image-path> --out <output.png> [--chrome] [--clipboard] [--json]\n"},
        {{"redact", (dir / "missing.png").string()},
         "error: Cannot read '" + (dir / "missing.png").string() + "': No such file\n"},
    };
    for (const auto& c : cases) {
        const auto run = runCLI(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args.back();
        EXPECT_EQ(run.out, "") << c.args.back();
        EXPECT_EQ(run.err, c.err) << c.args.back();
    }
    // Checked after all the cases, so a refusal that had already opened the file for writing would
    // show up here.
    EXPECT_EQ(fileBytes(dir / "in.png"), original);
}

TEST(BeautifyCommand, FramesTheImageAndReportsTheFramedSize) {
    testsupport::TempDir dir;
    clitest::savePNG(clitest::canvasWith({}, {300, 200}), dir / "shot.png");

    const auto plain = runCLI({"beautify", (dir / "shot.png").string(), "--out", (dir / "framed.png").string()});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const QImage framed(QString::fromStdString((dir / "framed.png").string()));
    EXPECT_EQ(plain.out, "Beautified " + sizeOf(dir / "framed.png") + "\n");
    // At least 64 pixels of backdrop on every side, so the 300×200 picture becomes 428×328 or
    // larger.
    EXPECT_GE(framed.width(), 300 + 2 * 64);
    EXPECT_GE(framed.height(), 200 + 2 * 64);
    // The backdrop shows at the corner, the picture in the middle.
    EXPECT_NE(framed.pixelColor(2, 2), QColor(244, 244, 246));
    EXPECT_EQ(framed.pixelColor(framed.width() / 2, framed.height() / 2), QColor(244, 244, 246));

    // No shell is there to expand the "~", so the tool has to do it, against the home folder of
    // the test environment. The option also stands before the input here, which must not change
    // its meaning.
    const auto chrome =
        runCLI({"beautify", "--chrome", (dir / "shot.png").string(), "--out", "~/chrome.png", "--json"});
    ASSERT_EQ(chrome.exitCode, 0) << chrome.out;
    const fs::path written = testsupport::TestEnvironment::root() / "home" / "chrome.png";
    const QImage withChrome(QString::fromStdString(written.string()));
    ASSERT_FALSE(withChrome.isNull()) << written << " " << chrome.out;
    EXPECT_GT(withChrome.height(), framed.height());
    // The report keeps the path as it was typed, with "~", though the file was written to the
    // expanded one.
    EXPECT_EQ(chrome.out, "{\"height\":" + std::to_string(withChrome.height()) +
                              ",\"ok\":true,\"outputPath\":\"~\\/chrome.png\",\"summary\":\"Beautified " +
                              sizeOf(written) + "\",\"width\":" + std::to_string(withChrome.width()) + "}\n");

    // Without --out it only reports.
    const auto dry = runCLI({"beautify", (dir / "shot.png").string()});
    EXPECT_EQ(dry.out, plain.out);
    // Just shot.png and framed.png: the chrome picture went to the home folder, and the run
    // without --out must not add a third.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}
