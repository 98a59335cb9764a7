/*
 * Enlarges an image either with an ONNX model or with the built-in filter chain. A requested model
 * path is first resolved and checked against the models folder and the set of files the user
 * chose; if nothing usable remains, or running it throws, the options are translated into chain
 * settings and handed to the renderer. The chosen files and the warning sink are process-wide,
 * shared by all instances and guarded by one mutex, which must not be held while a warning is
 * sent.
 */
#include "VeskImageCore/Upscale/VeskSuperResolutionEngine.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>
#include <syslog.h>
#include <system_error>

#include <QString>
#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include "Platform/Text.hpp"
#include "Platform/XdgPaths.hpp"
#include "VeskImageCore/Upscale/VeskSuperResolutionRender.hpp"
#include "VeskImageCore/VeskImageCoreError.hpp"

namespace fs = std::filesystem;

namespace {

// A remaining factor at or below this ends the planning, so no pass is spent on an enlargement of
// one percent or less.
constexpr double kMinPassFactor = 1.01;
constexpr double kMaxPassFactor = 2.0;
constexpr double kLowLightDenoiseBoost = 0.35;
constexpr double kPortraitDenoiseBoost = 0.15;
constexpr double kProductDetailBoost = 0.2;
constexpr double kMinEffectiveStrength = 0.02;
constexpr double kNoiseLevelPerStrength = 0.055;
constexpr double kMaxDetailSharpness = 1.2;
constexpr const char* kModelExtension = ".onnx";

// Guards the two globals below. It is not recursive.
std::mutex g_mutex;
std::set<fs::path> g_userChosenModels;
std::function<void(const std::string&)> g_warningSink;

// The sink is copied under the lock and called after its release, so a sink may itself call
// setWarningSink without deadlock.
void warn(const std::string& message) {
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard lock(g_mutex);
        sink = g_warningSink;
    }
    if (sink)
        sink(message);
    else
        syslog(LOG_WARNING, "VeskImageCore: %s", message.c_str());
}

std::string lowerExtension(const fs::path& path) { return platform::text::toLower(path.extension().string()); }

// Compares path components, not characters, so a sibling folder "Models2" does not count as inside
// "Models". Both paths must already be normalised. A result of "." is the folder itself, which is
// refused too.
bool isInside(const fs::path& path, const fs::path& folder) {
    const auto rel = path.lexically_relative(folder);
    return !rel.empty() && *rel.begin() != ".." && *rel.begin() != ".";
}

// The model to load, or nothing: empty, missing, refused (logged) paths.
std::optional<fs::path> permittedModel(const std::optional<std::string>& option) {
    if (!option || option->empty()) return std::nullopt;
    const fs::path folder = VeskSuperResolutionEngine::modelsDirectory().lexically_normal();
    fs::path path(*option);
    // A bare name in a shared recipe means a file of the models folder.
    path = (path.is_absolute() ? path : folder / path).lexically_normal();
    std::error_code ec;
    // A missing file is skipped without a warning, unlike the refusals below.
    if (!fs::exists(path, ec)) return std::nullopt;
    bool chosen = false;
    {
        // The lock covers only the lookup, because warn takes the same mutex.
        std::lock_guard lock(g_mutex);
        chosen = g_userChosenModels.count(path) > 0;
    }
    if (!chosen && !isInside(path, folder)) {
        warn("Upscale model outside the models folder is not loaded: " + path.string());
        return std::nullopt;
    }
    if (lowerExtension(path) != kModelExtension || !fs::is_regular_file(path, ec)) {
        warn("Upscale model is not an ONNX file: " + path.string());
        return std::nullopt;
    }
    return path;
}

