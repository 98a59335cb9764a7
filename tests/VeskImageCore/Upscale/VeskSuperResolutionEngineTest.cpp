// The filter chain's sizes and presets, the models folder and user models.

#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <gtest/gtest.h>

#include "VeskImageCore/Upscale/VeskSuperResolutionEngine.hpp"
#include "support/TestEnvironment.hpp"

namespace {
namespace fs = std::filesystem;

using S = VeskUpscaleScale;
using P = VeskUpscalePreset;

// All strengths are zero, tone enhancement is off and no model is named, so whatever a test sets
// afterwards is the only extra influence.
VeskUpscaleOptions plain(S scale, P preset = P::photoNatural) {
    return {scale, preset, 0.0, 0.0, 0.0, false, std::nullopt};
}

// Squares of 8 pixels alternate between 70 and 180, or everything is 70 when `checkered` is false.
// With noise of ±10 the values stay in 60..190. The generator is seeded anew on each call, so
// equal arguments give equal images.
QImage noisy(int width, int height, bool checkered = true, unsigned seed = 3) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-10, 10);
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int base = checkered && (x / 8 + y / 8) % 2 ? 180 : 70;
            image.setPixelColor(x, y,
                                QColor(std::clamp(base + noise(random), 0, 255),
                                       std::clamp(base + noise(random), 0, 255),
                                       std::clamp(base + noise(random), 0, 255)));
        }
    return image;
}

TEST(VeskSuperResolutionPlan, CapsTheLongestSideAndSplitsIntoPassesOfTwo) {
    struct Case {
        int width, height;
        S scale;
        std::vector<double> passes;
        int outWidth, outHeight;
    };
    // The longest side is capped at 12288. For 2000 × 1000 at 8x the factor becomes 12288 / 2000 =
    // 6.144, split into 2 * 2 * 1.536; for 4096 at 4x it is 3 = 2 * 1.5. An image already above
    // the cap keeps its size, and a factor as close to 1 as 1.005 gets no pass.
    const Case cases[] = {
        {1000, 800, S::x8, {2, 2, 2}, 8000, 6400},  {2000, 1000, S::x8, {2, 2, 1.536}, 12288, 6144},
        {13000, 600, S::x8, {}, 13000, 600},        {13000, 600, S::x2, {}, 13000, 600},
        {12227, 100, S::x4, {}, 12227, 100}, // capped factor 1.005
        {4096, 2048, S::x4, {2, 1.5}, 12288, 6144}, {640, 480, S::x1EnhanceOnly, {}, 640, 480},
        {640, 480, S::x2, {2}, 1280, 960},
    };
    for (const auto& c : cases) {
        const auto plan = VeskSuperResolutionEngine::planUpscale(c.width, c.height, c.scale);
        const std::string where = std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                                  std::to_string(veskimage::upscale::factorOf(c.scale));
        ASSERT_EQ(plan.passes.size(), c.passes.size()) << where;
        for (std::size_t i = 0; i < c.passes.size(); ++i) EXPECT_NEAR(plan.passes[i], c.passes[i], 1e-9) << where;
        EXPECT_EQ(plan.width, c.outWidth) << where;
        EXPECT_EQ(plan.height, c.outHeight) << where;
    }
}

TEST(VeskSuperResolutionEngine, RendersThePlannedSize) {
    const VeskSuperResolutionEngine engine;
    struct Case {
        int width, height;
        S scale;
        int outWidth, outHeight;
    };
    // 4000 × 12 is capped at a factor of 3.072, and 12 * 3.072 = 36.864 rounds to 37. The thin
    // shapes reach the cap with few pixels.
    const Case cases[] = {{100, 80, S::x8, 800, 640}, {4000, 12, S::x8, 12288, 37}, {13000, 4, S::x8, 13000, 4}};
    for (const auto& c : cases) {
        const QImage out =
            engine.process(noisy(c.width, c.height), {c.scale, P::productCrisp, 0.15, 0.6, 0.4, true, {}});
        EXPECT_EQ(out.size(), QSize(c.outWidth, c.outHeight)) << c.width << "x" << c.height;
        EXPECT_EQ(out.format(), QImage::Format_RGBA8888_Premultiplied);
    }
}

