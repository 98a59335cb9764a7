#pragma once
// The error of the vision services: a domain, a code and an English description.

#include <stdexcept>
#include <string>

class VeskVisionError : public std::runtime_error {
public:
    enum Code : int {
        featurePrintUnavailable = 1, // "Could not compute image feature print."
        recognizerUnavailable = 2,   // no engine could be started for the languages
        recognitionFailed = 3,       // the engine ran and failed
        invalidImage = 4,            // an image a service can't work on
    };

    VeskVisionError(Code code, const std::string& description) : std::runtime_error(description), code_(code) {}

    static constexpr const char* domain() { return "VeskVisionServices"; }
    Code code() const { return code_; }

private:
    Code code_;
};