// The model alone decides the output size; scale, preset and strengths are not consulted here. It
// sees straight, not premultiplied, colour and no alpha, which is enlarged separately and joined
// again at the end. The network is loaded anew on each call, so concurrent calls share none.
QImage runModel(const QImage& input, const fs::path& modelPath) {
    cv::dnn::Net net = cv::dnn::readNetFromONNX(modelPath.string());
    if (net.empty()) throw VeskImageCoreError::coreMLModelUnavailable("The model could not be read.");
    const QImage straight = input.convertToFormat(QImage::Format_RGBA8888);
    // Wraps the pixels of straight without copying, so straight has to outlive this matrix. The
    // const_cast is only for the constructor; the matrix is read, not written.
    const cv::Mat rgba(straight.height(), straight.width(), CV_8UC4, const_cast<uchar*>(straight.constBits()),
                       static_cast<size_t>(straight.bytesPerLine()));
    cv::Mat rgb;
    cv::cvtColor(rgba, rgb, cv::COLOR_RGBA2RGB);
    // Builds a 1x3xHxW float blob with values from 0 to 1. The empty size keeps the image's own
    // dimensions, and the channels are not swapped because they are already in RGB order.
    net.setInput(cv::dnn::blobFromImage(rgb, 1.0 / 255.0, cv::Size(), cv::Scalar(), false, false, CV_32F));
    const cv::Mat out = net.forward();
    // The plane access below relies on exactly this layout: one image, three channels, then height
    // and width.
    if (out.dims != 4 || out.size[0] != 1 || out.size[1] != 3 || out.size[2] < 1 || out.size[3] < 1)
        throw VeskImageCoreError::coreMLModelUnavailable("Model did not output a three-channel image.");
    const int height = out.size[2], width = out.size[3];
    std::vector<cv::Mat> planes;
    for (int c = 0; c < 3; ++c) {
        cv::Mat plane(height, width, CV_32F, const_cast<float*>(out.ptr<float>(0, c)));
        cv::Mat bytes;
        // The conversion rounds and saturates, so an output of 1.02 becomes 255 and a negative one
        // 0.
        plane.convertTo(bytes, CV_8U, 255.0);
        planes.push_back(bytes);
    }
    cv::Mat alpha;
    cv::extractChannel(rgba, alpha, 3);
    // All planes must have the same size for the merge.
    if (alpha.size() != cv::Size(width, height))
        cv::resize(alpha, alpha, cv::Size(width, height), 0, 0, cv::INTER_LANCZOS4);
    planes.push_back(alpha);
    QImage result(width, height, QImage::Format_RGBA8888);
    if (result.isNull()) throw VeskImageCoreError::coreMLModelUnavailable("The model's output could not be allocated.");
    // Wraps the result's own memory. Size and type already match what merge produces, so it writes
    // straight into the image and does not allocate a new buffer.
    cv::Mat target(height, width, CV_8UC4, result.bits(), static_cast<size_t>(result.bytesPerLine()));
    cv::merge(planes, target);
    return result.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

} // namespace

// Splits the enlargement into steps of at most 2, after limiting it so that the longer side stays
// within kMaxOutputSidePx. With a factor of 4, 4000x3000 is capped at 12288 / 4000 = 3.072, giving
// passes of 2 and 1.536 and a final 12288x9216.
VeskUpscalePlan VeskSuperResolutionEngine::planUpscale(int width, int height, VeskUpscaleScale scale) {
    VeskUpscalePlan plan{{}, std::max(1, width), std::max(1, height)};
    double factor = veskimage::upscale::factorOf(scale);
    const int longest = std::max(width, height);
    if (longest >= 1) {
        const double cap = static_cast<double>(kMaxOutputSidePx) / longest;
        // An image already over the limit is not shrunk; it gets factor 1 and therefore no passes.
        factor = cap >= 1.0 ? std::min(factor, cap) : 1.0;
    }
    double total = 1.0;
    while (factor > kMinPassFactor) {
        const double step = std::min(factor, kMaxPassFactor);
        plan.passes.push_back(step);
        total *= step;
        factor /= step;
    }
    // Uses the product of the passes actually planned, not the requested factor, so a dropped
    // remainder does not change the size.
    plan.width = std::max(1, static_cast<int>(std::lround(width * total)));
    plan.height = std::max(1, static_cast<int>(std::lround(height * total)));
    return plan;
}

