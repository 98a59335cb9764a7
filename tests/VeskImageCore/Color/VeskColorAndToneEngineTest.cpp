/*
 * Checks the colour and tone engine and the settings record it takes. One synthetic test card is
 * sent through apply(), mostly with a single control moved, and the tests largely judge the
 * direction of the change at chosen pixels against the untouched card, so small tuning of the
 * engine doesn't break them. Around that they pin when a record counts as neutral, that it
 * survives JSON, and that looks keep size and alpha.
 */
#include <QPainter>
#include <gtest/gtest.h>

#include "Platform/JSON.hpp"
#include "VeskImageCore/Color/VeskColorAndToneEngine.hpp"
#include "VeskImageCore/ImageFixture.hpp"

using imagefixture::at;
using imagefixture::RGBA;

namespace {

// Passes the values in the record's field order; six are doubles, so swapping two would still
// compile. The neutral values are 0, 1, 1, 0, 0, 0: contrast and saturation rest at 1.
VeskToneAdjustments with(double exposure, double contrast, double saturation, double vibrance, double warmth,
                         double vignette, VeskColorLookPreset look = VeskColorLookPreset::none) {
    return {exposure, contrast, saturation, vibrance, warmth, vignette, look};
}

// Colour bars on top, a grey ramp below, and a half-transparent patch.
QImage testCard() {
    QImage image = imagefixture::solid(64, 48, Qt::gray);
    QPainter painter(&image);
    const QColor bars[] = {QColor(200, 40, 40), QColor(40, 180, 60), QColor(50, 70, 210), QColor(230, 200, 60)};
    for (int i = 0; i < 4; ++i) painter.fillRect(16 * i, 0, 16, 24, bars[i]);
    // Column x has the grey 4x, so column 30 is 120 and column 63 is 252.
    for (int x = 0; x < 64; ++x) painter.fillRect(x, 24, 1, 24, QColor(x * 4, x * 4, x * 4));
    // Source mode stores the patch with its alpha of 128; the default mode would blend it into the
    // opaque ramp and leave alpha at 255.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(0, 40, 8, 8, QColor(180, 120, 60, 128));
    return image;
}

} // namespace

