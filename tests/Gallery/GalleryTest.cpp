// Renders every registered view in each of its states, in English and
// Turkish, checks what a person would notice, and with GLIMRA_GALLERY_DIR set
// writes each rendering there as a PNG.

#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "GalleryChecks.hpp"
#include "GalleryFrame.hpp"
#include "GalleryRegistry.hpp"

namespace {

// Each registered state is run once per entry, so three states give six tests.
constexpr VeskLanguage kLanguages[] = {VeskLanguage::en, VeskLanguage::tr};

struct Case {
    // Points into the registry's vector. Nothing may be registered once the cases are built,
    // because growth would move the elements.
    const gallery::Rendering* rendering;
    VeskLanguage language;
};

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const auto& rendering : gallery::registry())
        for (VeskLanguage language : kLanguages) cases.push_back({&rendering, language});
    return cases;
}

// GoogleTest accepts only letters, digits and underscores here, so the state "warning-compact"
// becomes "warning_compact".
std::string caseName(const Case& c) {
    std::string name = c.rendering->view + "_" + c.rendering->state + "_" + std::string(c.language.code());
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

class GalleryTest : public testing::TestWithParam<Case> {};

TEST_P(GalleryTest, ShowsItsTextsUnclippedInsideTheWindow) {
    const Case& c = GetParam();
    gallery::Scene scene = c.rendering->make(c.language);
    ASSERT_TRUE(scene.widget);
    // Copied before the scene is moved into the frame.
    const QStringList expected = scene.expectedTexts;
    gallery::GalleryFrame frame(std::move(scene));
    frame.showAndSettle();

    const QStringList shown = gallery::visibleTexts(frame);
    // Whole strings are compared; a label that merely contains the text does not count.
    for (const QString& text : expected)
        EXPECT_TRUE(shown.contains(text))
            << "missing \"" << text.toStdString() << "\" among: " << shown.join(QStringLiteral(" | ")).toStdString();
    const QStringList problems = gallery::layoutProblems(frame);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();

    const QImage image = frame.grab().toImage();
    ASSERT_FALSE(image.isNull());
    // An unset or empty variable means that no picture is written.
    if (const char* dir = std::getenv("GLIMRA_GALLERY_DIR"); dir && *dir) {
        std::filesystem::create_directories(dir);
        const std::string file =
            c.rendering->view + "-" + c.rendering->state + "-" + std::string(c.language.code()) + ".png";
        ASSERT_TRUE(image.save(QString::fromStdString((std::filesystem::path(dir) / file).string()))) << file;
    }
}

// GoogleTest evaluates allCases() when it is initialized in main, after the static registrations
// have run.
INSTANTIATE_TEST_SUITE_P(Views, GalleryTest, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<Case>& info) { return caseName(info.param); });
// Without this, an empty registry would be reported as a failing, uninstantiated suite.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GalleryTest);

// The checks themselves must find a fault when there is one.
TEST(GalleryChecksTest, FindsAClippedLabelAndAWidgetOutsideTheWindow) {
    QWidget window;
    window.resize(200, 100);
    auto* clipped = new QLabel(QStringLiteral("A label far too long for its box"), &window);
    clipped->setGeometry(10, 10, 40, 20);
    auto* outside = new QLabel(QStringLiteral("x"), &window);
    // Ends at 220 by 110 in a window of 200 by 100, so it sticks out on two sides.
    outside->setGeometry(180, 80, 40, 30);
    window.show();

    const QStringList problems = gallery::layoutProblems(window);
    // The narrow label can also be reported as below its minimum width, so problems are counted by
    // their wording.
    EXPECT_TRUE(problems.filter(QStringLiteral("clips \"A label far")).size() == 1)
        << problems.join('\n').toStdString();
    EXPECT_TRUE(problems.filter(QStringLiteral("outside the window")).size() == 1) << problems.join('\n').toStdString();

    // Both widgets now end at x = 190 at the latest, inside the window and wide enough for their
    // texts.
    clipped->setGeometry(10, 10, 180, 20);
    outside->setGeometry(150, 60, 40, 30);
    EXPECT_TRUE(gallery::layoutProblems(window).isEmpty()) << gallery::layoutProblems(window).join('\n').toStdString();
    EXPECT_TRUE(gallery::visibleTexts(window).contains(QStringLiteral("A label far too long for its box")));
    // A hidden label must drop out of the collected texts.
    outside->hide();
    EXPECT_FALSE(gallery::visibleTexts(window).contains(QStringLiteral("x")));
}

} // namespace