QImage VeskSuperResolutionEngine::process(const QImage& image, const VeskUpscaleOptions& options) const {
    if (const auto model = permittedModel(options.coreMLModelPath)) {
        // Whatever std::exception the model run raises, OpenCV's included, leads to the filter
        // chain below.
        try {
            return runModel(image, *model);
        } catch (const std::exception& error) {
            warn("Upscale model failed, using the built-in filters instead: " + model->filename().string() + ": " +
                 error.what());
        }
    }

    veskimage::upscale::ChainSettings chain;
    double denoise = options.denoiseStrength;
    if (options.preset == VeskUpscalePreset::lowLightDenoise) denoise += kLowLightDenoiseBoost;
    if (options.preset == VeskUpscalePreset::portraitSkin) denoise += kPortraitDenoiseBoost;
    if (denoise >= 0.0) { // also false for NaN
        // The preset boost is added before the cap, so the noise level cannot exceed 0.055. For
        // example, strength 0.5 with lowLightDenoise gives 0.85 and a level of about 0.047.
        denoise = std::min(denoise, 1.0);
        if (denoise > kMinEffectiveStrength) {
            chain.noiseLevel = static_cast<float>(denoise * kNoiseLevelPerStrength);
            chain.noiseSharpness = static_cast<float>(options.sharpenStrength * 0.45 + 0.35);
        }
    }
    chain.plan = planUpscale(image.width(), image.height(), options.scale);
    chain.unsharpRadius = options.preset == VeskUpscalePreset::illustrationAnime ? 1.2 : 1.8;
    // The constant part means that some unsharp masking remains at strength 0; strength 1 gives
    // 0.83.
    chain.unsharpIntensity = options.sharpenStrength * 0.55 + 0.28;
    double detail = options.detailRecovery;
    if (options.preset == VeskUpscalePreset::productCrisp) detail += kProductDetailBoost;
    if (detail > kMinEffectiveStrength) {
        // The cap takes effect once detail passes about 1.41.
        chain.detailSharpness = std::min(detail * 0.85, kMaxDetailSharpness);
        chain.detailRadius = options.preset == VeskUpscalePreset::portraitSkin ? 1.0 : 1.6;
    }
    chain.autoTone = options.autoEnhanceTone;
    return veskimage::upscale::renderChain(image, chain);
}

fs::path VeskSuperResolutionEngine::modelsDirectory() {
    return platform::XdgPaths::applicationSupport() / "VeskImageCore" / "Models";
}

std::vector<LocalCoreMLModelInfo> VeskSuperResolutionEngine::discoverLocalCoreMLModels() const {
    const fs::path folder = modelsDirectory();
    std::error_code ec;
    // An error here is not examined, since opening the directory next reports whether the folder
    // can be read.
    fs::create_directories(folder, ec);
    std::vector<LocalCoreMLModelInfo> models;
    fs::directory_iterator it(folder, ec);
    if (ec) return {};
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) return {};
        const fs::path& path = it->path();
        const std::string fileName = path.filename().string();
        if (fileName.empty() || fileName.front() == '.') continue;
        if (lowerExtension(path) != kModelExtension) continue;
        std::error_code sizeError;
        // A directory with a matching name is still listed, with size 0, as is a file whose size
        // can't be read.
        const auto size = it->is_regular_file(sizeError) ? it->file_size(sizeError) : 0;
        const std::string kind = platform::text::toUpper(path.extension().string().substr(1));
        models.push_back({path.string(), path.stem().string(), path.string(),
                          sizeError ? 0 : static_cast<std::int64_t>(size), kind});
    }
    // Names that differ only in case keep the order in which the directory returned them.
    std::stable_sort(models.begin(), models.end(), [](const auto& a, const auto& b) {
        return QString::fromStdString(a.name).compare(QString::fromStdString(b.name), Qt::CaseInsensitive) < 0;
    });
    return models;
}

void VeskSuperResolutionEngine::allowUserChosenModel(const fs::path& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    std::lock_guard lock(g_mutex);
    // Stored absolute and normalised because permittedModel looks paths up in that form. Entries
    // stay for the life of the process.
    g_userChosenModels.insert((ec ? path : absolute).lexically_normal());
}

void VeskSuperResolutionEngine::setWarningSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(g_mutex);
    // An empty function brings syslog back. A warning already under way may still reach the
    // previous sink through its copy.
    g_warningSink = std::move(sink);
}
