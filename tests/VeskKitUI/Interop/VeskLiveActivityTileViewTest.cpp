/*
 * Tests the live activity tile from two sides. The static helpers for tone colour and bar length
 * are run over small tables, while whole views are built from tile() and asked for their texts or
 * grabbed as images. tile() fixes the tone to warning, which is why the drawing test looks for
 * that colour.
 */
#include <cmath>

#include <QImage>
#include <gtest/gtest.h>

#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Icons/VeskIconRegistry.hpp"
#include "VeskKitUI/Interop/VeskLiveActivityTileView.hpp"

using View = VeskLiveActivityTileView;
using Tone = VeskLiveActivityTone;

namespace {

// Varies only what the tests need: progress, second line, symbol and Turkish title. A symbol left
// as nullopt means the application's own symbol is used.
VeskLiveActivityTile tile(std::optional<double> progress, std::optional<std::string> secondary = std::nullopt,
                          std::optional<std::string> symbol = std::nullopt, std::string titleTR = "Odak") {
    return VeskLiveActivityTile::make(VeskSuiteApp::morvane, 0, 1, "Focus", std::move(titleTR), "18:20",
                                      std::move(secondary), progress, std::move(symbol), Tone::warning, 0);
}

// Pixels of the widget, grabbed offscreen, that are close to `color`.
int pixelsNear(QWidget& widget, const QColor& color) {
    // grab() paints at the widget's current size, so it is set to the hint first.
    widget.resize(widget.sizeHint());
    // On a screen with a device pixel ratio above 1 the image has more pixels than the widget's
    // size, so the counts suit lower limits, not exact values.
    const QImage image = widget.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Every channel must differ by less than 12, so a red of 200 accepts 189 to 211. This
            // lets in slightly blended pixels. The whole condition adds 0 or 1.
            count += std::abs(c.red() - color.red()) < 12 && std::abs(c.green() - color.green()) < 12 &&
                     std::abs(c.blue() - color.blue()) < 12;
        }
    return count;
}

} // namespace

TEST(VeskLiveActivityTileView, ToneColours) {
    struct Case {
        Tone tone;
        QColor color;
    } cases[] = {{Tone::neutral, VeskGlassTokens::textSecondary()},
                 {Tone::active, VeskGlassTokens::accentCyan()},
                 {Tone::success, VeskGlassTokens::success()},
                 {Tone::warning, VeskGlassTokens::warning()},
                 {Tone::danger, VeskGlassTokens::danger()}};
    for (const auto& c : cases) EXPECT_EQ(View::toneColor(c.tone), c.color) << platform::rawValue(c.tone);
}

TEST(VeskLiveActivityTileView, BarStaysInItsTrack) {
    // Values outside 0 to 1 are pulled to the nearer end. NaN needs care because it passes through
    // an ordinary clamp unchanged, yet 0.0 is expected. A missing progress stays missing, which
    // means no bar and not an empty one.
    struct Case {
        std::optional<double> progress, fraction;
    } cases[] = {{0.4, 0.4}, {1.7, 1.0}, {-0.2, 0.0}, {std::nan(""), 0.0}, {std::nullopt, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(View::barFraction(c.progress), c.fraction);
}

TEST(VeskLiveActivityTileView, TextsFollowTheLanguageAndOptionalLines) {
    View en(tile(0.5, "Deep work"), VeskLanguage::en);
    EXPECT_EQ(en.titleText(), "Focus");
    EXPECT_EQ(en.primaryText(), "18:20");
    EXPECT_EQ(en.secondaryText(), "Deep work");
    EXPECT_TRUE(en.showsProgress());

    View tr(tile(std::nullopt), VeskLanguage::tr);
    EXPECT_EQ(tr.titleText(), "Odak");
    EXPECT_TRUE(tr.secondaryText().isEmpty());
    EXPECT_FALSE(tr.showsProgress());
    // The language is Turkish but the Turkish title is empty, so the English one must show and not
    // a blank line.
    View untranslated(tile(std::nullopt, std::nullopt, std::nullopt, ""), VeskLanguage::tr);
    EXPECT_EQ(untranslated.titleText(), "Focus") << "an empty Turkish title falls back to English";

    // Reuses the view that had no second line and no bar, so setTile has to bring both back and
    // keep the language.
    tr.setTile(tile(0.1, "Derin çalışma"));
    EXPECT_EQ(tr.secondaryText(), "Derin çalışma");
    EXPECT_TRUE(tr.showsProgress());
}

TEST(VeskLiveActivityTileView, DrawsTheToneAndFallsBackForUnknownSymbols) {
    View known(tile(0.6), VeskLanguage::en);
    EXPECT_TRUE(known.drawsOwnSymbol()) << "the application's own symbol is in the icon set";
    EXPECT_GT(pixelsNear(known, VeskGlassTokens::warning()), 40);

    // This tile has no progress, so no bar can add to the count, and the limit is lower than for
    // the known symbol.
    View unknown(tile(std::nullopt, std::nullopt, std::string("no.such.symbol")), VeskLanguage::en);
    EXPECT_FALSE(unknown.drawsOwnSymbol());
    EXPECT_GT(pixelsNear(unknown, VeskGlassTokens::warning()), 10) << "a neutral dot in the tone colour";
    // A symbol that is present but empty is treated as unknown, unlike nullopt, which selects the
    // application's own.
    View empty(tile(std::nullopt, std::nullopt, std::string()), VeskLanguage::en);
    EXPECT_FALSE(empty.drawsOwnSymbol());
}

TEST(VeskLiveActivityTileView, EveryApplicationSymbolIsInTheIconSet) {
    for (const auto app : platform::allCases<VeskSuiteApp>()) {
        const auto name = vesk::suite::symbolName(app);
        // The length is passed along with the data, so the name need not end in a null character.
        EXPECT_TRUE(VeskIconRegistry::shared().contains(QString::fromUtf8(name.data(), qsizetype(name.size()))))
            << platform::rawValue(app) << ": " << name;
    }
}
