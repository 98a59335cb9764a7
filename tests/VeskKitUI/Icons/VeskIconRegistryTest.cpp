/*
 * Checks the icon registry against both the source tree and the icon folder, so a symbol named in
 * code but not drawn, or a drawing that renders badly, fails here. The first two tests read
 * sourceDir() at run time and use the shared registry. The last one builds its own registry,
 * because its cache counts would otherwise include whatever other tests had drawn.
 */
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <QImage>

#include <gtest/gtest.h>

#include "VeskKitUI/Icons/VeskIconRegistry.hpp"
#include "support/TestEnvironment.hpp"

namespace {

// Every symbol the sources name through VeskSymbol("...").
std::set<std::string> symbolsUsedInSources() {
    // The optional word lets the pattern match both VeskSymbol("x") and VeskSymbol name("x"), with
    // the symbol in group 1. Names passed through a variable are not found. The re delimiter is
    // needed because the pattern itself contains a closing bracket followed by a quote.
    const std::regex use(R"re(VeskSymbol(?:\s+\w+)?\("([^"]+)"\))re");
    std::set<std::string> names;
    const auto root = testsupport::TestEnvironment::sourceDir() / "src";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".hpp") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // Must be a named string that outlives the loop: the regex iterators point into it, and a
        // temporary would leave them dangling.
        const std::string content = text.str();
        for (std::sregex_iterator it(content.begin(), content.end(), use), end; it != end; ++it)
            names.insert((*it)[1].str());
    }
    return names;
}

// Pixels with alpha of 128 or less, such as faint antialiased edges, don't count. A null image has
// no rows and gives 0.
int opaquePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 128;
    return count;
}

} // namespace

TEST(VeskIconRegistryTest, EverySymbolTheCodeUsesResolvesAndDraws) {
    const auto names = symbolsUsedInSources();
    // Without this check an empty scan would skip the loop and the test would pass having checked
    // nothing.
    ASSERT_GE(names.size(), 4u) << "the scan found no uses";
    auto& registry = VeskIconRegistry::shared();
    for (const auto& name : names) {
        const QString symbol = QString::fromStdString(name);
        EXPECT_TRUE(registry.contains(symbol)) << name;
        const QImage image = registry.pixmap(symbol, 24, 1.0, Qt::white).toImage();
        EXPECT_GT(opaquePixels(image), 20) << name << " draws nothing";
    }
}

TEST(VeskIconRegistryTest, EveryBundledDrawingRendersInsideItsBox) {
    const auto folder = testsupport::TestEnvironment::sourceDir() / "resources" / "icons";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // stem() removes only the last extension, so the dots inside a symbol name survive:
        // stop.fill.ext would give stop.fill.
        const QString name = QString::fromStdString(entry.path().stem().string());
        const QImage image = VeskIconRegistry::shared().pixmap(name, 24, 1.0, Qt::black).toImage();
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        const int inside = opaquePixels(image);
        EXPECT_GT(inside, 20) << name.toStdString();
        // The limit is 432 of the 576 pixels, which catches a drawing that comes out as a solid
        // block.
        EXPECT_LT(inside, 24 * 24 * 3 / 4) << name.toStdString() << " fills its whole box";
        ++count;
    }
    EXPECT_GE(count, 20);
}

TEST(VeskIconRegistryTest, TintsAndCachesPerSizeAndScale) {
    VeskIconRegistry registry(QStringLiteral(":/vesk/icons"));
    const QColor tint(255, 100, 124);
    const QImage stop = registry.pixmap(VeskSymbol("stop.fill"), 24, 1.0, tint).toImage();
    EXPECT_EQ(stop.pixelColor(12, 12).rgb(), tint.rgb()) << "the centre of the filled square takes the tint";
    EXPECT_EQ(qAlpha(stop.pixel(0, 0)), 0);

    // The size is in points: 24 at scale 2.0 makes a 48-pixel pixmap. Symbol, size and tint are
    // unchanged, so the scale alone adds the second cache entry.
    const QPixmap retina = registry.pixmap(VeskSymbol("stop.fill"), 24, 2.0, tint);
    EXPECT_EQ(retina.size(), QSize(48, 48));
    EXPECT_DOUBLE_EQ(retina.devicePixelRatio(), 2.0);
    EXPECT_EQ(registry.cachedCount(), 2u);
    registry.pixmap(VeskSymbol("stop.fill"), 24, 2.0, tint);
    EXPECT_EQ(registry.cachedCount(), 2u) << "a second draw comes from the cache";
    // Only the tint differs from the call before, so the third entry shows that colour is part of
    // the cache key.
    registry.pixmap(VeskSymbol("stop.fill"), 24, 2.0, Qt::white);
    EXPECT_EQ(registry.cachedCount(), 3u);

    EXPECT_FALSE(registry.contains(QStringLiteral("no.such.symbol")));
    EXPECT_TRUE(registry.pixmap(QStringLiteral("no.such.symbol"), 24, 1.0, tint).isNull());
    // A scale that is not a number must give a null pixmap even for a known symbol.
    EXPECT_TRUE(registry.pixmap(VeskSymbol("stop.fill"), 24, std::nan(""), tint).isNull());
}
