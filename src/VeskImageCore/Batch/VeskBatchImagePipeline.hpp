#pragma once
// Runs one recipe over image files, several at a time, writing one output per
// input; the same stage chain is offered for one image in memory. Holds its
// engines only, so one pipeline serves any number of threads.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "VeskImageCore/Backdrop/VeskStudioBackdropEngine.hpp"
#include "VeskImageCore/Batch/VeskBatchImageRecipe.hpp"
#include "VeskImageCore/Codec/VeskImageCodecEngine.hpp"
#include "VeskImageCore/Color/VeskColorAndToneEngine.hpp"
#include "VeskImageCore/Retouch/VeskBrushStrokePoint.hpp"
#include "VeskImageCore/Segmentation/VeskSubjectSegmentationEngine.hpp"
#include "VeskImageCore/Upscale/VeskSuperResolutionEngine.hpp"

struct VeskBatchItemResult {
    std::string id; // upper-case UUID, fresh per result
    std::filesystem::path sourceURL;
    std::optional<std::filesystem::path> outputURL; // absent when the item failed
    std::string inputDimensions;                    // "1920×1080", "—" when the item failed
    std::string outputDimensions;
    std::int64_t elapsedMs = 0; // monotonic, truncated
    std::optional<std::string> errorMessage;

    bool succeeded() const { return !errorMessage && outputURL; }
    friend bool operator==(const VeskBatchItemResult&, const VeskBatchItemResult&) = default;
};

class VeskBatchImagePipeline final {
public:
    // Called on the thread that runs the batch, once per file, never concurrently.
    using Progress = std::function<void(int completed, int total, const VeskBatchItemResult& item)>;

    // `memoryBudgetBytes` 0 means half the memory available when a batch starts.
    explicit VeskBatchImagePipeline(std::uint64_t memoryBudgetBytes = 0);

    // Erase (when strokes are given), upscale, tone, background removal,
    // backdrop, in that order, each when asked. Throws the first failing
    // stage's error. Encodes and writes nothing.
    QImage processSingleImage(const QImage& image, const VeskBatchImageRecipe& recipe,
                              const std::vector<VeskBrushStrokePoint>& eraseStrokes = {}) const;

    // Blocks until every file is done; never throws. Results in completion order.
    std::vector<VeskBatchItemResult> processBatch(const std::vector<std::filesystem::path>& urls,
                                                  const std::filesystem::path& outputDirectory,
                                                  const VeskBatchImageRecipe& recipe, int maxConcurrent,
                                                  const Progress& onProgress = {}) const;

    // Estimated peak bytes of one file under the recipe (from its header size).
    static std::uint64_t estimateBytes(const std::filesystem::path& url, const VeskBatchImageRecipe& recipe);

private:
    VeskBatchItemResult runOneFile(const std::filesystem::path& sourceURL, const std::filesystem::path& outputURL,
                                   const VeskBatchImageRecipe& recipe) const;

    std::uint64_t memoryBudgetBytes_;
    VeskImageCodecEngine codec_;
    VeskSubjectSegmentationEngine segmentation_;
    VeskSuperResolutionEngine superRes_;
    VeskStudioBackdropEngine backdropEngine_;
    VeskColorAndToneEngine colorEngine_;
};
