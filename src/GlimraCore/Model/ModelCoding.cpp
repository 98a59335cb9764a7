#include "GlimraCore/Model/ModelCoding.hpp"

#include <cmath>
#include <string>

namespace glimra::coding {

namespace {
constexpr int kUuidTextLength = 36;
constexpr std::string_view kNilUuid = "00000000-0000-0000-0000-000000000000";

std::string named(std::string_view what, std::string_view problem) {
    return std::string(what) + ": " + std::string(problem);
}
} // namespace

platform::Json uuidToJson(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper().toStdString();
}

QUuid uuidFromJson(const platform::Json& value, std::string_view what) {
    const std::string text = platform::json::asString(value, what);
    // Only the bare 8-4-4-4-12 form, in either case; QUuid alone would also take braces.
    const QUuid id = text.size() == kUuidTextLength
        ? QUuid::fromString(QAnyStringView(QByteArrayView(text.data(), qsizetype(text.size()))))
        : QUuid();
    if (id.isNull() && text != kNilUuid)
        throw platform::JsonError(named(what, "not a UUID"));
    return id;
}

platform::Json pointToJson(GlimraPoint point, std::string_view what) {
    return platform::Json::array({finite(point.x, what), finite(point.y, what)});
}

GlimraPoint pointFromJson(const platform::Json& value, std::string_view what) {
    if (!value.is_array() || value.size() != 2)
        throw platform::JsonError(named(what, "expected an array of two numbers"));
    return {platform::json::asDouble(value[0], what), platform::json::asDouble(value[1], what)};
}

platform::Json dateToJson(Date date) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(date.time_since_epoch()).count();
    return platform::json::formatDate(seconds);
}

Date dateFromJson(const platform::Json& value, std::string_view what) {
    const auto seconds = platform::json::parseDate(platform::json::asString(value, what));
    if (!seconds) throw platform::JsonError(named(what, "not an ISO 8601 date"));
    return Date(std::chrono::seconds(*seconds));
}

platform::Json finite(double value, std::string_view what) {
    if (!std::isfinite(value)) throw platform::JsonError(named(what, "number is not finite"));
    return value;
}

QUuid requiredUuid(const platform::Json& object, std::string_view key) {
    return uuidFromJson(platform::json::require(object, key), key);
}

GlimraPoint requiredPoint(const platform::Json& object, std::string_view key) {
    return pointFromJson(platform::json::require(object, key), key);
}

void requireObject(const platform::Json& value, std::string_view what) {
    if (!value.is_object()) throw platform::JsonError(named(what, "expected an object"));
}

} // namespace glimra::coding
