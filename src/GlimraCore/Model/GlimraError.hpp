#pragma once
// The error thrown by the capture engine, the renderer and the exporters. It
// carries its case and, for the first six cases, a detail text; the description
// is built when it is read, in the language asked for then.

#include <stdexcept>
#include <string>

#include "Platform/EnumTable.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class GlimraError : public std::runtime_error {
public:
    enum class Kind {
        // With a detail text.
        captureFailed,
        videoReadFailed,
        videoWriteFailed,
        gifExportFailed,
        exportFailed,
        clipboardFailed,
        // Without one.
        screenRecordingPermissionDenied,
        cameraPermissionDenied,
        noDisplayAvailable,
        noWindowAvailable,
        recordingAlreadyActive,
        recordingNotActive,
        invalidImage,
        stitchRequiresMultipleFrames,
    };

    static GlimraError captureFailed(std::string detail) { return {Kind::captureFailed, std::move(detail)}; }
    static GlimraError videoReadFailed(std::string detail) { return {Kind::videoReadFailed, std::move(detail)}; }
    static GlimraError videoWriteFailed(std::string detail) { return {Kind::videoWriteFailed, std::move(detail)}; }
    static GlimraError gifExportFailed(std::string detail) { return {Kind::gifExportFailed, std::move(detail)}; }
    static GlimraError exportFailed(std::string detail) { return {Kind::exportFailed, std::move(detail)}; }
    static GlimraError clipboardFailed(std::string detail) { return {Kind::clipboardFailed, std::move(detail)}; }
    static GlimraError screenRecordingPermissionDenied() { return {Kind::screenRecordingPermissionDenied, {}}; }
    static GlimraError cameraPermissionDenied() { return {Kind::cameraPermissionDenied, {}}; }
    static GlimraError noDisplayAvailable() { return {Kind::noDisplayAvailable, {}}; }
    static GlimraError noWindowAvailable() { return {Kind::noWindowAvailable, {}}; }
    static GlimraError recordingAlreadyActive() { return {Kind::recordingAlreadyActive, {}}; }
    static GlimraError recordingNotActive() { return {Kind::recordingNotActive, {}}; }
    static GlimraError invalidImage() { return {Kind::invalidImage, {}}; }
    static GlimraError stitchRequiresMultipleFrames() { return {Kind::stitchRequiresMultipleFrames, {}}; }

    static bool hasDetail(Kind kind) { return kind <= Kind::clipboardFailed; }

    Kind kind() const { return kind_; }
    // Empty for the cases without a detail.
    const std::string& detail() const { return detail_; }

    // The text shown to the user, through veskText in the given language.
    std::string description(VeskLanguage language) const;
    // The same in the UI language in force now.
    std::string description() const;

    bool operator==(const GlimraError& other) const { return kind_ == other.kind_ && detail_ == other.detail_; }

private:
    GlimraError(Kind kind, std::string detail);

    Kind kind_;
    std::string detail_;
};

template <> struct platform::RawValueTable<GlimraError::Kind> {
    using K = GlimraError::Kind;
    static constexpr EnumRawValues<K, 14> table{{{
        {K::captureFailed, "captureFailed"},
        {K::videoReadFailed, "videoReadFailed"},
        {K::videoWriteFailed, "videoWriteFailed"},
        {K::gifExportFailed, "gifExportFailed"},
        {K::exportFailed, "exportFailed"},
        {K::clipboardFailed, "clipboardFailed"},
        {K::screenRecordingPermissionDenied, "screenRecordingPermissionDenied"},
        {K::cameraPermissionDenied, "cameraPermissionDenied"},
        {K::noDisplayAvailable, "noDisplayAvailable"},
        {K::noWindowAvailable, "noWindowAvailable"},
        {K::recordingAlreadyActive, "recordingAlreadyActive"},
        {K::recordingNotActive, "recordingNotActive"},
        {K::invalidImage, "invalidImage"},
        {K::stitchRequiresMultipleFrames, "stitchRequiresMultipleFrames"},
    }}};
};