// Mean step in red between horizontal neighbours: noise and sharper edges raise it, smoothing
// lowers it. The width must be at least 2, or the divisor is zero.
double roughness(const QImage& image) {
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 1; x < image.width(); ++x) sum += std::abs(qRed(image.pixel(x, y)) - qRed(image.pixel(x - 1, y)));
    return sum / (image.height() * (image.width() - 1));
}

TEST(VeskSuperResolutionEngine, PresetsShiftTheStrengths) {
    const VeskSuperResolutionEngine engine;
    const QImage input = noisy(96, 64);
    const QImage flat = noisy(96, 64, false);
    // A null `image` stands for the checkered input. Scale, sharpening and tone are held neutral,
    // so a difference can come only from the preset, denoise and detail.
    auto run = [&](P preset, double denoise, double detail, const QImage& image = QImage()) {
        return engine.process(image.isNull() ? input : image,
                              {S::x1EnhanceOnly, preset, denoise, 0.0, detail, false, {}});
    };
    // Nothing to do: the input comes back pixel for pixel.
    EXPECT_EQ(run(P::photoNatural, 0, 0), input);
    // Low light denoises from zero, but not from -0.5 (-0.15 stays off).
    EXPECT_LT(roughness(run(P::lowLightDenoise, 0, 0, flat)), roughness(flat) * 0.8);
    // The preset adds 0.35 to the denoise strength: 0 becomes 0.35 and runs, while -0.5 becomes
    // -0.15 and must leave every pixel alone.
    EXPECT_EQ(run(P::lowLightDenoise, -0.5, 0), input);
    // A strength as small as 0.02 counts as off, so the input must come back unchanged.
    EXPECT_EQ(run(P::photoNatural, 0.02, 0), input);
    // Product crisp sharpens from zero detail.
    EXPECT_GT(roughness(run(P::productCrisp, 0, 0)), roughness(input) * 1.05);
    EXPECT_EQ(run(P::illustrationAnime, 0, 0), input);
}

TEST(VeskSuperResolutionEngine, KeepsTransparencyPremultiplied) {
    QImage input(40, 30, QImage::Format_RGBA8888_Premultiplied);
    input.fill(Qt::transparent);
    {
        // The inner block destroys the painter before process() reads the image.
        QPainter painter(&input);
        painter.fillRect(10, 8, 20, 14, QColor(250, 40, 40, 128));
    }
    const QImage out = VeskSuperResolutionEngine().process(input, {S::x2, P::productCrisp, 0.3, 1.0, 1.0, true, {}});
    ASSERT_EQ(out.size(), QSize(80, 60));
    EXPECT_EQ(qAlpha(out.pixel(0, 0)), 0);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = reinterpret_cast<const QRgb*>(out.constScanLine(y))[x];
            // Reads the pixel by its bytes in memory, which are R, G, B, A in this format. The
            // QRgb only carries the four bytes; qRed() and its kin expect another layout and would
            // mix up the channels.
            const uchar* b = reinterpret_cast<const uchar*>(&p);
            // A premultiplied colour byte may not exceed its alpha. Sharpening and resampling can
            // overshoot at the edge of the rectangle, so each output pixel is checked.
            ASSERT_LE(std::max({b[0], b[1], b[2]}), b[3]) << x << "," << y;
        }
}

