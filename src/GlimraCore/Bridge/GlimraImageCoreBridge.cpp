// The codec alone: the other engines (OpenCV) live in
// GlimraImageCoreEngines.cpp, so a program that only reads and writes images
// links none of them.

#include "GlimraCore/Bridge/GlimraImageCoreBridge.hpp"

// Function-local statics: created once on first use, safely under concurrent first calls.
const VeskImageCodecEngine& GlimraImageCoreBridge::codec() {
    static const VeskImageCodecEngine engine;
    return engine;
}
