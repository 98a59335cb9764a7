/*
 * Checks how subject masks are made by colour keying, by GrabCut and by ONNX models, and how a
 * mask turns into a cutout. In a mask, white keeps a pixel and black removes it; the tests draw a
 * small picture, ask the engine for a mask or cutout, and compare bytes or a text drawing of the
 * mask. The models folder is state shared by the tests: the fallback and GrabCut tests expect no
 * models in it, so the test that installs some has to delete the folder again.
 */
#include <cmath>
#include <filesystem>

#include <QPainter>
#include <QProcess>
#include <gtest/gtest.h>

#include "Platform/JSON.hpp"
#include "Platform/XdgPaths.hpp"
#include "VeskImageCore/ImageFixture.hpp"
#include "VeskImageCore/Segmentation/VeskSubjectSegmentationEngine.hpp"
#include "VeskImageCore/VeskImageCoreError.hpp"

using imagefixture::at;
using imagefixture::put;
using imagefixture::RGBA;

namespace {

// The feather is 0, so the masks made with these settings have hard edges and can be compared
// exactly.
VeskSegmentationSettings keyed(VeskRGBAColor target, double tolerance, bool contiguous) {
    return {VeskSegmentationMode::colorKeyMagic, 0, target, tolerance, contiguous};
}

// "#" for removed (black) and "." for kept (white) mask pixels, one row per line.
std::string maskPicture(const QImage& mask) {
    std::string picture;
    for (int y = 0; y < mask.height(); ++y) {
        // Only an exact 0 prints as "#". A grey pixel, however dark, prints as ".", so partly
        // removed pixels show up as kept.
        for (int x = 0; x < mask.width(); ++x) picture += at(mask, x, y).r == 0 ? '#' : '.';
        picture += '\n';
    }
    return picture;
}

// "w" white, "n" near-white (250), "k" black.
QImage pictureImage(const std::vector<std::string>& rows) {
    // There must be at least one row, and no row may be shorter than the first, whose length sets
    // the width. Black is the starting fill, which is why "k" needs no branch below.
    QImage image = imagefixture::solid(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), Qt::black);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const char c = rows[y][x];
            if (c == 'w') put(image, x, y, {255, 255, 255, 255});
            if (c == 'n') put(image, x, y, {250, 250, 250, 255});
        }
    return image;
}

// (0,0) and the right edge touch the border; (1,1) meets (0,0) only at a corner;
// (3,3) is enclosed; (5,5) is near-white beside the border.
QImage keyFixture() {
    return pictureImage({"wkkkkkk", "kwkkkkk", "kkkkkkk", "kkkwkkk", "kkkkkkw", "kkkkknw", "kkkkkkw"});
}

} // namespace

TEST(VeskRGBAColor, ClampsOnlyWhenConstructed) {
    const VeskRGBAColor clamped(1.5, -0.2, 0.5, 2);
    EXPECT_EQ(clamped, VeskRGBAColor::unclamped(1, 0, 0.5, 1));
    // The top byte, 0xAB, is ignored. The rest reads as red FF = 1, green 80 = 128 / 255 and blue
    // 00 = 0, with the alpha taken from the second argument.
    const VeskRGBAColor hex = VeskRGBAColor::fromHex(0xABFF8000, 0.5);
    EXPECT_EQ(hex, VeskRGBAColor::unclamped(1, 128 / 255.0, 0, 0.5));
    // fromHex() passes alpha through without clamping, unlike the constructor, so 7 stays 7.
    EXPECT_EQ(VeskRGBAColor::fromHex(0x000000, 7).a, 7);
    const auto decoded = platform::json::parse(R"({"r":2,"g":-1,"b":0.25,"a":1})").get<VeskRGBAColor>();
    EXPECT_EQ(decoded, VeskRGBAColor::unclamped(2, -1, 0.25, 1));
    EXPECT_THROW(platform::json::parse(R"({"r":1,"g":1,"b":1})").get<VeskRGBAColor>(), std::exception);
}

