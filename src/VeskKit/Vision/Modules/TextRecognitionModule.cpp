// The text recognition module: the Tesseract backend behind one entry
// (TextRecognitionModule.hpp).

#include "VeskKit/Vision/Modules/TextRecognitionModule.hpp"

#include "VeskKit/Vision/VeskTesseractBackend.hpp"

extern "C" __attribute__((visibility("default"))) const vesk::vision::TextRecognitionModuleAPI*
glimra_text_recognition_api() {
    static const vesk::vision::TextRecognitionModuleAPI api{vesk::vision::kTextRecognitionModuleVersion,
                                                            &VeskTesseractBackend::shared()};
    return &api;
}
