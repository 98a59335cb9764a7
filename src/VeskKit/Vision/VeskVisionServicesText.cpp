// VeskVisionServices' text recognition, apart from its OpenCV services, so
// that a program can load either engine without the other.

#include "VeskKit/Vision/VeskTesseractBackend.hpp"
#include "VeskKit/Vision/VeskVisionServices.hpp"

// Runs recognition in up to three passes on one backend, the shared one unless the caller supplies
// another. The requested level goes first, then the same level with the last argument true, then
// the fast level with it true. Exceptions from the first two passes are swallowed, while one from
// the third reaches the caller.
VeskOCRResult VeskVisionServices::recognizeText(const QImage& image, const std::vector<std::string>& languages,
                                                bool accurate) {
    return recognizeText(image, languages, accurate, VeskTesseractBackend::shared());
}

VeskOCRResult VeskVisionServices::recognizeText(const QImage& image, const std::vector<std::string>& languages,
                                                bool accurate, VeskTextRecognitionBackend& backend) {
    const VeskRecognitionLevel level = accurate ? VeskRecognitionLevel::accurate : VeskRecognitionLevel::fast;
    try {
        return backend.performRecognition(image, languages, level, false);
    } catch (...) {
    }
    try {
        return backend.performRecognition(image, languages, level, true);
    } catch (...) {
    }
    return backend.performRecognition(image, languages, VeskRecognitionLevel::fast, true);
}
