/*
 * Converts the model types' UUIDs, points, dates and doubles to JSON and back, for use by their
 * to_json and from_json functions. A check that fails here throws platform::JSONError with a text
 * made by named(), such as "id: not a UUID". The required... helpers fetch a key and pass that key
 * on as the label, so the message names the field that was wrong.
 */
#include "GlimraCore/Model/ModelCoding.hpp"

#include <cmath>
#include <string>

namespace glimra::coding {

namespace {
constexpr int kUUIDTextLength = 36;
constexpr std::string_view kNilUUID = "00000000-0000-0000-0000-000000000000";

std::string named(std::string_view what, std::string_view problem) {
    return std::string(what) + ": " + std::string(problem);
}
} // namespace

platform::JSON uuidToJSON(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper().toStdString(); }

QUuid uuidFromJSON(const platform::JSON& value, std::string_view what) {
    const std::string text = platform::json::asString(value, what);
    // Only the bare 8-4-4-4-12 form, in either case; QUuid alone would also take braces.
    const QUuid id = text.size() == kUUIDTextLength
                         ? QUuid::fromString(QAnyStringView(QByteArrayView(text.data(), qsizetype(text.size()))))
                         : QUuid();
    // QUuid::fromString reports unreadable text as a null UUID, which is also a legal value.
    // Comparing with the all-zero text tells them apart: the zero UUID is accepted, while text of
    // 35 characters or 36 letters "z" throws.
    if (id.isNull() && text != kNilUUID) throw platform::JSONError(named(what, "not a UUID"));
    return id;
}

platform::JSON pointToJSON(GlimraPoint point, std::string_view what) {
    return platform::JSON::array({finite(point.x, what), finite(point.y, what)});
}

GlimraPoint pointFromJSON(const platform::JSON& value, std::string_view what) {
    // The size must match exactly: [0.5] and [1, 2, 3] both throw.
    if (!value.is_array() || value.size() != 2)
        throw platform::JSONError(named(what, "expected an array of two numbers"));
    return {platform::json::asDouble(value[0], what), platform::json::asDouble(value[1], what)};
}

platform::JSON dateToJSON(Date date) {
    // floor rounds towards the past also before 1970: -0.5 s becomes -1, where a duration_cast
    // would give 0.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(date.time_since_epoch()).count();
    return platform::json::formatDate(seconds);
}

Date dateFromJSON(const platform::JSON& value, std::string_view what) {
    const auto seconds = platform::json::parseDate(platform::json::asString(value, what));
    if (!seconds) throw platform::JSONError(named(what, "not an ISO 8601 date"));
    return Date(std::chrono::seconds(*seconds));
}

platform::JSON finite(double value, std::string_view what) {
    // JSON has no notation for NaN or infinity, so such a value has to stop the encoding here.
    if (!std::isfinite(value)) throw platform::JSONError(named(what, "number is not finite"));
    return value;
}

QUuid requiredUUID(const platform::JSON& object, std::string_view key) {
    return uuidFromJSON(platform::json::require(object, key), key);
}

GlimraPoint requiredPoint(const platform::JSON& object, std::string_view key) {
    return pointFromJSON(platform::json::require(object, key), key);
}

void requireObject(const platform::JSON& value, std::string_view what) {
    if (!value.is_object()) throw platform::JSONError(named(what, "expected an object"));
}

} // namespace glimra::coding
