#pragma once
// The entry of the text recognition module (glimra-text-recognition.so in
// platform::SharedModule::directory()): the Tesseract backend, with
// Leptonica and OpenMP behind it. The desktop application links
// TextRecognitionModuleClient.cpp in place of VeskTesseractBackend.cpp, so
// those libraries load with the first recognition. The backend crosses as
// the C++ interface it is (one compiler, shared Qt and C++ runtime);
// VeskVisionError crosses as it is.

#include "VeskKit/Vision/VeskTextRecognitionBackend.hpp"

namespace vesk::vision {

inline constexpr const char* kTextRecognitionModuleFile = "glimra-text-recognition.so";
inline constexpr const char* kTextRecognitionModuleEntryName = "glimra_text_recognition_api";
// Raised whenever the entry changes, so a stale module is refused.
inline constexpr int kTextRecognitionModuleVersion = 1;

struct TextRecognitionModuleAPI {
    int version = kTextRecognitionModuleVersion;
    VeskTextRecognitionBackend* backend = nullptr; // the module's process-wide backend
};

} // namespace vesk::vision

extern "C" {
using GlimraTextRecognitionAPIEntry = const vesk::vision::TextRecognitionModuleAPI* (*)();
}
