/*
 * Paints the glass widgets offscreen and checks single pixels against colour sums worked out by
 * hand. Most tests go through renderOver, which sizes a widget to its hint and draws it on a known
 * background. On black, white ink of alpha a reads as 255 * a in the red channel, so an opacity
 * becomes a number to compare. The button tests also send mouse events and compare size hints,
 * since the clickable plate, the padding and the room for a symbol can't be read from one pixel.
 */
#include <algorithm>

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Glass/VeskGlassButtons.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"
#include "VeskKitUI/Glass/VeskGlassInputField.hpp"
#include "VeskKitUI/Glass/VeskGroundBackground.hpp"
#include "VeskKitUI/Glass/VeskToastBanner.hpp"

namespace {

// Resizes the widget to its size hint, replacing any size the caller set, so sample points must be
// worked out from the returned image. The widget need not be shown.
QImage renderOver(QWidget& widget, QColor background) {
    widget.resize(widget.sizeHint());
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(background);
    // Passing DrawChildren alone leaves out DrawWindowBackground. With the default flags the
    // palette's window colour would cover the fill, and translucent paint would no longer blend
    // with the chosen background.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

TEST(VeskGlassButtonsTest, WholePlateClicksIncludingThePadding) {
    VeskPrimaryButton primary(QStringLiteral("Save"));
    VeskGlassButton glass(QStringLiteral("Annotate"));
    // The casts give both addresses one type; without them the braced list has no common element
    // type and the loop doesn't compile.
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(&primary), static_cast<QAbstractButton*>(&glass)}) {
        button->resize(button->sizeHint());
        QSignalSpy clicks(button, &QAbstractButton::clicked);
        // The first two clicks land near the left and top edges, well away from the title. The
        // third is inside the widget's rectangle but must not count, so the total is 2 and not 3.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, 2));
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(1, 1)); // outside the rounded corner
        EXPECT_EQ(clicks.count(), 2) << button->text().toStdString();
    }
    // 13-point text with 14 + 14 points of padding around it.
    EXPECT_EQ(primary.sizeHint().width(), qCeil(QFontMetricsF(primary.font()).horizontalAdvance("Save") + 28));
    // pixelSize() returns -1 for a font sized in points, so this also pins the way the size is
    // set.
    EXPECT_EQ(primary.font().pixelSize(), 13);
}

TEST(VeskGlassButtonsTest, PrimaryShrinksWhilePressedAndEasesBack) {
    VeskPrimaryButton button(QStringLiteral("Save"));
    button.resize(button.sizeHint());
    button.show();
    EXPECT_DOUBLE_EQ(button.currentScale(), 1.0);
    QTest::mousePress(&button, Qt::LeftButton, {}, button.rect().center());
    // The macro keeps running the event loop until the value matches or 2000 ms pass, which gives
    // the animation time to advance.
    QTRY_COMPARE_WITH_TIMEOUT(button.currentScale(), 0.98, 2000);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, button.rect().center());
    // Must be read straight after the release: the wait on the next line lets the scale reach 1.0
    // again.
    EXPECT_LT(button.currentScale(), 1.0) << "the release animates rather than jumps";
    QTRY_COMPARE_WITH_TIMEOUT(button.currentScale(), 1.0, 2000);
}

TEST(VeskGlassButtonsTest, ActiveGlassPlateIsBrighter) {
    VeskGlassButton normal(QStringLiteral("Edit"), false);
    VeskGlassButton active(QStringLiteral("Edit"), true);
    const QImage a = renderOver(normal, Qt::black);
    const QImage b = renderOver(active, Qt::black);
    // Five pixels in at half height lies on the plain fill, clear of the rounded corners and the
    // title.
    const QPoint fill(5, a.height() / 2);
    // 10 % white gives 26 and 16 % gives 41. With a tolerance of 3 the ranges are 23 to 29 and 38
    // to 44, so they can't overlap and the active plate is proved brighter.
    EXPECT_NEAR(qRed(a.pixel(fill)), qRound(255 * 0.10), 3);
    EXPECT_NEAR(qRed(b.pixel(fill)), qRound(255 * 0.16), 3);
}

