// Rendered secrets of every category, redacted with the command line's blur
// and read back with the tesseract tool: none may stay readable.

#include <set>
#include <string>
#include <vector>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "GlimraCore/Privacy/SmartPrivacyRedactor.hpp"
#include "GlimraCore/Render/AnnotationAndBeautifyRenderer.hpp"
#include "support/UITextFixtures.hpp"

namespace {

using namespace testsupport;

constexpr double kCLIBlurIntensity = 18;

const std::vector<TextStyle> kStyles{{FixtureFont::proportional, 16, false}, {FixtureFont::monospace, 16, true}};

// Redacts the page, reads the result with the tool and reports every secret
// still readable; also checks that each category on the page was found.
void expectNothingReadable(const RenderedPage& page, const std::string& where) {
    const auto report = SmartPrivacyRedactor::shared().scanAndCreateRedactions(
        page.image, AnnotationTool::blurRedact, kCLIBlurIntensity, SmartPrivacyRedactor::allCategories());
    // Every category on the page is found and counted in the summary.
    std::set<std::string> found, expected;
    for (const auto& finding : report.findings) found.insert(std::string(platform::rawValue(finding.category)));
    for (const auto& s : secretSamples()) expected.insert(s.category);
    EXPECT_EQ(found, expected) << where << ": " << report.summary(VeskLanguage::en);
    EXPECT_NE(report.summary(VeskLanguage::en).find(std::to_string(report.findings.size()) + " sensitive area"),
              std::string::npos);

    const QImage redacted = AnnotationAndBeautifyRenderer::shared().renderAnnotations(page.image, report.annotations);
    QTemporaryDir dir;
    const QString path = dir.filePath("redacted.png");
    ASSERT_TRUE(redacted.save(path));
    const auto read = runTesseractTool(path.toStdString(), "eng+tur+deu+spa");
    ASSERT_TRUE(read.ok) << where;
    const std::string after = compactLower(read.text);
    for (const auto& s : secretSamples())
        EXPECT_EQ(after.find(compactLower(s.secret.toStdString())), std::string::npos)
            << where << ": a " << s.category << " secret (" << s.envName.toStdString() << ") stays readable";
}

std::vector<QString> oneSecretPerLine() {
    std::vector<QString> lines;
    for (const auto& s : secretSamples()) lines.push_back(s.label + s.secret + s.after);
    return lines;
}

// One page per test, so each stays well inside the time limit on a busy machine.
TEST(RedactionFixtureTable, OneSecretPerLineInInterOnLight) {
    expectNothingReadable(renderLines(oneSecretPerLine(), kStyles[0]), describe(kStyles[0]));
}

TEST(RedactionFixtureTable, OneSecretPerLineInMonospaceOnDark) {
    expectNothingReadable(renderLines(oneSecretPerLine(), kStyles[1]), describe(kStyles[1]));
}

TEST(RedactionFixtureTable, EnvPageInInterOnLight) {
    expectNothingReadable(renderLines(envPageLines(secretSamples()), kStyles[0]), describe(kStyles[0]) + " .env");
}

TEST(RedactionFixtureTable, EnvPageInMonospaceOnDark) {
    expectNothingReadable(renderLines(envPageLines(secretSamples()), kStyles[1]), describe(kStyles[1]) + " .env");
}

} // namespace
