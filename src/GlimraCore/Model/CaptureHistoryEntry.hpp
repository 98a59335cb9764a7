#pragma once
// One item of the capture history: a screenshot, stitched image or recording
// kept in the history folder. Only the title can change after creation.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <QUuid>

#include "Platform/EnumTable.hpp"
#include "Platform/JSON.hpp"

enum class CaptureMediaKind { image, video };

template <> struct platform::RawValueTable<CaptureMediaKind> {
    static constexpr EnumRawValues<CaptureMediaKind, 2> table{{{
        {CaptureMediaKind::image, "image"},
        {CaptureMediaKind::video, "video"},
    }}};
};
PLATFORM_RAW_VALUE_JSON(CaptureMediaKind)

class CaptureHistoryEntry {
public:
    using Date = std::chrono::system_clock::time_point;

    CaptureHistoryEntry() = default;
    // Stores every value as given.
    CaptureHistoryEntry(QUuid id, Date createdAt, std::string title, CaptureMediaKind kind, std::string fileName,
                        std::int64_t width, std::int64_t height, std::optional<double> durationSeconds,
                        std::int64_t fileSizeBytes);

    const QUuid& id() const { return id_; }
    Date createdAt() const { return createdAt_; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    CaptureMediaKind kind() const { return kind_; }
    // As stored; check hasPlainFileName() before joining it to a folder.
    const std::string& fileName() const { return fileName_; }
    std::int64_t width() const { return width_; }
    std::int64_t height() const { return height_; }
    std::optional<double> durationSeconds() const { return durationSeconds_; }
    std::int64_t fileSizeBytes() const { return fileSizeBytes_; }

    // True when the name is one plain path component: not empty, not "." or
    // "..", no "/" (so not absolute either) and no NUL byte.
    static bool isPlainFileName(std::string_view name);
    bool hasPlainFileName() const { return isPlainFileName(fileName_); }

    bool operator==(const CaptureHistoryEntry&) const = default;

private:
    QUuid id_;
    Date createdAt_{};
    std::string title_;
    CaptureMediaKind kind_ = CaptureMediaKind::image;
    std::string fileName_;
    std::int64_t width_ = 0;
    std::int64_t height_ = 0;
    std::optional<double> durationSeconds_;
    std::int64_t fileSizeBytes_ = 0;
};

// Dates as ISO 8601 whole seconds ("2026-01-31T09:15:00Z"); durationSeconds is
// left out when absent. Decoding requires every other key and throws
// platform::JSONError on a missing key, null or wrong type.
void to_json(platform::JSON& json, const CaptureHistoryEntry& entry);
void from_json(const platform::JSON& json, CaptureHistoryEntry& entry);
