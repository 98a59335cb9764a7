// The value texts beside the sliders and on the stitch page, in every locale.

#include <clocale>
#include <cmath>
#include <limits>

#include <QLocale>
#include <gtest/gtest.h>

#include "Glimra/Editor/EditorValueTexts.hpp"

namespace {

// Holds the one table that both tests run, so the expected texts are the same under the default
// locale and under Turkish.
void expectTexts() {
    using namespace glimra::editor;
    const struct {
        QString actual;
        const char* expected;
    } cases[] = {
        {qualityText(0.92), "92%"},
        {qualityText(1.0), "100%"},
        {qualityText(0.4), "40%"},
        {strokeWidthText(15.9), "15 pt"},
        {strokeWidthText(4.0), "4 pt"},
        {blurText(16.0), "16"},
        {blurText(33.99), "33"},
        {loupeText(3.46), "3.5×"},
        {loupeText(2.0), "2.0×"},
        {sliderValueText(63.7, "px"), "63 px"},
        {sliderValueText(std::nan(""), "px"), "0 px"},
    };
    // The expected strings are UTF-8 because of the multiplication sign.
    for (const auto& c : cases) EXPECT_EQ(c.actual, QString::fromUtf8(c.expected)) << c.expected;
}

TEST(EditorValueTexts, TruncateWholeNumbersAndRoundOneDecimal) { expectTexts(); }

TEST(EditorValueTexts, IgnoreTheUsersLocale) {
    const QLocale previous;
    // Copied into a string, because a later setlocale call may overwrite the buffer this one
    // returns.
    const std::string previousC = std::setlocale(LC_ALL, nullptr);
    // Turkish writes a decimal comma, so a text that followed the locale would read 3,5× and fail.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    std::setlocale(LC_ALL, "tr_TR.UTF-8");
    expectTexts();
    // Both locales are process-wide and would leak into later tests if they were not put back.
    std::setlocale(LC_ALL, previousC.c_str());
    QLocale::setDefault(previous);
}

TEST(StitchTexts, StepsAndSizes) {
    using namespace glimra::stitch;
    EXPECT_EQ(stepsText({612.0, 598.7}), QStringLiteral("(+612px, +598px)"));
    EXPECT_EQ(stepsText({}), QString());
    // Steps that are not finite are dropped and the rest still shown; with none left the text is
    // empty.
    EXPECT_EQ(stepsText({std::numeric_limits<double>::infinity(), 40.2, std::nan("")}), QStringLiteral("(+40px)"));
    EXPECT_EQ(stepsText({std::nan("")}), QString());
    EXPECT_EQ(resultSizeText(QSize(1440, 5210)), QString::fromUtf8("1440 × 5210 px"));
    EXPECT_EQ(frameSizeText(QSize(1440, 5210)), QString::fromUtf8("1440×5210"));
}

} // namespace
