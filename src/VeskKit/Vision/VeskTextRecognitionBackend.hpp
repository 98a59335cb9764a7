#pragma once
// The engine under VeskVisionServices::recognizeText. The real one is
// VeskTesseractBackend; tests hand in their own to drive the retry chain.

#include <string>
#include <vector>

#include <QImage>

#include "VeskKit/Vision/VeskOCRResult.hpp"

enum class VeskRecognitionLevel { fast, accurate };

class VeskTextRecognitionBackend {
public:
    virtual ~VeskTextRecognitionBackend() = default;
    // One attempt. Throws on failure; a page without text is an empty result.
    // `cpuOnly` asks for the processor alone where the engine could use other devices.
    virtual VeskOCRResult performRecognition(const QImage& image, const std::vector<std::string>& languages,
                                             VeskRecognitionLevel level, bool cpuOnly) = 0;
};
