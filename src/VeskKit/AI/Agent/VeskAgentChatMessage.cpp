/*
 * Converts chat messages and their step records to and from keyed JSON, and supplies the clock
 * reading and UUID text this coding rests on. A message writes and reads its steps through the
 * step serializer, so both types share one form for ids and times. Reading checks the members
 * before it builds the value, so a missing or malformed one ends in an exception and not in a
 * half-filled record.
 */
#include "VeskKit/AI/Agent/VeskAgentChatMessage.hpp"

using platform::JSON;
using platform::JSONError;

namespace {

// 32 hexadecimal digits and 4 hyphens.
constexpr std::size_t kUUIDLength = 36;

QUuid requireUUID(const JSON& object) {
    const std::string text = platform::json::required<std::string>(object, "id");
    const auto id = vesk::agent::parseUUID(text);
    if (!id) throw JSONError("id: not a UUID: \"" + text + "\"");
    return *id;
}

// The number is taken as stored, without a shift between epochs: 0 is 2001-01-01 00:00:00 UTC, and
// a negative number is an earlier time.
VeskAgentDate requireDate(const JSON& object) {
    return VeskAgentDate(VeskAgentClock::duration(platform::json::required<double>(object, "timestamp")));
}

JSON dateJSON(VeskAgentDate date) { return JSON(date.time_since_epoch().count()); }

} // namespace

VeskAgentClock::time_point VeskAgentClock::now() {
    const auto unix = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch());
    // Moves the count from the 1970 epoch to the 2001 one: Unix time 978307260 becomes 60.
    return time_point(duration(unix.count() - static_cast<double>(unixSecondsAtEpoch)));
}

// QUuid writes its digits in lower case, hence toUpper().
std::string vesk::agent::uuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper().toStdString(); }

// The form is checked by hand because QUuid::fromString also takes braces and answers malformed
// text with the null UUID, which could not be told from a valid all-zero id.
std::optional<QUuid> vesk::agent::parseUUID(std::string_view text) {
    if (text.size() != kUUIDLength) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The places after the groups of 8, 4, 4 and 4 digits.
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (hyphenPlace ? c != '-' : !hex) return std::nullopt;
    }
    // Only ASCII gets this far, so the Latin-1 view converts it without loss.
    return QUuid::fromString(QLatin1String(text.data(), static_cast<qsizetype>(text.size())));
}

std::string vesk::agent::newUUIDText() { return uuidText(QUuid::createUuid()); }

void nlohmann::adl_serializer<VeskAgentStepRecord>::to_json(JSON& json, const VeskAgentStepRecord& record) {
    json = JSON{{"id", vesk::agent::uuidText(record.id())},
                {"toolName", record.toolName()},
                {"summary", record.summary()},
                {"ok", record.ok()},
                {"timestamp", dateJSON(record.timestamp())}};
}

VeskAgentStepRecord nlohmann::adl_serializer<VeskAgentStepRecord>::from_json(const JSON& json) {
    using platform::json::required;
    return VeskAgentStepRecord(requireUUID(json), required<std::string>(json, "toolName"),
                               required<std::string>(json, "summary"), required<bool>(json, "ok"), requireDate(json));
}

void nlohmann::adl_serializer<VeskAgentChatMessage>::to_json(JSON& json, const VeskAgentChatMessage& message) {
    JSON steps = JSON::array();
    for (const auto& step : message.steps) steps.push_back(step);
    json = JSON{{"id", vesk::agent::uuidText(message.id())},
                {"role", message.role()},
                {"text", message.text},
                {"steps", std::move(steps)},
                {"isError", message.isError},
                {"timestamp", dateJSON(message.timestamp())}};
}

VeskAgentChatMessage nlohmann::adl_serializer<VeskAgentChatMessage>::from_json(const JSON& json) {
    using platform::json::required;
    const JSON& stepsJSON = platform::json::require(json, "steps");
    // Without this check a null would loop as an empty list and an object would loop over its
    // values.
    if (!stepsJSON.is_array()) throw JSONError("steps: expected an array");
    std::vector<VeskAgentStepRecord> steps;
    steps.reserve(stepsJSON.size());
    for (const auto& step : stepsJSON) steps.push_back(step.get<VeskAgentStepRecord>());
    // C++ leaves the order of these arguments open, so with several faulty members it is not fixed
    // which one the exception names; the steps have been checked before them.
    return VeskAgentChatMessage(
        requireUUID(json), platform::json::require(json, "role").get<VeskAgentChatMessage::Role>(),
        required<std::string>(json, "text"), std::move(steps), required<bool>(json, "isError"), requireDate(json));
}
