// Our recognition against the tesseract tool on the same rendered UI pages
// and the same languages: our character error rate may not be higher.

#include <string>
#include <vector>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "VeskKit/Vision/VeskVisionServices.hpp"
#include "support/UITextFixtures.hpp"

namespace {

using namespace testsupport;

TEST(VeskOCRAgainstTesseractTool, ReadsUITextWithNoMoreErrorsThanTheTool) {
    // Both fonts, both grounds, small and large sizes.
    const TextStyle styles[] = {{FixtureFont::proportional, 11, true},
                                {FixtureFont::proportional, 15, false},
                                {FixtureFont::monospace, 13, false},
                                {FixtureFont::monospace, 18, true}};
    QTemporaryDir dir;
    double ours = 0, tool = 0;
    for (const auto& style : styles) {
        const RenderedPage page = renderLines(uiSampleLines(), style);
        std::string expected;
        for (const auto& line : page.lines) expected += line.toStdString() + "\n";
        const QString path = dir.filePath("page.png");
        ASSERT_TRUE(page.image.save(path));
        const auto read = runTesseractTool(path.toStdString(), "tur+eng+deu+spa");
        ASSERT_TRUE(read.ok) << describe(style);
        const std::string text =
            VeskVisionServices::recognizeText(page.image, {"tr-TR", "en-US", "de-DE", "es-ES"}, true).fullText();
        const double oursHere = characterErrorRate(expected, text), toolHere = characterErrorRate(expected, read.text);
        ours += oursHere;
        tool += toolHere;
        // Identifiers and file names in monospaced text keep their underscores.
        if (style.font == FixtureFont::monospace) {
            EXPECT_LE(oursHere, toolHere) << describe(style) << " read as\n" << text;
        }
        // The signs the tool reads on these pages survive our reading too.
        for (const char* sign : {"@", "%", "_"})
            EXPECT_NE(text.find(sign), std::string::npos) << describe(style) << " lost every " << sign;
    }
    EXPECT_LE(ours, tool) << "mean character error rate, ours " << ours / 4 << ", the tool's " << tool / 4;
}

} // namespace