TEST(VeskSegmentationSettings, RoundTripsAndRequiresEveryKey) {
    const VeskSegmentationSettings settings(VeskSegmentationMode::portraitAI, 0.6, VeskRGBAColor::white, 0.16, false);
    const platform::JSON json = settings;
    EXPECT_EQ(json.at("mode"), "portraitAI");
    EXPECT_EQ(json.get<VeskSegmentationSettings>(), settings);
    // No key has a default: dropping any one of the five must make decoding fail instead of
    // quietly filling in a value.
    for (const char* key : {"mode", "edgeFeather", "colorKeyTarget", "colorKeyTolerance", "colorKeyContiguous"}) {
        platform::JSON partial = json;
        partial.erase(key);
        EXPECT_THROW(partial.get<VeskSegmentationSettings>(), std::exception) << key;
    }
    platform::JSON unknown = json;
    // An unknown mode name must be refused and not mapped to some existing mode.
    unknown["mode"] = "magic";
    EXPECT_THROW(unknown.get<VeskSegmentationSettings>(), std::exception);
    EXPECT_EQ(veskimage::labelTR(VeskSegmentationMode::colorKeyMagic), "Sihirli Renk Anahtar\u0131");
}

TEST(VeskSubjectSegmentationEngine, ColourKeyHonoursToleranceAndItsFloor) {
    const VeskSubjectSegmentationEngine engine;
    // Tolerance 0 acts as 0.02: radius 8.83 bytes, squared 78.03.
    struct Row {
        RGBA pixel;
        double tolerance;
        bool removed;
    };
    // The radius in bytes is the tolerance times 441.67, roughly the black-to-white distance 255 *
    // √3. For 0.1 that is 44.167, squared 1950.7: the offset (44, 2) gives 1936 + 4 = 1940 and is
    // removed, while (44, 4) gives 1936 + 16 = 1952 and is kept.
    const Row rows[] = {
        {{100, 100, 100, 255}, 0, true},   {{108, 103, 100, 255}, 0, true},    // 73
        {{108, 104, 100, 255}, 0, false},  {{109, 100, 100, 255}, 0, false},   // 80, 81
        {{144, 102, 100, 255}, 0.1, true}, {{144, 104, 100, 255}, 0.1, false}, // 1940 / 1952 vs 1950.7
    };
    for (const Row& row : rows) {
        QImage image = imagefixture::solid(3, 1, QColor(0, 0, 0));
        put(image, 1, 0, row.pixel);
        const QImage mask = engine.generateSubjectMask(
            image, keyed(VeskRGBAColor(100 / 255.0, 100 / 255.0, 100 / 255.0, 1), row.tolerance, false));
        EXPECT_EQ(at(mask, 1, 0).r == 0, row.removed) << row.pixel.r << "," << row.pixel.g << " @" << row.tolerance;
        // The black neighbour is 100 away from the key in each channel, far beyond either radius,
        // so it guards against a mask that removes everything.
        EXPECT_EQ(at(mask, 0, 0).r, 255);
    }
}

TEST(VeskSubjectSegmentationEngine, ColourKeyIncludesTheExactThreshold) {
    const VeskSubjectSegmentationEngine engine;
    // Find a tolerance whose squared radius is exactly a whole number N = a² + b²,
    // so that a pixel lies exactly on the threshold.
    double tolerance = 0;
    int a = 0, b = 0;
    // Starting at 200 keeps the tolerance near 0.032 or above, clear of the 0.02 floor, which
    // would otherwise replace it. `a` doubles as the found flag: x starts at 1, so a non-zero `a`
    // ends all the loops.
    for (int n = 200; n < 4000 && a == 0; ++n) {
        // The result is compared with == below, so the product is formed once per factor and then
        // squared; regrouping the terms could round differently and miss the whole number.
        const auto squared = [](double tol) { return (tol * 441.67) * (tol * 441.67); };
        double candidate = std::sqrt(double(n)) / 441.67;
        for (int step = -8; step <= 8 && a == 0; ++step) {
            double probe = candidate;
            // sqrt(n) / 441.67 is rounded, so squaring it again may miss n by a last bit. Each
            // nextafter() moves to the adjacent double, and up to eight neighbours on either side
            // are tried.
            for (int i = 0; i < std::abs(step); ++i) probe = std::nextafter(probe, step < 0 ? 0.0 : 1.0);
            if (squared(probe) != double(n)) continue;
            for (int x = 1; x * x <= n && a == 0; ++x) {
                // For n = 200, x = 1 leaves 199, which is no square, and x = 2 leaves 196 = 14²,
                // giving the pixel (2, 14, 0). The limit of 250 keeps both values, and a + 1
                // later, inside a byte.
                const int rest = n - x * x;
                const int y = static_cast<int>(std::lround(std::sqrt(double(rest))));
                if (y * y == rest && x < 250 && y < 250) {
                    a = x;
                    b = y;
                    tolerance = probe;
                }
            }
        }
    }
    ASSERT_GT(a, 0) << "no exact threshold found";
    QImage image = imagefixture::solid(2, 1, QColor(a, b, 0));
    // One more step in red adds 2a + 1 to the squared distance, which puts this pixel just outside
    // the threshold.
    put(image, 1, 0, {a + 1, b, 0, 255});
    const QImage mask = engine.generateSubjectMask(image, keyed(VeskRGBAColor::black, tolerance, false));
    EXPECT_EQ(at(mask, 0, 0).r, 0) << "a pixel exactly on the threshold is removed (" << a << "," << b << ")";
    EXPECT_EQ(at(mask, 1, 0).r, 255);
}

