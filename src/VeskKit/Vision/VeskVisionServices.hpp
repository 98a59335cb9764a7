#pragma once
// The one gateway to text recognition, feature prints and image registration.
// Stateless apart from each thread's own recognition engines; every call is
// synchronous on the calling thread and any thread may call at once.

#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "VeskKit/Vision/VeskFeaturePrint.hpp"
#include "VeskKit/Vision/VeskOCRResult.hpp"
#include "VeskKit/Vision/VeskTextRecognitionBackend.hpp"

// A translation in pixels; y grows upward, as in the text boxes.
struct VeskVector {
    double dx = 0.0;
    double dy = 0.0;
    friend bool operator==(const VeskVector&, const VeskVector&) = default;
};

class VeskVisionServices {
public:
    VeskVisionServices() = delete;

    // Up to three attempts: the requested level, the same on the processor
    // alone, then the fast level on the processor alone. Only the last
    // attempt's error is thrown. Languages are tags ("tr-TR", "en-US"); those
    // without installed data are skipped and logged.
    static VeskOCRResult recognizeText(const QImage& image, const std::vector<std::string>& languages, bool accurate);
    static VeskOCRResult recognizeText(const QImage& image, const std::vector<std::string>& languages, bool accurate,
                                       VeskTextRecognitionBackend& backend);

    // Throws VeskVisionError (code 1) when no print can be made.
    static VeskFeaturePrint featurePrint(const QImage& image);

    // The translation that lays `to` over `from` (translate `to` by it and
    // the shared content coincides). Nothing when the images don't share
    // enough content to tell, never a made-up (0, 0). Images of different
    // sizes are compared from their top-left corners. Throws VeskVisionError
    // (invalidImage) for an empty image.
    static std::optional<VeskVector> translationalOffset(const QImage& from, const QImage& to);
};
