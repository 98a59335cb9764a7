#pragma once
// One image attached to a feedback submission.

#include <string>

struct VeskFeedbackScreenshot {
    std::string id;       // UUID, upper case
    std::string filename; // sent with the attachment
    std::string mimeType; // sent as the attachment's content type
    std::string data;     // the image file's bytes

    // The byte count as short text ("1.5 KB").
    std::string formattedSize() const;
};