// Writes an ONNX model that doubles the size and inverts the colours.
void writeInvertingModel(const fs::path& path) {
    // Resize doubles both sides by repeating pixels and Sub computes 1 - x, so the output differs
    // from the filter chain in size and colour and a test can tell which one ran.
    const char* script = R"(
import sys, onnx
from onnx import helper, TensorProto
x = helper.make_tensor_value_info("input", TensorProto.FLOAT, [1, 3, None, None])
y = helper.make_tensor_value_info("output", TensorProto.FLOAT, [1, 3, None, None])
one = helper.make_tensor("one", TensorProto.FLOAT, [1], [1.0])
scales = helper.make_tensor("scales", TensorProto.FLOAT, [4], [1.0, 1.0, 2.0, 2.0])
roi = helper.make_tensor("roi", TensorProto.FLOAT, [0], [])
nodes = [helper.make_node("Resize", ["input", "roi", "scales"], ["big"], mode="nearest"),
         helper.make_node("Sub", ["one", "big"], ["output"])]
graph = helper.make_graph(nodes, "invert2x", [x], [y], [one, scales, roi])
model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 13)])
onnx.checker.check_model(model)
onnx.save(model, sys.argv[1])
)";
    QProcess python;
    python.start("/usr/bin/python3", {"-c", script, QString::fromStdString(path.string())});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
}

// The mutex guards `lines`, so the sink may be called from another thread while a test counts.
struct Warnings {
    std::mutex mutex;
    std::vector<std::string> lines;
};

// The models folder and the warning sink belong to the engine class, not to one engine object, so
// they outlive a test. SetUp() empties the folder and installs a sink for the test, and TearDown()
// takes the sink away.
class VeskSuperResolutionModels : public testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(VeskSuperResolutionEngine::modelsDirectory());
        fs::create_directories(VeskSuperResolutionEngine::modelsDirectory());
        VeskSuperResolutionEngine::setWarningSink([this](const std::string& line) {
            std::lock_guard lock(warnings_.mutex);
            warnings_.lines.push_back(line);
        });
    }
    // The sink captures `this`, so it has to go before the fixture is destroyed; a later warning
    // would otherwise reach a dead object.
    void TearDown() override { VeskSuperResolutionEngine::setWarningSink({}); }
    std::size_t warningCount() {
        std::lock_guard lock(warnings_.mutex);
        return warnings_.lines.size();
    }
    Warnings warnings_;
};

TEST_F(VeskSuperResolutionModels, RunsModelsFromTheFolderOrChosenByTheUser) {
    const VeskSuperResolutionEngine engine;
    QImage input(12, 10, QImage::Format_RGBA8888_Premultiplied);
    input.fill(QColor(200, 100, 0));
    auto withModel = [&](const std::string& path) {
        auto options = plain(S::x4);
        options.coreMLModelPath = path;
        return engine.process(input, options);
    };

    const fs::path inFolder = VeskSuperResolutionEngine::modelsDirectory() / "invert.onnx";
    writeInvertingModel(inFolder);
    // A model can be named by its full path or by its bare file name inside the models folder.
    for (const std::string& path : {inFolder.string(), std::string("invert.onnx")}) {
        const QImage out = withModel(path);
        ASSERT_EQ(out.size(), QSize(24, 20)) << path; // the model's own size, not the requested 4x
        // Inverting (200, 100, 0) gives (255 - 200, 255 - 100, 255 - 0).
        EXPECT_EQ(out.pixelColor(5, 5), QColor(55, 155, 255)) << path;
    }

    // Outside the folder only once the user chose it; until then, the chain.
    testsupport::TempDir elsewhere;
    const fs::path outside = elsewhere / "invert.onnx";
    fs::copy_file(inFolder, outside);
    EXPECT_EQ(withModel(outside.string()).size(), QSize(48, 40));
    // This path begins with the models folder but climbs out of it through "..", so matching the
    // start of the text would not be enough to count it as inside.
    EXPECT_EQ(withModel((VeskSuperResolutionEngine::modelsDirectory() / ".." / ".." / "invert.onnx").string()).size(),
              QSize(48, 40));
    // The two calls above leave one warning between them, and both return the 4x size of the
    // filter chain.
    EXPECT_EQ(warningCount(), 1u);
    // The permission is given through the class, so the engine made at the start of the test
    // honours it.
    VeskSuperResolutionEngine::allowUserChosenModel(outside);
    EXPECT_EQ(withModel(outside.string()).size(), QSize(24, 20));
}