// The brightest pixel's red channel inside `rect`.
int brightestRed(const QImage& image, const QRect& rect) {
    // An empty rect returns 0. The rect must lie within the image, as the loops don't clip it, and
    // QRect's bottom() and right() are inclusive, hence the <= tests.
    int best = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) best = std::max(best, qRed(image.pixel(x, y)));
    return best;
}

TEST(VeskGlassButtonsTest, ASymbolLeadsTheTitleInItsInk) {
    VeskGlassButton glass(QStringLiteral("Area"));
    VeskPrimaryButton primary(QStringLiteral("Save PNG"));
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(&glass), static_cast<QAbstractButton*>(&primary)}) {
        // The plain width and the first image have to be taken before setSymbol, because the same
        // button is measured again afterwards.
        const int plain = button->sizeHint().width();
        const QImage before = renderOver(*button, Qt::black);
        // setSymbol is called on the concrete classes, so each cast picks out its own button and
        // gives null for the other.
        if (auto* g = qobject_cast<VeskGlassButton*>(button)) g->setSymbol(VeskSymbol("viewfinder.rectangular"));
        if (auto* p = qobject_cast<VeskPrimaryButton*>(button)) p->setSymbol(VeskSymbol("square.and.arrow.down"));
        // Room for the symbol and a 6-point gap before the title.
        EXPECT_EQ(button->sizeHint().width(), plain + button->iconSize().width() + 6) << button->text().toStdString();
        const QImage after = renderOver(*button, Qt::black);
        // The symbol's column, left of where the title now starts, holds ink it did not hold before.
        const QRect symbolColumn(12, 2, button->iconSize().width(), after.height() - 4);
        // The second image is wider than the first, so the inner loop also stops at before.width()
        // to avoid reading outside the old image.
        int changed = 0;
        for (int y = symbolColumn.top(); y <= symbolColumn.bottom(); ++y)
            for (int x = symbolColumn.left(); x <= symbolColumn.right() && x < before.width(); ++x)
                changed += after.pixel(x, y) != before.pixel(x, y);
        EXPECT_GT(changed, 10) << button->text().toStdString();
    }
}

TEST(VeskGlassButtonsTest, AnIconAloneMakesASquareishButton) {
    VeskGlassButton share{QString()};
    QPixmap dot(8, 8);
    dot.fill(Qt::red);
    share.setIcon(QIcon(dot));
    // Expects 35 pixels, so the pixmap's own width of 8 plays no part in the hint.
    EXPECT_EQ(share.sizeHint().width(), 13 + 2 * 11);
    const QImage image = renderOver(share, Qt::black);
    // The glass fill alone reads about 26 on black, so a value above 200 can only come from the
    // red icon.
    EXPECT_GT(qRed(image.pixel(image.rect().center())), 200) << "the icon is painted";
}

TEST(VeskGlassButtonsTest, DisabledButtonsDim) {
    VeskGlassButton glass(QStringLiteral("Share"), true);
    VeskPrimaryButton primary(QStringLiteral("Export MP4"));
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(&glass), static_cast<QAbstractButton*>(&primary)}) {
        const QImage enabled = renderOver(*button, Qt::black);
        button->setEnabled(false);
        const QImage disabled = renderOver(*button, Qt::black);
        // Trimming four pixels from each side keeps the border out of the brightness comparison.
        const QRect inner = enabled.rect().adjusted(4, 4, -4, -4);
        const int lit = brightestRed(enabled, inner);
        const int dim = brightestRed(disabled, inner);
        // Together the two limits form a band: if the brightest enabled pixel is 255, the disabled
        // one must be between 77 and 152.
        EXPECT_LT(dim, lit * 0.6) << button->text().toStdString();
        EXPECT_GT(dim, lit * 0.3) << "still readable: " << button->text().toStdString();
    }
}

