/*
 * Turns a list of image files into output files and one result per input. A batch first checks the
 * suffix, then creates the folder, fixes all output names, and only then lets the scheduler start
 * work under a concurrency cap and a memory budget. Each file is decoded, sent through the stage
 * chain and encoded, and an exception on the way becomes a failed result for that file alone.
 * Workers fill separate slots, and a finished slot is moved into the result list and passed to the
 * progress callback.
 */
#include "VeskImageCore/Batch/VeskBatchImagePipeline.hpp"

#include <chrono>
#include <exception>

#include <QImageReader>
#include <QString>
#include <QUuid>

#include "Platform/AtomicFile.hpp"
#include "Platform/OutputFolder.hpp"
#include "VeskImageCore/Batch/VeskBatchOutputNames.hpp"
#include "VeskImageCore/Batch/VeskBatchScheduler.hpp"
#include "VeskImageCore/Retouch/VeskInpaintingRetouchEngine.hpp"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFailedDimensions = "—";
constexpr int kEraseIterations = 36;
constexpr std::uint64_t kBytesPerPixel = 4;
constexpr std::uint64_t kWorkingCopies = 4; // the result plus the chain's temporaries
constexpr int kUnknownSidePx = 4096;        // assumed when the header can't be read
// Lists the same things that isSafeSuffix rejects, so the two have to change together.
constexpr const char* kUnsafeSuffixMessage =
    "The file name suffix must not contain \"/\", \"\\\", \"..\" or a NUL character.";

std::string dimensions(const QImage& image) {
    return std::to_string(image.width()) + "×" + std::to_string(image.height());
}

std::string freshID() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString(); }

// Whole milliseconds only: 1.9 ms gives 1, and anything under one gives 0.
std::int64_t millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// Leaves the output path empty and sets an error, so succeeded() is false. Both dimensions become
// dashes even if the input had already been decoded.
VeskBatchItemResult failed(const fs::path& source, std::int64_t elapsedMs, std::string message) {
    return {freshID(), source, std::nullopt, kFailedDimensions, kFailedDimensions, elapsedMs, std::move(message)};
}

} // namespace

VeskBatchImagePipeline::VeskBatchImagePipeline(std::uint64_t memoryBudgetBytes)
    : memoryBudgetBytes_(memoryBudgetBytes) {}

// Each stage takes the previous stage's image, so the order shapes the result: tone works on
// upscaled pixels, and the backdrop receives the cutout when there is one. With no strokes and no
// stage enabled, the input comes back unchanged.
QImage VeskBatchImagePipeline::processSingleImage(const QImage& image, const VeskBatchImageRecipe& recipe,
                                                  const std::vector<VeskBrushStrokePoint>& eraseStrokes) const {
    // QImage shares its pixels until one copy is modified, so this costs no pixel copy.
    QImage current = image;
    // A fresh inpainting engine per call: it holds nothing, and the batch never erases.
    if (!eraseStrokes.empty())
        current = VeskInpaintingRetouchEngine().eraseMaskedRegions(current, eraseStrokes, kEraseIterations);
    if (recipe.enableUpscale) current = superRes_.process(current, recipe.upscale);
    if (!recipe.tone.isNeutral()) current = colorEngine_.apply(recipe.tone, current);
    if (recipe.removeBackground) current = segmentation_.extractForegroundCutout(current, recipe.segmentation);
    // The last argument asks for trimming to the subject's bounds, which is wanted only when the
    // background was removed just before.
    if (recipe.applyStudioBackdrop)
        current = backdropEngine_.composite(current, recipe.backdrop, recipe.removeBackground);
    return current;
}

// Counts the input once and the output size four times, at 4 bytes a pixel. A 1920×1080 file
// without upscaling has 2,073,600 pixels, so 4 × (1 + 4) × 2,073,600 gives 41,472,000 bytes.
std::uint64_t VeskBatchImagePipeline::estimateBytes(const fs::path& url, const VeskBatchImageRecipe& recipe) {
    // Asks the reader for the size without decoding the pixels, so estimating stays cheap for
    // large files.
    QSize size = QImageReader(QString::fromStdString(url.string())).size();
    // An unreadable size counts as 4096×4096, which gives 335,544,320 bytes without upscaling, so
    // such a file still weighs on the budget.
    if (!size.isValid() || size.isEmpty()) size = QSize(kUnknownSidePx, kUnknownSidePx);
    // The cast comes before the multiplication because 50000×50000 would already overflow an int.
    std::uint64_t outPixels = static_cast<std::uint64_t>(size.width()) * size.height();
    if (recipe.enableUpscale) {
        // Uses the engine's own plan for the output size rather than multiplying by the scale
        // here, so the estimate follows whatever size the engine plans.
        const auto plan = VeskSuperResolutionEngine::planUpscale(size.width(), size.height(), recipe.upscale.scale);
        outPixels = static_cast<std::uint64_t>(plan.width) * plan.height;
    }
    const std::uint64_t inPixels = static_cast<std::uint64_t>(size.width()) * size.height();
    return kBytesPerPixel * (inPixels + kWorkingCopies * outPixels);
}

