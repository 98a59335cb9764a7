/*
 * Builds the errors of the image engines. Each factory fixes the case and hands its text, if it
 * takes one, to the private constructor, which composes the description once and stores it, so
 * what() only returns a finished string.
 */
#include "VeskImageCore/VeskImageCoreError.hpp"

#include <utility>

namespace {

std::string describe(VeskImageCoreError::Case kind, const std::string& payload) {
    using Case = VeskImageCoreError::Case;
    switch (kind) {
    case Case::unreadableImage: return "Could not decode image: " + payload;
    case Case::encodingFailed: return "Failed to encode image: " + payload;
    case Case::coreMLModelUnavailable: return "On-device model unavailable: " + payload;
    case Case::noForegroundSubject:
        return "No salient foreground subject detected \u2014 try Magic Color-Key mode for solid "
               "backgrounds.";
    case Case::maskGenerationFailed: return "Failed to generate alpha subject mask.";
    }
    // Reached only by a value outside the enumeration, since each case above returns.
    return {};
}

} // namespace

// Members are initialised in the order the class declares them, so description_ must stay declared
// last: describe reads the filled kind_ and payload_, not the parameter that was moved from.
VeskImageCoreError::VeskImageCoreError(Case kind, std::string payload)
    : kind_(kind), payload_(std::move(payload)), description_(describe(kind_, payload_)) {}

VeskImageCoreError VeskImageCoreError::unreadableImage(std::string fileName) {
    return {Case::unreadableImage, std::move(fileName)};
}
VeskImageCoreError VeskImageCoreError::encodingFailed(std::string detail) {
    return {Case::encodingFailed, std::move(detail)};
}
VeskImageCoreError VeskImageCoreError::coreMLModelUnavailable(std::string detail) {
    return {Case::coreMLModelUnavailable, std::move(detail)};
}
VeskImageCoreError VeskImageCoreError::noForegroundSubject() { return {Case::noForegroundSubject, {}}; }
VeskImageCoreError VeskImageCoreError::maskGenerationFailed() { return {Case::maskGenerationFailed, {}}; }
