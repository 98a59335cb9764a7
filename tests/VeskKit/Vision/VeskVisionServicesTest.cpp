// The retry chain, result shapes, feature prints and registration.

#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "VeskKit/Vision/VeskTesseractLanguages.hpp"
#include "VeskKit/Vision/VeskVisionError.hpp"
#include "VeskKit/Vision/VeskVisionServices.hpp"

namespace {

// Checks the services around recognition without reading any text: the retry chain, the result
// type, the choice of language data, the offset between two images and the feature prints.
// Scripted backends stand in for the engine and record how they were called, so the chain can be
// compared attempt by attempt, on this struct's level and processor flag. The image tests work on
// pictures painted from a seed, so shifted, scaled and brightened copies have a known relation to
// their source.
struct Call {
    VeskRecognitionLevel level;
    bool cpuOnly;
    friend bool operator==(const Call&, const Call&) = default;
};

// Fails the first `failures` attempts with an error naming the attempt.
class ScriptedBackend : public VeskTextRecognitionBackend {
public:
    explicit ScriptedBackend(int failures) : failures_(failures) {}
    VeskOCRResult performRecognition(const QImage&, const std::vector<std::string>&, VeskRecognitionLevel level,
                                     bool cpuOnly) override {
        // The call is recorded before the throw, so failed attempts count too and the numbering
        // starts at 1. With two failures, attempts 1 and 2 throw and the third returns a line.
        calls.push_back({level, cpuOnly});
        if (static_cast<int>(calls.size()) <= failures_)
            throw std::runtime_error("attempt " + std::to_string(calls.size()));
        return VeskOCRResult({VeskOCRLine("from attempt " + std::to_string(calls.size()), QRectF(0, 0, 1, 1), 1)});
    }
    std::vector<Call> calls;

private:
    int failures_;
};

using L = VeskRecognitionLevel;

TEST(VeskVisionServicesRecognize, RetriesOnTheProcessorThenAtTheFastLevel) {
    struct Case {
        bool accurate;
        int failures;
        std::vector<Call> calls;
        const char* outcome; // text of the returned line, or the thrown message
    };
    // Each failure gives up one thing: first anything but the processor, then the accurate level.
    // A request that starts at the fast level has no lower one, so its second and third attempts
    // are the same. After three failures the last error reaches the caller, hence "attempt 3"
    // without "from".
    const Case cases[] = {
        {true, 0, {{L::accurate, false}}, "from attempt 1"},
        {true, 1, {{L::accurate, false}, {L::accurate, true}}, "from attempt 2"},
        {true, 2, {{L::accurate, false}, {L::accurate, true}, {L::fast, true}}, "from attempt 3"},
        {true, 3, {{L::accurate, false}, {L::accurate, true}, {L::fast, true}}, "attempt 3"},
        {false, 3, {{L::fast, false}, {L::fast, true}, {L::fast, true}}, "attempt 3"},
    };
    for (const auto& c : cases) {
        ScriptedBackend backend(c.failures);
        std::string outcome;
        try {
            outcome = VeskVisionServices::recognizeText(QImage(4, 4, QImage::Format_RGBA8888_Premultiplied), {"en-US"},
                                                        c.accurate, backend)
                          .fullText();
        } catch (const std::runtime_error& error) {
            // A returned line and a thrown message land in the same string, so one comparison
            // covers both endings.
            outcome = error.what();
        }
        EXPECT_EQ(backend.calls, c.calls) << "accurate " << c.accurate << ", failures " << c.failures;
        EXPECT_EQ(outcome, c.outcome) << "accurate " << c.accurate << ", failures " << c.failures;
    }
}

TEST(VeskVisionServicesRecognize, AnEmptyResultEndsTheChain) {
    struct EmptyBackend : VeskTextRecognitionBackend {
        int calls = 0;
        VeskOCRResult performRecognition(const QImage&, const std::vector<std::string>&, VeskRecognitionLevel,
                                         bool) override {
            ++calls;
            return {};
        }
    } backend;
    // The empty image and language list are handed to the backend as they are. No lines is a valid
    // answer and not a failure, so there is no second attempt.
    const auto result = VeskVisionServices::recognizeText(QImage(), {}, true, backend);
    EXPECT_EQ(backend.calls, 1);
    EXPECT_TRUE(result.lines.empty());
    EXPECT_EQ(result.fullText(), "");
}

TEST(VeskOCRResult, JoinsLinesWithoutOuterLineFeeds) {
    const VeskOCRResult result({VeskOCRLine("a", {}, 1), VeskOCRLine("b", {}, 1), VeskOCRLine("c", {}, 1)});
    EXPECT_EQ(result.fullText(), "a\nb\nc");
    // Equality is exact on the box, unlike QRectF's fuzzy one.
    EXPECT_FALSE(VeskOCRLine("a", QRectF(0.1, 0.2, 0.3, 0.4), 0.5f) ==
                 VeskOCRLine("a", QRectF(0.1, 0.2, 0.3, 0.4 + 1e-13), 0.5f));
}

TEST(VeskTesseractLanguages, MapsTagsAndSkipsMissingData) {
    const std::pair<const char*, const char*> tags[] = {
        {"tr-TR", "tur"}, {"en-US", "eng"}, {"de-DE", "deu"},       {"es-ES", "spa"},
        {"en", "eng"},    {"pt_BR", "por"}, {"zh-Hant", "chi_tra"}, {"zh-Hans", "chi_sim"},
    };
    // value_or turns a missing mapping into "none", so a failure prints a readable mismatch. The
    // tags cover a bare language, an underscore in place of the hyphen and scripts that choose
    // between two data files.
    for (const auto& [tag, name] : tags) EXPECT_EQ(vesk::vision::dataNameForTag(tag).value_or("none"), name) << tag;
    EXPECT_FALSE(vesk::vision::dataNameForTag("xx-YY"));

    const auto dir = vesk::vision::findDataDirectory();
    ASSERT_FALSE(dir.empty());
    // "tr" leads to the same data as "tr-TR", so it is neither picked twice nor reported as
    // skipped. Both result lists keep the order of the request.
    const auto picked = vesk::vision::selectLanguages({"tr-TR", "en-US", "tr", "xx", "de-DE", "es-ES", "ja"}, dir);
    EXPECT_EQ(picked.dataNames, (std::vector<std::string>{"tur", "eng", "deu", "spa"}));
    EXPECT_EQ(picked.skipped, (std::vector<std::string>{"xx", "ja"}));
    // An empty request falls back to English.
    EXPECT_EQ(vesk::vision::selectLanguages({}, dir).dataNames, std::vector<std::string>{"eng"});

    // English leads the engine's list wherever the caller put it.
    const std::pair<std::vector<std::string>, std::vector<std::string>> orders[] = {
        {{"tur", "eng", "deu", "spa"}, {"eng", "tur", "deu", "spa"}},
        {{"deu", "spa", "eng"}, {"eng", "deu", "spa"}},
        {{"tur", "deu"}, {"tur", "deu"}},
        {{"eng"}, {"eng"}},
    };
    for (const auto& [given, used] : orders) EXPECT_EQ(vesk::vision::recognitionOrder(given), used);
}

// A busy picture: random rectangles and ellipses in many colours.
QImage scene(unsigned seed, int width = 640, int height = 480) {
    // The same seed paints the same picture within one build. Another standard library may draw
    // other numbers, and the order in which the arguments below are evaluated is not fixed, so
    // tests should compare scenes with each other and not with stored pixels.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> x(0, width), y(0, height), size(10, 120), channel(0, 255);
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(channel(random), channel(random), channel(random)));
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 120; ++i) {
        painter.setBrush(QColor(channel(random), channel(random), channel(random)));
        // Shapes may start on the far edge or reach beyond it; the painter clips them.
        const QRect r(x(random), y(random), size(random), size(random));
        if (i % 2)
            painter.drawEllipse(r);
        else
            painter.drawRect(r);
    }
    return image;
}