TEST(VeskSubjectSegmentationEngine, ContiguousKeyingFloodsFromTheBorderOnly) {
    const VeskSubjectSegmentationEngine engine;
    const QImage image = keyFixture();
    // Near-white is 5 away in each channel, squared 75, well inside the radius of 22.08, squared
    // 487.7. So (5,5) goes by way of its keyed neighbour (6,5). (1,1) stays because the flood does
    // not step diagonally, and (3,3) because no keyed path leads to it.
    EXPECT_EQ(maskPicture(engine.generateSubjectMask(image, keyed(VeskRGBAColor::white, 0.05, true))), "#......\n"
                                                                                                       ".......\n"
                                                                                                       ".......\n"
                                                                                                       ".......\n"
                                                                                                       "......#\n"
                                                                                                       ".....##\n"
                                                                                                       "......#\n");
    // Without the flood, colour alone decides, and the diagonal (1,1) and the enclosed (3,3) go as
    // well.
    EXPECT_EQ(maskPicture(engine.generateSubjectMask(image, keyed(VeskRGBAColor::white, 0.05, false))), "#......\n"
                                                                                                        ".#.....\n"
                                                                                                        ".......\n"
                                                                                                        "...#...\n"
                                                                                                        "......#\n"
                                                                                                        ".....##\n"
                                                                                                        "......#\n");
    // A key colour away from the border removes nothing, and the cutout is the input.
    const QImage inner = pictureImage({"kkkk", "kwwk", "kkkk"});
    const auto settings = keyed(VeskRGBAColor::white, 0.05, true);
    EXPECT_EQ(maskPicture(engine.generateSubjectMask(inner, settings)), "....\n....\n....\n");
    EXPECT_EQ(imagefixture::maxChannelDifference(engine.extractForegroundCutout(inner, settings), inner), 0);
}

TEST(VeskSubjectSegmentationEngine, CutoutBlendsThroughTheMask) {
    const VeskSubjectSegmentationEngine engine;
    QImage image = imagefixture::solid(5, 4, QColor(0, 255, 0));
    put(image, 2, 1, {200, 100, 40, 255});
    // This is the pixel above at half opacity, in premultiplied bytes. It must come through
    // unchanged: the mask scales the existing alpha and does not replace it, so a kept pixel stays
    // half transparent.
    put(image, 2, 2, {100, 50, 20, 128});
    const QImage cutout = engine.extractForegroundCutout(image, keyed(VeskRGBAColor(0, 1, 0, 1), 0.1, true));
    EXPECT_EQ(cutout.size(), image.size());
    // Removed pixels lose their colour bytes along with the alpha, as premultiplied storage
    // demands.
    EXPECT_EQ(at(cutout, 0, 0), (RGBA{0, 0, 0, 0}));
    EXPECT_EQ(at(cutout, 2, 1), (RGBA{200, 100, 40, 255}));
    EXPECT_EQ(at(cutout, 2, 2), (RGBA{100, 50, 20, 128}));
    EXPECT_THROW(engine.generateSubjectMask(QImage(), keyed(VeskRGBAColor::white, 0.1, true)), VeskImageCoreError);
}

