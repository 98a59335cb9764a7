// The batch over real files: stages off, names, failures, order and progress.

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "VeskImageCore/Batch/VeskBatchImagePipeline.hpp"
#include "support/TestEnvironment.hpp"

namespace {
namespace fs = std::filesystem;

// Every stage is off, yet the upscale options already say 2x, so a test only has to set
// enableUpscale to get a doubled image.
VeskBatchImageRecipe plainRecipe(VeskImageOutputFormat format, std::string suffix) {
    return {false,
            VeskSegmentationSettings(),
            VeskUpscaleOptions{VeskUpscaleScale::x2, VeskUpscalePreset::photoNatural, 0, 0, 0, false, std::nullopt},
            false,
            false,
            VeskStudioBackdropOptions(),
            VeskToneAdjustments::neutral(),
            VeskImageEncodeOptions(format, 0.9, true),
            std::move(suffix)};
}

fs::path writeImage(const fs::path& path, int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(colour);
    // QImage::save picks the file format from the extension. EXPECT is used because the ASSERT
    // macros need a function that returns void.
    EXPECT_TRUE(image.save(QString::fromStdString(path.string())));
    return path;
}

// Gives each test its own temporary folder. dir has to stay declared before in and out, whose
// initialisers read it. SetUp creates only the input folder; out is left to the batch, which lets
// a test check that a refused batch creates nothing.
class VeskBatchImagePipelineTest : public testing::Test {
protected:
    testsupport::TempDir dir;
    fs::path in = dir / "in";
    fs::path out = dir / "out";
    void SetUp() override { fs::create_directories(in); }
};

TEST_F(VeskBatchImagePipelineTest, ReencodesEveryFileWhenNoStageRuns) {
    const auto a = writeImage(in / "holiday.photo.jpeg", 64, 48, QColor(200, 30, 30));
    const auto b = writeImage(in / "b.png", 20, 10, QColor(10, 120, 240));
    const auto results =
        VeskBatchImagePipeline().processBatch({a, b}, out, plainRecipe(VeskImageOutputFormat::png, "-edit"), 2);
    ASSERT_EQ(results.size(), 2u);
    std::set<std::string> ids;
    for (const auto& result : results) {
        // Must hold before outputURL is dereferenced below.
        ASSERT_TRUE(result.succeeded()) << result.errorMessage.value_or("");
        ids.insert(result.id);
        const QImage written(QString::fromStdString(result.outputURL->string()));
        // Reads the written file back, so the reported dimensions are checked against what is on
        // disk.
        EXPECT_EQ(std::to_string(written.width()) + "×" + std::to_string(written.height()), result.outputDimensions);
        EXPECT_EQ(result.inputDimensions, result.outputDimensions);
        EXPECT_GE(result.elapsedMs, 0);
    }
    EXPECT_EQ(ids.size(), 2u);
    // Only the last extension is replaced: "holiday.photo.jpeg" keeps "holiday.photo" as its base
    // name.
    EXPECT_TRUE(fs::exists(out / "holiday.photo-edit.png"));
    EXPECT_TRUE(fs::exists(out / "b-edit.png"));
}

TEST_F(VeskBatchImagePipelineTest, UpscalesWhenAsked) {
    auto recipe = plainRecipe(VeskImageOutputFormat::jpeg, "");
    recipe.enableUpscale = true;
    const auto results =
        VeskBatchImagePipeline().processBatch({writeImage(in / "s.png", 40, 30, Qt::gray)}, out, recipe, 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].inputDimensions, "40×30");
    EXPECT_EQ(results[0].outputDimensions, "80×60");
    // The JPEG format writes ".jpg", and with an empty suffix the base name stays as it is.
    EXPECT_EQ(results[0].outputURL, out / "s.jpg");
}

