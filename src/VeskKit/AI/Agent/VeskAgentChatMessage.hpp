#pragma once
// The records of an agent chat: one executed tool step, and one message of
// the history with the steps that produced it. Plain values with keyed JSON
// coding; identifiers are UUIDs written in upper case and times are seconds
// since 2001-01-01 00:00:00 UTC as a double.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QUuid>

#include "Platform/EnumTable.hpp"
#include "Platform/JSON.hpp"

// The records' clock: double seconds since 2001-01-01 00:00:00 UTC, so a time
// survives its JSON number unchanged.
struct VeskAgentClock {
    using rep = double;
    using period = std::ratio<1>;
    using duration = std::chrono::duration<rep, period>;
    using time_point = std::chrono::time_point<VeskAgentClock>;
    static constexpr bool is_steady = false;
    static constexpr std::int64_t unixSecondsAtEpoch = 978'307'200;

    static time_point now();
};
using VeskAgentDate = VeskAgentClock::time_point;

class VeskAgentStepRecord {
public:
    VeskAgentStepRecord(QUuid id, std::string toolName, std::string summary, bool ok, VeskAgentDate timestamp)
        : id_(id), toolName_(std::move(toolName)), summary_(std::move(summary)), ok_(ok), timestamp_(timestamp) {}

    const QUuid& id() const { return id_; }
    const std::string& toolName() const { return toolName_; }
    const std::string& summary() const { return summary_; }
    bool ok() const { return ok_; }
    VeskAgentDate timestamp() const { return timestamp_; }

    bool operator==(const VeskAgentStepRecord&) const = default;

private:
    QUuid id_;
    std::string toolName_;
    std::string summary_;
    bool ok_;
    VeskAgentDate timestamp_;
};

class VeskAgentChatMessage {
public:
    enum class Role { user, assistant };

    VeskAgentChatMessage(QUuid id, Role role, std::string text, std::vector<VeskAgentStepRecord> steps, bool isError,
                         VeskAgentDate timestamp)
        : text(std::move(text)), steps(std::move(steps)), isError(isError), id_(id), role_(role),
          timestamp_(timestamp) {}

    const QUuid& id() const { return id_; }
    Role role() const { return role_; }
    VeskAgentDate timestamp() const { return timestamp_; }

    std::string text;
    std::vector<VeskAgentStepRecord> steps;
    bool isError;

    bool operator==(const VeskAgentChatMessage&) const = default;

private:
    QUuid id_;
    Role role_;
    VeskAgentDate timestamp_;
};

template <> struct platform::RawValueTable<VeskAgentChatMessage::Role> {
    static constexpr EnumRawValues<VeskAgentChatMessage::Role, 2> table{{{
        {VeskAgentChatMessage::Role::user, "user"},
        {VeskAgentChatMessage::Role::assistant, "assistant"},
    }}};
};
PLATFORM_RAW_VALUE_JSON(VeskAgentChatMessage::Role)

// Keyed coding (`json.get<VeskAgentChatMessage>()`). Every member is required
// on reading; other members are ignored. Decoding throws platform::JSONError.
template <> struct nlohmann::adl_serializer<VeskAgentStepRecord> {
    static void to_json(platform::JSON& json, const VeskAgentStepRecord& record);
    static VeskAgentStepRecord from_json(const platform::JSON& json);
};
template <> struct nlohmann::adl_serializer<VeskAgentChatMessage> {
    static void to_json(platform::JSON& json, const VeskAgentChatMessage& message);
    static VeskAgentChatMessage from_json(const platform::JSON& json);
};

namespace vesk::agent {

// "8-4-4-4-12" hexadecimal digits in upper case.
std::string uuidText(const QUuid& id);
// Only the 36-character hyphenated form (either case); nothing otherwise.
std::optional<QUuid> parseUUID(std::string_view text);
// A new random UUID's text.
std::string newUUIDText();

} // namespace vesk::agent