TEST(VeskVisionServicesOffset, FindsTheShiftOfACropWithinAPixel) {
    const QImage big = scene(7, 900, 700);
    const QImage from = big.copy(100, 100, 600, 400);
    // `to` looks (dx, dy) further right and down (y down) than `from`, so its
    // content sits that far up-left: laying it over `from` moves it right by
    // dx and down by dy, which is (dx, -dy) with y upward.
    struct Case {
        int dx, dy;
    };
    // Shifts must keep the crop inside the big picture, because QImage::copy() fills anything
    // outside with transparent pixels. The furthest here, dx 23 and dy 64, end at 723 of 900 and
    // 564 of 700.
    const Case cases[] = {{0, 37}, {0, -52}, {23, 0}, {-15, 64}, {0, 0}};
    for (const auto& c : cases) {
        const QImage to = big.copy(100 + c.dx, 100 + c.dy, 600, 400);
        const auto offset = VeskVisionServices::translationalOffset(from, to);
        ASSERT_TRUE(offset) << c.dx << "," << c.dy;
        EXPECT_NEAR(offset->dx, c.dx, 1.0) << c.dx << "," << c.dy;
        // The sign turns with the axis: a crop taken 37 px further down expects dy = -37.
        EXPECT_NEAR(offset->dy, -c.dy, 1.0) << c.dx << "," << c.dy;
    }
}