TEST_F(VeskBatchImagePipelineTest, KeepsInputsAndOutputsApart) {
    const auto a = writeImage(in / "a.png", 8, 8, Qt::red);
    const auto aj = writeImage(in / "a.jpg", 9, 9, Qt::blue);
    // Catches a rewrite of the input even if the new file held the same pixels.
    const auto before = fs::last_write_time(a);
    // Into the source folder, empty suffix, PNG: neither input is replaced, and
    // the two outputs don't share a name.
    const auto results =
        VeskBatchImagePipeline().processBatch({a, aj}, in, plainRecipe(VeskImageOutputFormat::png, ""), 4);
    ASSERT_EQ(results.size(), 2u);
    std::set<fs::path> outputs;
    for (const auto& result : results) {
        ASSERT_TRUE(result.succeeded());
        outputs.insert(*result.outputURL);
    }
    // "a.png" is taken by an input, so numbering starts at 2 and the second output moves on to 3.
    // Comparing sets leaves open which source gets which name.
    EXPECT_EQ(outputs, (std::set<fs::path>{in / "a 2.png", in / "a 3.png"}));
    EXPECT_EQ(fs::last_write_time(a), before);
    EXPECT_EQ(QImage(QString::fromStdString(a.string())).size(), QSize(8, 8));
}

TEST_F(VeskBatchImagePipelineTest, RefusesSuffixesThatLeaveTheFolder) {
    const auto a = writeImage(in / "a.png", 8, 8, Qt::red);
    // Joined to the base name, the first suffix gives out/a/../../escaped.png, which resolves to
    // dir/escaped.png, outside the output folder.
    for (const char* suffix : {"/../../escaped", "..", "x/y"}) {
        const auto results =
            VeskBatchImagePipeline().processBatch({a, a}, out, plainRecipe(VeskImageOutputFormat::png, suffix), 2);
        // A refused suffix does not throw: each item, even the same source given twice, still gets
        // its own failed result.
        ASSERT_EQ(results.size(), 2u) << suffix;
        for (const auto& result : results) {
            EXPECT_FALSE(result.succeeded()) << suffix;
            EXPECT_EQ(result.outputDimensions, "—") << suffix;
        }
    }
    // The refusal has to come before the output folder is created.
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(dir / "escaped.png"));
}

TEST_F(VeskBatchImagePipelineTest, ReportsUnreadableFilesAndGoesOn) {
    // Text under a PNG name exists but cannot be decoded, whereas missing.png is not there at all.
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // batch runs.
    std::ofstream(in / "notes.png") << "just text";
    const auto good = writeImage(in / "good.png", 5, 5, Qt::green);
    const auto results = VeskBatchImagePipeline().processBatch({in / "notes.png", good, in / "missing.png"}, out,
                                                               plainRecipe(VeskImageOutputFormat::png, ""), 1);
    ASSERT_EQ(results.size(), 3u);
    int failures = 0;
    for (const auto& result : results) {
        if (result.succeeded()) continue;
        ++failures;
        // A failed item carries no output path, and a dash stands in for both dimensions.
        EXPECT_FALSE(result.outputURL);
        EXPECT_EQ(result.inputDimensions, "—");
        EXPECT_EQ(result.outputDimensions, "—");
        if (result.sourceURL.filename() == "notes.png") {
            EXPECT_EQ(result.errorMessage, "Could not decode image: notes.png");
        }
    }
    EXPECT_EQ(failures, 2);
}

TEST_F(VeskBatchImagePipelineTest, ReportsProgressOnceForEachFileFromTheCaller) {
    std::vector<fs::path> urls;
    for (int i = 0; i < 10; ++i)
        urls.push_back(writeImage(in / ("f" + std::to_string(i) + ".png"), 30 + i, 20, Qt::gray));
    // A limit of 0 must still process all ten files instead of stalling. Each limit writes to its
    // own subfolder, so the second run finds no names taken by the first.
    for (int maxConcurrent : {3, 0}) {
        std::vector<int> counts;
        bool onCaller = true, totalsRight = true;
        const auto caller = std::this_thread::get_id();
        const auto results = VeskBatchImagePipeline().processBatch(
            urls, out / std::to_string(maxConcurrent), plainRecipe(VeskImageOutputFormat::png, ""), maxConcurrent,
            [&](int completed, int total, const VeskBatchItemResult& item) {
                // The callback changes these locals without a lock, which is sound only while it
                // runs on the calling thread; onCaller checks exactly that.
                counts.push_back(completed);
                totalsRight &= total == 10 && item.succeeded();
                onCaller &= std::this_thread::get_id() == caller;
            });
        // Completed counts must rise by one with each file, whichever file finishes first.
        EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << maxConcurrent;
        EXPECT_TRUE(totalsRight);
        EXPECT_TRUE(onCaller);
        EXPECT_EQ(results.size(), 10u);
    }
    EXPECT_TRUE(VeskBatchImagePipeline()
                    .processBatch({}, dir / "never", plainRecipe(VeskImageOutputFormat::png, ""), 4)
                    .empty());
    // An empty batch returns early enough that its output folder is never made.
    EXPECT_FALSE(fs::exists(dir / "never"));
}