TEST(VeskToneAdjustments, IsNeutralOnlyStrictlyInsideTheThreshold) {
    struct Row {
        VeskToneAdjustments tone;
        bool neutral;
    };
    // The distance from the resting value must be below 0.005: saturation 0.9951 still counts as
    // neutral, contrast 0.995 doesn't. NaN fails such a comparison and so is not neutral.
    const Row rows[] = {
        {VeskToneAdjustments::neutral(), true},     {with(0.0049, 1.0049, 0.9951, -0.0049, 0.0049, 0.0049), true},
        {with(0.005, 1, 1, 0, 0, 0), false},        {with(0, 0.995, 1, 0, 0, 0), false},
        {with(0, 1, 1, 0, 0, 0.008), false},        {with(0, 1, 1, 0, 0, 0, VeskColorLookPreset::crispProduct), false},
        {with(std::nan(""), 1, 1, 0, 0, 0), false},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(rows[i].tone.isNeutral(), rows[i].neutral) << "row " << i;

    const auto tone = with(0.5, 1.1, 0.9, 0.2, -0.3, 0.25, VeskColorLookPreset::coolCinema);
    const platform::JSON json = tone;
    EXPECT_EQ(json.at("look"), "coolCinema");
    EXPECT_EQ(json.get<VeskToneAdjustments>(), tone);
    platform::JSON partial = json;
    partial.erase("vignette");
    EXPECT_THROW(partial.get<VeskToneAdjustments>(), std::exception);
    partial = json;
    partial["look"] = "sepia";
    EXPECT_THROW(partial.get<VeskToneAdjustments>(), std::exception);
    EXPECT_EQ(veskimage::displayName(VeskColorLookPreset::none), "Original");
}

TEST(VeskColorAndToneEngine, NeutralAndBelowThresholdRecordsKeepThePixels) {
    const VeskColorAndToneEngine engine;
    const QImage card = testCard();
    // The same cache key means the input is handed back with shared pixel data, not a copy.
    EXPECT_EQ(engine.apply(VeskToneAdjustments::neutral(), card).cacheKey(), card.cacheKey());
    // Not neutral, yet no step passes its threshold: a fresh copy of the same pixels.
    for (const auto& tone : {with(0, 1, 1, 0, 0, 0.008), with(0, 1, 1, 0, 0, -0.3)}) {
        const QImage copy = engine.apply(tone, card);
        EXPECT_NE(copy.cacheKey(), card.cacheKey());
        EXPECT_LE(imagefixture::maxChannelDifference(copy, card), 1);
    }
}

TEST(VeskColorAndToneEngine, MovesPixelsTheWayEachControlSays) {
    const VeskColorAndToneEngine engine;
    const QImage card = testCard();
    const auto ratioRB = [](const QImage& image, int x, int y) {
        const RGBA p = at(image, x, y);
        return double(p.r) / std::max(p.b, 1);
    };

    const QImage brighter = engine.apply(with(1, 1, 1, 0, 0, 0), card);
    const QImage darker = engine.apply(with(-1, 1, 1, 0, 0, 0), card);
    EXPECT_GT(at(brighter, 30, 30).g, at(card, 30, 30).g + 20);
    EXPECT_LT(at(darker, 30, 30).g, at(card, 30, 30).g - 20);

    const QImage grey = engine.apply(with(0, 1, 0, 0, 0, 0), card);
    EXPECT_NEAR(at(grey, 8, 8).r, at(grey, 8, 8).b, 1);
    const QImage punchy = engine.apply(with(0, 1.5, 1, 0, 0, 0), card);
    EXPECT_LT(at(punchy, 10, 30).r, at(card, 10, 30).r); // dark greys go darker
    EXPECT_GT(at(punchy, 55, 30).r, at(card, 55, 30).r); // light greys go lighter

    const QImage warm = engine.apply(with(0, 1, 1, 0, 0.5, 0), card);
    const QImage cool = engine.apply(with(0, 1, 1, 0, -0.5, 0), card);
    // Column 40 is the neutral grey 160 with a ratio of 1, so warmth must lift it above 1.05 and
    // cooling push it below 1 / 1.05, about 0.952.
    EXPECT_GT(ratioRB(warm, 40, 30), ratioRB(card, 40, 30) * 1.05);
    EXPECT_LT(ratioRB(cool, 40, 30), ratioRB(card, 40, 30) / 1.05);

    // Vibrance lifts a muted colour more than a saturated one.
    QImage two = imagefixture::solid(2, 1, QColor(150, 120, 110));
    imagefixture::put(two, 1, 0, {240, 20, 20, 255});
    const QImage vivid = engine.apply(with(0, 1, 1, 0.6, 0, 0), two);
    const auto spread = [](RGBA p) { return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}); };
    // Growth is compared relative to the start, since the spreads are 40 (150 - 110) and 220 (240
    // - 20).
    EXPECT_GT(double(spread(at(vivid, 0, 0))) / spread(at(two, 0, 0)),
              double(spread(at(vivid, 1, 0))) / spread(at(two, 1, 0)));

    const QImage vignetted = engine.apply(with(0, 1, 1, 0, 0, 0.6), imagefixture::solid(100, 100, Qt::white));
    EXPECT_GT(at(vignetted, 50, 50).r, 250);
    EXPECT_LT(at(vignetted, 0, 0).r, 180);
}

TEST(VeskColorAndToneEngine, LooksKeepSizeAndAlpha) {
    const VeskColorAndToneEngine engine;
    const QImage card = testCard();
    for (auto look : platform::allCases<VeskColorLookPreset>()) {
        // Without a look the record is neutral, so the required difference of more than 4 below
        // could not be met.
        if (look == VeskColorLookPreset::none) continue;
        const QImage out = engine.apply(with(0, 1, 1, 0, 0, 0, look), card);
        EXPECT_EQ(out.size(), card.size()) << platform::rawValue(look);
        EXPECT_EQ(at(out, 2, 42).a, 128) << platform::rawValue(look);
        EXPECT_GT(imagefixture::maxChannelDifference(out, card), 4) << platform::rawValue(look);
    }
    const QImage noir = engine.apply(with(0, 1, 1, 0, 0, 0, VeskColorLookPreset::monochromeNoir), card);
    for (int y = 0; y < noir.height(); ++y)
        for (int x = 0; x < noir.width(); ++x) {
            const RGBA p = at(noir, x, y);
            // ASSERT stops at the first bad pixel instead of reporting up to 64 · 48 = 3072 of
            // them.
            ASSERT_TRUE(p.r == p.g && p.g == p.b) << x << "," << y;
        }
    const QImage cool = engine.apply(with(0, 1, 1, 0, 0, 0, VeskColorLookPreset::coolCinema), card);
    // The pixel is a neutral grey of 80 on the card, so extra blue comes from the look alone.
    EXPECT_GT(at(cool, 20, 30).b, at(cool, 20, 30).r);
}