TEST(VeskSubjectSegmentationEngine, AutoFallsBackToTheCornerColour) {
    const VeskSubjectSegmentationEngine engine;
    // Too small for a foreground model and no person model installed: the colour of
    // the bottom-left pixel is keyed out, contiguously, whatever the settings say.
    const QImage image = pictureImage({"kkkk", "kwwk", "kkkk"});
    const VeskSegmentationSettings settings(VeskSegmentationMode::autoAI, 3.0, VeskRGBAColor::white, 0.05, false);
    // The black frame is removed although the settings name white as the key. Since "#" needs an
    // exact 0, the drawing also shows that the feather of 3.0 has not greyed the removed pixels.
    EXPECT_EQ(maskPicture(engine.generateSubjectMask(image, settings)), "####\n#..#\n####\n");

    // A transparent corner reads as white.
    QImage clearCorner = pictureImage({"wwww", "wkkw", "wwww"});
    // Row 2 is the last of three rows, so (0, 2) is the bottom-left pixel that gets sampled.
    put(clearCorner, 0, 2, {0, 0, 0, 0});
    EXPECT_EQ(engine.sampleCornerColor(clearCorner), VeskRGBAColor::white);
    // The white frame is keyed out on the strength of the clear corner, yet the corner pixel
    // itself stays kept.
    EXPECT_EQ(maskPicture(engine.generateSubjectMask(clearCorner, settings)), "####\n#..#\n.###\n");

    // Person segmentation needs a model: without one it reports no subject.
    const VeskSegmentationSettings portrait(VeskSegmentationMode::portraitAI, 0, VeskRGBAColor::white, 0.1, true);
    // The catch block is needed to look at kind(), which EXPECT_THROW alone would not check. If
    // nothing is thrown, ADD_FAILURE() fails the test.
    try {
        (void)engine.generateSubjectMask(imagefixture::solid(64, 64, Qt::red), portrait);
        ADD_FAILURE() << "portrait mask without a model";
    } catch (const VeskImageCoreError& error) {
        EXPECT_EQ(error.kind(), VeskImageCoreError::Case::noForegroundSubject);
    }
}

TEST(VeskSubjectSegmentationEngine, GrabCutFindsASyntheticDisc) {
    const VeskSubjectSegmentationEngine engine;
    constexpr int size = 240, radius = 70;
    QImage image(size, size, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool inside = (x - 120) * (x - 120) + (y - 110) * (y - 110) <= radius * radius;
            // A repeatable texture of 0..22 gives each region a spread of colours without random
            // numbers. Red runs over 210..221 inside the disc and 70..92 outside, so the two never
            // overlap.
            const int grain = (x * 37 + y * 91) % 23;
            put(image, x, y,
                inside ? RGBA{210 + grain / 2, 60 + grain, 40, 255} : RGBA{70 + grain, 110 + grain, 150, 255});
        }
    const VeskSegmentationSettings settings(VeskSegmentationMode::autoAI, 0, VeskRGBAColor::white, 0.1, true);
    const QImage mask = engine.generateSubjectMask(image, settings);
    ASSERT_EQ(mask.size(), image.size());
    long both = 0, either = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool truth = (x - 120) * (x - 120) + (y - 110) * (y - 110) <= radius * radius;
            const bool found = at(mask, x, y).r >= 128;
            // Counts the pixels in both shapes and in at least one of them. Their ratio is 1 for a
            // perfect match and falls with missed pixels as well as with extra ones, which a plain
            // hit count would not show.
            both += truth && found;
            either += truth || found;
        }
    EXPECT_GE(double(both) / double(either), 0.9);

    // Feathering softens the edge: some grey appears, the centre stays white.
    const VeskSegmentationSettings soft(VeskSegmentationMode::autoAI, 4.0, VeskRGBAColor::white, 0.1, true);
    const QImage feathered = engine.generateSubjectMask(image, soft);
    int greys = 0;
    // Row 110 runs through the centre of the disc and crosses its edge near x = 50 and x = 190, so
    // both soft edges add to the count.
    for (int x = 0; x < size; ++x) greys += at(feathered, x, 110).r > 10 && at(feathered, x, 110).r < 245;
    EXPECT_GE(greys, 4);
    EXPECT_EQ(at(feathered, 120, 110).r, 255);
}

