#pragma once
// The names of the files the capture history keeps in its folder, and of the
// leftovers its writers can leave there: what the store may list, rebuild
// from, sweep and clear. Names of any other form are never the store's.
// Pure functions, any thread.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "GlimraCore/Model/CaptureHistoryEntry.hpp"

namespace glimra::history {

inline constexpr const char* kIndexFileName = "history.json";
inline constexpr const char* kScreenshotPrefix = "Glimra-";
inline constexpr const char* kRecordingPrefix = "VeskRec-";
inline constexpr std::size_t kUUIDCharactersInName = 6;

// "yyyyMMdd-HHmmss" in local time.
std::string filenameTimestamp(std::chrono::system_clock::time_point time);

struct MediaName {
    CaptureMediaKind kind;
    std::chrono::system_clock::time_point createdAt;
};
// A media name the store makes: "Glimra-<timestamp>-<6 hex>.png" or
// "VeskRec-<timestamp>-<6 hex>.<extension>"; its kind and the time in it.
std::optional<MediaName> parseMediaName(std::string_view name);

// A quick GIF the video studio writes into the folder, never listed:
// "VeskRec-Quick-<seconds>.gif" or "VeskRec-Quick-<seconds>-<n>.gif".
bool isQuickGIFName(std::string_view name);

// The temporary of an atomic write of the index or of a screenshot.
bool isWriteTemporaryName(std::string_view name);

// The part file of a quick GIF being exported into the folder.
bool isExportPartName(std::string_view name);

// An unreadable index kept aside: "history.json.corrupt", ".corrupt.1" ...
bool isKeptAsideIndexName(std::string_view name);

} // namespace glimra::history
