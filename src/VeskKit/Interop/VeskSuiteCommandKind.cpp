/*
 * Looks up how a kind is delivered, and turns a command into JSON text and back. encoded() and
 * decode() are two halves of one format, so a field added to one has to be added to the other
 * under the same key. decode() lets the parser and the field readers throw and turns a
 * std::exception into an empty result, so its caller tests the optional instead of catching.
 */
#include "VeskKit/Interop/VeskSuiteCommandKind.hpp"

#include <QUuid>

namespace vesk::suite {

VeskSuiteCommandExecutionStyle executionStyle(VeskSuiteCommandKind kind) {
    using S = VeskSuiteCommandExecutionStyle;
    constexpr S H = S::headlessFeature, O = S::overlayOrMiniUI, U = S::openUI;
    static constexpr S styles[] = {
#define VESK_SUITE_KIND_STYLE(name, style) style,
        VESK_SUITE_COMMAND_KINDS(VESK_SUITE_KIND_STYLE)
#undef VESK_SUITE_KIND_STYLE
    };
    // The array and the enum expand the same list, so the ordinal is the index:
    // umbervaleOpenDiskLab is the fifth row and styles[4] is openUI. There is no range check, so
    // the kind must be a declared enumerator.
    return styles[static_cast<int>(kind)];
}

} // namespace vesk::suite

std::string VeskSuiteCommandEnvelope::encoded() const {
    platform::JSON json = platform::JSON::object();
    json["id"] = id;
    json["timestamp"] = platform::json::formatDate(timestamp);
    json["sourceApp"] = sourceApp;
    json["targetApp"] = targetApp;
    json["kind"] = kind;
    if (targetPID) json["targetPID"] = *targetPID;
    if (targetName) json["targetName"] = *targetName;
    if (payload) json["payload"] = *payload;
    return platform::json::write(json);
}

std::optional<VeskSuiteCommandEnvelope> VeskSuiteCommandEnvelope::decode(std::string_view text) {
    try {
        const platform::JSON json = platform::json::parse(text);
        if (!json.is_object()) return std::nullopt;
        VeskSuiteCommandEnvelope envelope;
        envelope.id = platform::json::required<std::string>(json, "id");
        const auto date = platform::json::parseDate(platform::json::required<std::string>(json, "timestamp"));
        if (!date) return std::nullopt;
        envelope.timestamp = *date;
        envelope.sourceApp = platform::json::required<VeskSuiteApp>(json, "sourceApp");
        envelope.targetApp = platform::json::required<VeskSuiteApp>(json, "targetApp");
        envelope.kind = platform::json::required<VeskSuiteCommandKind>(json, "kind");
        envelope.targetPID = platform::json::optional<std::int32_t>(json, "targetPID");
        envelope.targetName = platform::json::optional<std::string>(json, "targetName");
        envelope.payload = platform::json::optional<std::string>(json, "payload");
        return envelope;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string VeskSuiteCommandEnvelope::newID() {
    // QUuid writes lower-case hex digits, hence the toUpper().
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
}
