#pragma once
// Enlarges and cleans up images: through a user's ONNX model when the options
// name a permitted one, otherwise (and whenever the model fails) through a
// fixed filter chain of noise reduction, Lanczos passes of at most 2x with an
// unsharp mask after each, luminance sharpening and optional automatic tone.
// Stateless after construction: one instance serves any number of threads.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QImage>

#include "VeskImageCore/Upscale/VeskUpscaleOptions.hpp"

// One model found in the models folder.
struct LocalCoreMLModelInfo {
    std::string id;   // the full path
    std::string name; // file name without its extension
    std::string path; // the full path
    std::int64_t sizeBytes = 0;
    std::string kind; // the extension in capitals: "ONNX"

    friend bool operator==(const LocalCoreMLModelInfo&, const LocalCoreMLModelInfo&) = default;
};

// The passes the chain will run and the size it ends at.
struct VeskUpscalePlan {
    std::vector<double> passes; // each at most 2
    int width = 0;
    int height = 0;
};

class VeskSuperResolutionEngine {
public:
    static constexpr int kMaxOutputSidePx = 12288;

    VeskSuperResolutionEngine() = default;

    // Throws VeskImageCoreError (encodingFailed) only when the result can't
    // be allocated; a failing model is logged and the chain runs instead.
    QImage process(const QImage& image, const VeskUpscaleOptions& options) const;

    // $XDG_DATA_HOME/VeskImageCore/Models; reading it creates nothing.
    static std::filesystem::path modelsDirectory();
    // The ".onnx" entries of the models folder (any capitalisation, hidden
    // files skipped), sorted by name without regard to case. Never fails.
    std::vector<LocalCoreMLModelInfo> discoverLocalCoreMLModels() const;

    // A model file the user picked themselves (an open dialog); models are
    // otherwise loaded only from the models folder. Any thread.
    static void allowUserChosenModel(const std::filesystem::path& path);

    static VeskUpscalePlan planUpscale(int width, int height, VeskUpscaleScale scale);

    // Where dropped model failures and refused paths are reported; syslog
    // until the owner installs its own. Any thread.
    static void setWarningSink(std::function<void(const std::string&)> sink);
};