TEST(VeskSubjectSegmentationEngine, MeasuresVisibleBounds) {
    const VeskSubjectSegmentationEngine engine;
    QImage image = imagefixture::solid(20, 12, Qt::transparent);
    // With no pixel at or above the threshold, the whole image rectangle is returned, not an empty
    // one.
    EXPECT_EQ(engine.tightAlphaBounds(image, 1), QRect(0, 0, 20, 12));
    put(image, 5, 7, {9, 9, 9, 40});
    EXPECT_EQ(engine.tightAlphaBounds(image, 16), QRect(5, 7, 1, 1));
    // The comparison is inclusive: alpha 40 fails at 41 here, while alpha 16 passes at 16 below.
    EXPECT_EQ(engine.tightAlphaBounds(image, 41), QRect(0, 0, 20, 12));
    put(image, 15, 2, {0, 0, 0, 16});
    // Columns 5 to 15 and rows 2 to 7, both ends included, give a width of 11 and a height of 6.
    EXPECT_EQ(engine.tightAlphaBounds(image, 16), QRect(5, 2, 11, 6));
    EXPECT_EQ(engine.tightAlphaBounds(image, 0), QRect(0, 0, 20, 12));
}

namespace {

// A tiny ONNX model made at test time: its "subject probability" is the red channel.
void writeRedChannelModel(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    // Slicing axis 1 from 0 to 1 keeps the first of three channels, which turns [1, 3, 320, 320]
    // into [1, 1, 320, 320].
    const QString script = QStringLiteral(R"(
import sys, onnx
from onnx import helper, TensorProto
consts = [helper.make_tensor(n, TensorProto.INT64, [1], [v]) for n, v in (('starts', 0), ('ends', 1), ('axes', 1))]
node = helper.make_node('Slice', ['input', 'starts', 'ends', 'axes'], ['mask'])
graph = helper.make_graph([node], 'red',
    [helper.make_tensor_value_info('input', TensorProto.FLOAT, [1, 3, 320, 320])],
    [helper.make_tensor_value_info('mask', TensorProto.FLOAT, [1, 1, 320, 320])], consts)
model = helper.make_model(graph, opset_imports=[helper.make_opsetid('', 11)])
model.ir_version = 6
onnx.save(model, sys.argv[1])
)");
    QProcess python;
    python.start("/usr/bin/python3", {"-c", script, QString::fromStdString(path.string())});
    // Needs a system python3 with the onnx package. waitForFinished() is also false when the
    // process cannot start. A failed ASSERT leaves only this helper, and the calling test runs on.
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
}

} // namespace

TEST(VeskSubjectSegmentationEngine, RunsSuppliedModelsFromTheModelsFolder) {
    const VeskSubjectSegmentationEngine engine;
    const auto folder = platform::XdgPaths::applicationSupport() / "VeskImageCore" / "Models";
    writeRedChannelModel(folder / "person-segmentation.onnx");
    QImage image = imagefixture::solid(160, 120, QColor(0, 0, 255));
    // The temporary painter ends with this statement, so painting is finished before the image is
    // read. The red area covers x 40..119 and y 30..89.
    QPainter(&image).fillRect(40, 30, 80, 60, QColor(255, 0, 0));

    const VeskSegmentationSettings portrait(VeskSegmentationMode::portraitAI, 0, VeskRGBAColor::white, 0.1, true);
    const QImage mask = engine.generateSubjectMask(image, portrait);
    EXPECT_EQ(at(mask, 80, 60).r, 255);
    EXPECT_EQ(at(mask, 10, 10).r, 0);
    EXPECT_EQ(at(mask, 150, 110).r, 0);

    // A foreground model takes precedence over GrabCut in the automatic mode.
    std::filesystem::copy_file(folder / "person-segmentation.onnx", folder / "foreground-segmentation.onnx");
    const VeskSegmentationSettings automatic(VeskSegmentationMode::autoAI, 0, VeskRGBAColor::white, 0.1, true);
    const QImage cutout = engine.extractForegroundCutout(image, automatic);
    EXPECT_EQ(at(cutout, 80, 60), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(at(cutout, 10, 10).a, 0);

    // A broken model is reported in portrait mode and skipped in the automatic one.
    imagefixture::writeFile(folder / "person-segmentation.onnx", "not a model");
    imagefixture::writeFile(folder / "foreground-segmentation.onnx", "not a model");
    try {
        (void)engine.generateSubjectMask(image, portrait);
        ADD_FAILURE() << "broken model accepted";
    } catch (const VeskImageCoreError& error) {
        // A model that is present but cannot be used gets its own error kind, distinct from the
        // noForegroundSubject reported when there is none.
        EXPECT_EQ(error.kind(), VeskImageCoreError::Case::coreMLModelUnavailable);
    }
    // Only the size is checked, so the test leaves open which fallback produced the mask.
    EXPECT_EQ(engine.generateSubjectMask(image, automatic).size(), image.size());
    std::filesystem::remove_all(folder);
}
