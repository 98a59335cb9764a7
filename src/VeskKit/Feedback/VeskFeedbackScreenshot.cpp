/*
 * Turns the length of the stored image bytes into readable text.
 */
#include "VeskKit/Feedback/VeskFeedbackScreenshot.hpp"

#include "VeskKit/Foundation/VeskByteFormatter.hpp"

std::string VeskFeedbackScreenshot::formattedSize() const {
    return VeskByteFormatter::format(static_cast<std::int64_t>(data.size()));
}