TEST(VeskGlassCardTest, PlateHugsTheContentWithoutPadding) {
    // Created with new because a widget held by a layout becomes a child of the layout's owner,
    // which deletes it. A stack object here would be deleted twice.
    auto* content = new QWidget;
    content->setFixedSize(60, 30);
    VeskGlassCard card(0, 10, content);
    card.resize(card.sizeHint());
    EXPECT_EQ(card.size(), QSize(60, 30));
    VeskGlassCard padded(16, 10, new QLabel(QStringLiteral("x")));
    padded.resize(padded.sizeHint());
    // The card is never shown, so the layout has to be activated by hand before the child's
    // position is read.
    padded.layout()->activate();
    EXPECT_EQ(padded.layout()->itemAt(0)->widget()->geometry().topLeft(), QPoint(16, 16));
    const QImage image = renderOver(card, Qt::black);
    // The border is 14 % white over a 6 % fill: 0.06 + 0.14 * 0.94 = 0.1916, or about 49. The fill
    // alone gives 15.
    EXPECT_NEAR(qRed(image.pixel(30, 0)), qRound(255 * (0.06 + 0.14 * 0.94)), 3) << "border on the top edge";
    EXPECT_NEAR(qRed(image.pixel(30, 15)), qRound(255 * 0.06), 3) << "surface fill";
}

TEST(VeskToastBannerTest, WarningTriangleForErrorsCheckMarkOtherwise) {
    struct Case {
        bool isError;
        const char* symbol;
        QColor tint;
    };
    const Case cases[] = {
        {true, "exclamationmark.triangle.fill", VeskGlassTokens::warning()},
        {false, "checkmark.circle.fill", VeskGlassTokens::success()},
    };
    for (const auto& c : cases) {
        VeskToastBanner toast(QStringLiteral("Copied to clipboard"), c.isError);
        EXPECT_STREQ(toast.symbolName(), c.symbol);
        const QImage image = renderOver(toast, Qt::black);
        // The icon sits 16 points in from the capsule's left edge.
        const QRectF capsule = toast.capsuleRect();
        const QRect iconArea = QRectF(capsule.left() + 16, capsule.center().y() - 7, 14, 14).toRect();
        // Counts exact colour matches only, so blended pixels on the icon's edge are left out and
        // the threshold can stay low.
        int tinted = 0;
        for (int y = iconArea.top(); y <= iconArea.bottom(); ++y)
            for (int x = iconArea.left(); x <= iconArea.right(); ++x)
                tinted += image.pixelColor(x, y).rgb() == c.tint.rgb();
        EXPECT_GT(tinted, 10) << c.symbol;
        EXPECT_EQ(toast.accessibleName(), QStringLiteral("Copied to clipboard"));
    }
    VeskToastBanner longer(QString(200, QLatin1Char('w')), false);
    EXPECT_GT(longer.sizeHint().width(), QFontMetricsF(longer.font()).horizontalAdvance(QString(200, 'w')))
        << "a long message is not truncated";
}

TEST(VeskGlassInputFieldTest, FieldTakesTheGlassFillAndPadding) {
    QLineEdit field;
    vesk::styleGlassInputField(field, 7, 8, 5);
    field.setText(QStringLiteral("Title"));
    field.resize(160, field.sizeHint().height());
    const QImage image = renderOver(field, Qt::black);
    EXPECT_NEAR(qRed(image.pixel(4, image.height() / 2)), qRound(255 * 0.10), 4) << "surface2 fill";
    EXPECT_EQ(qRed(image.pixel(0, 0)), 0) << "rounded corner stays clear";
    EXPECT_EQ(field.font().pixelSize(), 13);
    // The 10 is twice the 5 passed to styleGlassInputField, so the hint must leave that much room
    // above and below the text.
    EXPECT_GE(field.sizeHint().height(), QFontMetrics(field.font()).height() + 10);
}

TEST(VeskGroundBackgroundTest, GlowBrightensTheTopLeftOverTheGradient) {
    VeskGroundBackground ground(VeskProductPalette::deepCrimson);
    ground.resize(800, 600);
    // The image isn't filled first, so the sampled pixels depend on the widget painting its whole
    // area.
    QImage image(ground.size(), QImage::Format_ARGB32);
    ground.render(&image);
    // Expected red is 122 + 133 * 0.09, or 134. Without the glow it would be 122, outside the
    // tolerance of 3.
    const QColor topLeft = image.pixelColor(2, 2);
    // The last pixel is about 999 pixels from the top-left corner, far beyond the glow's 520.
    const QColor farCorner = image.pixelColor(799, 599);
    // 122,34,72 under 9 % white.
    EXPECT_NEAR(topLeft.red(), qRound(122 + (255 - 122) * 0.09), 3);
    EXPECT_NEAR(farCorner.red(), 36, 3) << "no glow past 520 points";
    EXPECT_NEAR(farCorner.blue(), 29, 3);
}
