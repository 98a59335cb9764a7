/*
 * Renders the brand mark into images and checks single pixels for its shape, its shading and the
 * choice between an application emblem and the suite mark. The emblem renderer and the
 * current-identity provider are static, so they outlive a test and are cleared by passing empty
 * functions.
 */
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "VeskKitUI/Brand/VeskBrandMark.hpp"

namespace {

// Only DrawChildren is passed, without the window background, so pixels the mark does not paint
// keep the transparent fill and can be tested for alpha 0.
QImage renderMark(VeskBrandMark& mark) {
    mark.resize(mark.sizeHint());
    QImage image(mark.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    mark.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Coordinates are in a view box 64 units wide, whatever size the mark is rendered at.
struct Probe {
    double x, y;
    bool covered;
    const char* where;
};

// View-box points inside each piece and in the gaps between them.
const Probe kProbes[] = {
    {40, 14, true, "top-right piece, upper arm"},
    {50, 38, true, "top-right piece, lower foot"},
    {10, 45, true, "left piece"},
    {22, 25, true, "left piece, upper arm"},
    {40, 52, true, "bottom-right piece"},
    {58, 48, true, "bottom-right piece, right arm"},
    {4, 4, false, "top-left corner"},
    {60, 8, false, "top-right corner"},
    {32, 36.3, false, "gap between the pieces at the centre"},
    {8, 20, false, "left of the top-right piece, above the left one"},
    {31.9, 27, false, "gap between the left and top-right pieces"},
    {30, 62, false, "below the pieces"},
};

} // namespace

TEST(VeskBrandMarkTest, PiecesAreCoveredAndGapsStayTransparentAtEverySize) {
    VeskBrandMark::setEmblemRenderer({});
    for (int size : {64, 128, 256}) {
        VeskBrandMark mark(size, VeskBrandMarkStyle::sorvikSuite());
        const QImage image = renderMark(mark);
        ASSERT_EQ(image.size(), QSize(size, size));
        for (const auto& p : kProbes) {
            // Scales from the view box and cuts to whole pixels: y 36.3 at size 128 gives 72.6, so
            // row 72.
            const int alpha = qAlpha(image.pixel(int(p.x * size / 64), int(p.y * size / 64)));
            // Only full or zero alpha passes, so a probe must stay clear of the smoothed edges at
            // all three sizes.
            if (p.covered)
                EXPECT_EQ(alpha, 255) << p.where << " at " << size;
            else
                EXPECT_EQ(alpha, 0) << p.where << " at " << size;
        }
    }
}

TEST(VeskBrandMarkTest, BodyRunsFromWhiteToGreyishBlueUnderTheSheen) {
    VeskBrandMark mark(64, VeskBrandMarkStyle::sorvikSuite());
    const QImage image = renderMark(mark);
    // At size 64 one view-box unit is one pixel, so these points need no scaling.
    const QColor light = image.pixelColor(38, 12); // top-right piece near the top: almost white
    const QColor dark = image.pixelColor(60, 50);  // bottom-right: towards #C3CAD8
    EXPECT_GT(light.red(), 235);
    EXPECT_GT(light.red(), dark.red() + 10);
    EXPECT_GT(dark.blue(), dark.red()) << "greyish blue";
}

TEST(VeskBrandMarkTest, EmblemHookDrawsApplicationsAndCurrentFallsBackToTheSuiteMark) {
    std::vector<std::string> asked;
    VeskBrandMark::setEmblemRenderer([&](QPainter& painter, const QRectF& square, VeskAppIdentity identity) {
        asked.emplace_back(identity.rawValue());
        if (identity.rawValue() != "glimra") return false;
        painter.fillRect(square, Qt::red);
        return true;
    });
    const auto glimra = VeskAppIdentity::fromRawValue("glimra");
    ASSERT_TRUE(glimra);

    VeskBrandMark app(32, VeskBrandMarkStyle::app(*glimra));
    // Pixel (2, 2) at size 32 is view-box point (4, 4), which the suite mark leaves transparent;
    // red there can only come from the emblem.
    EXPECT_EQ(renderMark(app).pixelColor(2, 2), QColor(Qt::red));

    VeskBrandMark::setCurrentIdentityProvider([] { return std::optional<VeskAppIdentity>(); });
    VeskBrandMark current(32, VeskBrandMarkStyle::currentApp());
    VeskBrandMark suite(32, VeskBrandMarkStyle::sorvikSuite());
    EXPECT_EQ(renderMark(current), renderMark(suite)) << "no current application: the suite mark";

    VeskBrandMark::setCurrentIdentityProvider([&] { return glimra; });
    // The widget is the one that drew the suite mark a moment ago, so the identity is looked up at
    // painting and not kept from construction.
    EXPECT_EQ(renderMark(current).pixelColor(2, 2), QColor(Qt::red));
    // Four renders, two questions: the emblem for app and the last render of current. The two
    // compared above asked for nothing.
    EXPECT_EQ(asked, (std::vector<std::string>{"glimra", "glimra"})) << "the suite style never asks for an emblem";

    // Both hooks capture locals of this test by reference, so they must be gone before it returns.
    VeskBrandMark::setEmblemRenderer({});
    VeskBrandMark::setCurrentIdentityProvider({});
}