TEST(VeskVisionServicesOffset, UnrelatedImagesGiveNoResult) {
    const std::pair<unsigned, unsigned> pairs[] = {{1, 2}, {3, 4}, {5, 6}};
    for (const auto& [a, b] : pairs)
        EXPECT_FALSE(VeskVisionServices::translationalOffset(scene(a), scene(b))) << a << " vs " << b;
    QImage flat(320, 240, QImage::Format_RGBA8888_Premultiplied);
    flat.fill(Qt::white);
    // Even identical images give nothing when they have no detail to align, unlike the (0, 0) case
    // above, where a detailed picture yields a zero offset. An empty image is an error instead.
    EXPECT_FALSE(VeskVisionServices::translationalOffset(flat, flat));
    EXPECT_THROW(VeskVisionServices::translationalOffset(QImage(), flat), VeskVisionError);
}

TEST(VeskFeaturePrint, SeparatesNearCopiesFromOtherPictures) {
    const QImage original = scene(11);
    // Half the size in both directions, so the aspect ratio stays 4:3 although it is not enforced.
    const QImage smaller = original.scaled(320, 240, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage brighter = original;
    {
        // The inner block ends the painter before the image is read. Painting detaches `brighter`
        // from the pixels it shares with `original`, which stays as it was.
        QPainter painter(&brighter);
        // White at alpha 20 of 255 lifts each channel by about 8% of its distance to white: 0
        // becomes 20, and 200 becomes about 204.
        painter.fillRect(brighter.rect(), QColor(255, 255, 255, 20));
    }
    const auto print = VeskVisionServices::featurePrint(original);
    EXPECT_EQ(print.values().size(), VeskFeaturePrint::kLength);
    EXPECT_EQ(print.distance(print), 0.0f);
    const float nearSmall = print.distance(VeskVisionServices::featurePrint(smaller));
    const float nearBright = print.distance(VeskVisionServices::featurePrint(brighter));
    // The limits leave a gap: near copies stay under 0.15 and other pictures lie above 0.3, so a
    // threshold between the two tells them apart.
    EXPECT_LT(nearSmall, 0.1f);
    EXPECT_LT(nearBright, 0.15f);
    for (unsigned other : {12u, 13u, 14u}) {
        const float far = print.distance(VeskVisionServices::featurePrint(scene(other)));
        EXPECT_GT(far, 0.3f) << other;
        // The distance must not depend on which print is asked.
        EXPECT_FLOAT_EQ(far, VeskVisionServices::featurePrint(scene(other)).distance(print)) << other;
    }
    try {
        VeskVisionServices::featurePrint(QImage());
        // Reached only if nothing was thrown; without it a missing exception would pass unnoticed.
        ADD_FAILURE() << "an empty image has no print";
    } catch (const VeskVisionError& error) {
        EXPECT_EQ(error.code(), 1);
        EXPECT_STREQ(error.what(), "Could not compute image feature print.");
    }
}

} // namespace
