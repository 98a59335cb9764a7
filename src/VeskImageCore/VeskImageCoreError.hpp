#pragma once
// The one error type of the image engines. Descriptions are English only.

#include <exception>
#include <string>

class VeskImageCoreError : public std::exception {
public:
    enum class Case {
        unreadableImage,
        encodingFailed,
        coreMLModelUnavailable,
        noForegroundSubject,
        maskGenerationFailed,
    };

    static VeskImageCoreError unreadableImage(std::string fileName);
    static VeskImageCoreError encodingFailed(std::string detail);
    static VeskImageCoreError coreMLModelUnavailable(std::string detail);
    static VeskImageCoreError noForegroundSubject();
    static VeskImageCoreError maskGenerationFailed();

    Case kind() const { return kind_; }
    // The file name or detail text; empty for the cases without one.
    const std::string& payload() const { return payload_; }
    const std::string& errorDescription() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    VeskImageCoreError(Case kind, std::string payload);

    Case kind_;
    std::string payload_;
    std::string description_;
};