TEST_F(VeskSuperResolutionModels, FallsBackToTheFiltersWhenAModelFails) {
    const VeskSuperResolutionEngine engine;
    const QImage input = noisy(16, 12);
    const QImage filtered = engine.process(input, plain(S::x2));
    const fs::path corrupt = VeskSuperResolutionEngine::modelsDirectory() / "broken.onnx";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the engine opens it.
    std::ofstream(corrupt) << "not a model at all";
    auto options = plain(S::x2);
    options.coreMLModelPath = corrupt.string();
    // The fallback must match a run without any model pixel for pixel, with no trace of the failed
    // attempt.
    EXPECT_EQ(engine.process(input, options), filtered);
    EXPECT_EQ(warningCount(), 1u);
    // A missing model is no failure worth a warning.
    options.coreMLModelPath = (VeskSuperResolutionEngine::modelsDirectory() / "absent.onnx").string();
    EXPECT_EQ(engine.process(input, options), filtered);
    options.coreMLModelPath = "";
    EXPECT_EQ(engine.process(input, options), filtered);
    // The count is still the one from the corrupt file: neither the absent model nor the empty
    // path has added to it.
    EXPECT_EQ(warningCount(), 1u);
}

TEST_F(VeskSuperResolutionModels, ListsOnnxFilesByNameWithoutRegardToCase) {
    const fs::path folder = VeskSuperResolutionEngine::modelsDirectory();
    // Three names qualify, since the extension matches in any case; the text file and the hidden
    // file are left out. Each file holds its own name, so its size is known to be non-zero.
    for (const char* name : {"gamma.onnx", "Beta.ONNX", "alpha.Onnx", "notes.txt", ".hidden.onnx"})
        std::ofstream(folder / name) << name;
    fs::create_directory(folder / "folder.json");
    const auto models = VeskSuperResolutionEngine().discoverLocalCoreMLModels();
    ASSERT_EQ(models.size(), 3u);
    // Names lose the extension but keep their case. Plain byte order would put "Beta" before
    // "alpha", so the order shows that case is ignored in sorting.
    const char* names[] = {"alpha", "Beta", "gamma"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(models[i].name, names[i]);
        EXPECT_EQ(models[i].kind, "ONNX");
        EXPECT_EQ(models[i].id, models[i].path);
        EXPECT_EQ(models[i].sizeBytes, static_cast<std::int64_t>(fs::file_size(models[i].path)));
    }
    fs::remove_all(folder);
    EXPECT_TRUE(VeskSuperResolutionEngine().discoverLocalCoreMLModels().empty());
    EXPECT_TRUE(fs::is_directory(folder)); // listing makes the folder
}

TEST(VeskUpscaleOptions, CodesAsKeyedJSON) {
    VeskUpscaleOptions options{S::x4, P::lowLightDenoise, 0.25, 0.5, 0.75, true, std::nullopt};
    platform::JSON json = options;
    // An unset model path writes no key at all, and the scale is written as the number 4 rather
    // than as a name.
    EXPECT_EQ(
        platform::json::write(json),
        R"({"autoEnhanceTone":true,"denoiseStrength":0.25,"detailRecovery":0.75,"preset":"lowLightDenoise","scale":4,"sharpenStrength":0.5})");
    EXPECT_EQ(json.get<VeskUpscaleOptions>(), options);
    options.coreMLModelPath = "/m/x.onnx";
    EXPECT_EQ(platform::JSON(options).get<VeskUpscaleOptions>(), options);

    const char* broken[] = {"scale", "preset", "autoEnhanceTone"};
    for (const char* key : broken) {
        platform::JSON missing = json;
        missing.erase(key);
        EXPECT_THROW(missing.get<VeskUpscaleOptions>(), platform::JSONError) << key;
    }
    platform::JSON badScale = json;
    // 3 is a valid number but no known scale, so it must be refused, not rounded to a neighbour.
    badScale["scale"] = 3;
    EXPECT_THROW(badScale.get<VeskUpscaleOptions>(), platform::JSONError);
    platform::JSON badPreset = json;
    badPreset["preset"] = "vivid";
    EXPECT_THROW(badPreset.get<VeskUpscaleOptions>(), platform::JSONError);
}

} // namespace
