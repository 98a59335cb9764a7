#pragma once
// Text recognition on Tesseract 5. The process keeps one engine per language
// set, started on first use and reused (starting one costs about a second);
// callers of the same set take turns with it. Any thread.

#include "VeskKit/Vision/VeskTextRecognitionBackend.hpp"

class VeskTesseractBackend final : public VeskTextRecognitionBackend {
public:
    // The accurate level prepares capitals of about 30 px; the fast level
    // settles for about 20 px and less enlargement. Tesseract runs on the
    // processor only, so `cpuOnly` changes nothing.
    VeskOCRResult performRecognition(const QImage& image, const std::vector<std::string>& languages,
                                     VeskRecognitionLevel level, bool cpuOnly) override;

    // The process-wide instance; it holds no state of its own.
    static VeskTesseractBackend& shared();
};