TEST(VeskBatchImagePipelineSingle, BackdropWithoutCutOutKeepsTheWholeImage) {
    // A small opaque square in a wide transparent margin.
    QImage input(100, 100, QImage::Format_RGBA8888_Premultiplied);
    input.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is handed on.
        QPainter painter(&input);
        painter.fillRect(40, 40, 20, 20, Qt::red);
    }
    auto recipe = plainRecipe(VeskImageOutputFormat::png, "");
    recipe.enableUpscale = true; // 2x first, then onto the canvas
    recipe.applyStudioBackdrop = true;
    recipe.backdrop.presetID = "ig-square";
    const QImage out = VeskBatchImagePipeline().processSingleImage(input, recipe);
    ASSERT_EQ(out.size(), QSize(1080, 1080));
    // Untrimmed, the square keeps its fifth of the fitted subject's side; a
    // trimmed subject would fill most of the canvas.
    long long opaque = 0;
    // Counts nearly opaque pixels only, so soft edges of the scaled square are left out.
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) opaque += qAlpha(out.pixel(x, y)) > 200;
    EXPECT_GT(opaque, 0);
    // The square covers a fifth of the side, so at most 1/25 of the canvas: 216 × 216 = 46656
    // pixels even without padding, below the limit of 1080 × 1080 / 16 = 72900.
    EXPECT_LT(opaque, 1080LL * 1080 / 16);
    // Nothing asked: the very input.
    EXPECT_EQ(VeskBatchImagePipeline().processSingleImage(input, plainRecipe(VeskImageOutputFormat::png, "")), input);
}

TEST(VeskBatchImageRecipe, RequiresEveryKey) {
    // The recipe is only turned into JSON and back, so no HEIC encoder is needed.
    const auto recipe = plainRecipe(VeskImageOutputFormat::heic, "-x");
    const platform::JSON json = recipe;
    EXPECT_EQ(json.get<VeskBatchImageRecipe>(), recipe);
    for (const char* key : {"filenameSuffix", "removeBackground", "upscale", "tone", "encode"}) {
        // A fresh copy for each key, so exactly one is missing at a time.
        platform::JSON missing = json;
        missing.erase(key);
        EXPECT_THROW(missing.get<VeskBatchImageRecipe>(), platform::JSONError) << key;
    }
}

TEST(VeskBatchImagePipelineEstimate, GrowsWithTheUpscale) {
    testsupport::TempDir dir;
    const auto file = writeImage(dir / "big.png", 1000, 500, Qt::white);
    auto recipe = plainRecipe(VeskImageOutputFormat::png, "");
    // 1000 × 500 is 500000 pixels; at 4 bytes and a factor of 5 that makes 10000000 bytes. The 2x
    // in the options does not count while enableUpscale is off.
    EXPECT_EQ(VeskBatchImagePipeline::estimateBytes(file, recipe), 4ull * 5 * 500000);
    recipe.enableUpscale = true;
    recipe.upscale.scale = VeskUpscaleScale::x8;
    // At 8x the output has 8000 × 4000 = 32000000 pixels, counted four times beside the source
    // once: 4 × (500000 + 128000000) = 514000000 bytes.
    EXPECT_EQ(VeskBatchImagePipeline::estimateBytes(file, recipe), 4ull * (500000 + 4ull * 8000 * 4000));
}

} // namespace
