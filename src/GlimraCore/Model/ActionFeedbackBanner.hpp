#pragma once
// The progress and outcome of one user action as the studio's banner shows it.
// Immutable values: a change is a new banner.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QUuid>

#include "Platform/EnumTable.hpp"

class ActionStepRecord {
public:
    enum class Status { running, success, warning, failure };

    ActionStepRecord(QUuid id, std::string title, Status status, std::optional<std::int64_t> durationMs)
        : id_(id), title_(std::move(title)), status_(status), durationMs_(durationMs) {}

    const QUuid& id() const { return id_; }
    const std::string& title() const { return title_; }
    Status status() const { return status_; }
    // Absent while running or when not measured.
    std::optional<std::int64_t> durationMs() const { return durationMs_; }

    bool operator==(const ActionStepRecord&) const = default;

private:
    QUuid id_;
    std::string title_;
    Status status_;
    std::optional<std::int64_t> durationMs_;
};

template <> struct platform::RawValueTable<ActionStepRecord::Status> {
    static constexpr EnumRawValues<ActionStepRecord::Status, 4> table{{{
        {ActionStepRecord::Status::running, "running"},
        {ActionStepRecord::Status::success, "success"},
        {ActionStepRecord::Status::warning, "warning"},
        {ActionStepRecord::Status::failure, "failure"},
    }}};
};

class ActionFeedbackBanner {
public:
    using Date = std::chrono::system_clock::time_point;

    // Stores every value as given; progress is not clamped.
    ActionFeedbackBanner(std::string actionKey, bool isRunning, bool isSuccess, std::string headline,
                         std::optional<std::string> detail, std::optional<double> progress,
                         std::vector<ActionStepRecord> steps, Date updatedAt)
        : actionKey_(std::move(actionKey)), isRunning_(isRunning), isSuccess_(isSuccess),
          headline_(std::move(headline)), detail_(std::move(detail)), progress_(progress), steps_(std::move(steps)),
          updatedAt_(updatedAt) {}

    // Short machine key of the action, e.g. "capture-output".
    const std::string& actionKey() const { return actionKey_; }
    bool isRunning() const { return isRunning_; }
    bool isSuccess() const { return isSuccess_; }
    const std::string& headline() const { return headline_; }
    const std::optional<std::string>& detail() const { return detail_; }
    // Completion as a fraction of 1, when the action reports one.
    std::optional<double> progress() const { return progress_; }
    const std::vector<ActionStepRecord>& steps() const { return steps_; }
    Date updatedAt() const { return updatedAt_; }

    bool operator==(const ActionFeedbackBanner&) const = default;

private:
    std::string actionKey_;
    bool isRunning_;
    bool isSuccess_;
    std::string headline_;
    std::optional<std::string> detail_;
    std::optional<double> progress_;
    std::vector<ActionStepRecord> steps_;
    Date updatedAt_;
};