VeskBatchItemResult VeskBatchImagePipeline::runOneFile(const fs::path& sourceURL, const fs::path& outputURL,
                                                       const VeskBatchImageRecipe& recipe) const {
    const auto start = std::chrono::steady_clock::now();
    try {
        const QImage input = codec_.loadCGImage(sourceURL);
        const std::string inputDimensions = dimensions(input);
        const QImage output = processSingleImage(input, recipe);
        const std::string outputDimensions = dimensions(output);
        codec_.write(output, outputURL, recipe.encode);
        // The values follow the field order of the result struct. The elapsed time is read after
        // the write, so it covers decoding, the stages and encoding.
        return {freshID(),   sourceURL, outputURL, inputDimensions, outputDimensions, millisecondsSince(start),
                std::nullopt};
    } catch (const std::exception& error) {
        return failed(sourceURL, millisecondsSince(start), error.what());
    } catch (...) {
        // Catches what does not derive from std::exception, so that it too ends as this file's
        // result and does not reach the scheduler.
        return failed(sourceURL, millisecondsSince(start), "Unknown error.");
    }
}

std::vector<VeskBatchItemResult> VeskBatchImagePipeline::processBatch(const std::vector<fs::path>& urls,
                                                                      const fs::path& outputDirectory,
                                                                      const VeskBatchImageRecipe& recipe,
                                                                      int maxConcurrent,
                                                                      const Progress& onProgress) const {
    std::vector<VeskBatchItemResult> results;
    if (urls.empty()) return results;
    results.reserve(urls.size());
    const int total = static_cast<int>(urls.size());
    // The item is stored before the callback runs, so the completed count includes it: three files
    // report 1, 2 and 3 of 3.
    auto report = [&](VeskBatchItemResult item) {
        results.push_back(std::move(item));
        if (onProgress) onProgress(static_cast<int>(results.size()), total, results.back());
    };

    // An unsafe suffix fails the whole batch before any folder or file is touched, yet each input
    // still gets its own result and progress call.
    if (!VeskBatchOutputNames::isSafeSuffix(recipe.filenameSuffix)) {
        for (const auto& url : urls) report(failed(url, 0, kUnsafeSuffixMessage));
        return results;
    }
    // Made through the shared-folder link check, as every write is.
    try {
        const platform::OutputFolder made(outputDirectory);
    } catch (const platform::FileError&) {
        // Each write tries again and reports its own error.
    }

    // All names are settled here on one thread before any work starts, so files processed at the
    // same time cannot pick the same name.
    const auto outputs = VeskBatchOutputNames::plan(urls, outputDirectory, recipe.filenameSuffix,
                                                    veskimage::fileExtension(recipe.encode.format));
    // Sized in full up front: each job writes only its own element and the vector never
    // reallocates, so the slots need no lock.
    std::vector<VeskBatchItemResult> byIndex(urls.size());
    // A budget of 0 is resolved here and not in the constructor, so each batch asks for the
    // default afresh.
    const VeskBatchLimits limits{VeskBatchScheduler::capFor(maxConcurrent),
                                 memoryBudgetBytes_ ? memoryBudgetBytes_ : VeskBatchScheduler::defaultMemoryBudget()};
    // The callbacks capture locals by reference, so they may only run until this call returns. The
    // last one empties the slot by moving it out, which is why results, not byIndex, is returned.
    VeskBatchScheduler::run(
        urls.size(), limits, [&](std::size_t i) { return estimateBytes(urls[i], recipe); },
        [&](std::size_t i) { byIndex[i] = runOneFile(urls[i], outputs[i], recipe); },
        [&](std::size_t i) { report(std::move(byIndex[i])); });
    return results;
}
