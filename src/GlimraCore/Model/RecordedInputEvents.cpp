#include "GlimraCore/Model/RecordedInputEvents.hpp"

#include <utility>

#include "GlimraCore/Model/ModelCoding.hpp"

namespace json = platform::json;
using platform::Json;

RecordedClickEvent::RecordedClickEvent(QUuid id, double timestamp, GlimraPoint normalizedPoint)
    : id(id), timestamp(glimra::range::atLeast(timestamp, 0)), normalizedPoint(glimra::range::unitPoint(normalizedPoint)) {}

RecordedKeystrokeEvent::RecordedKeystrokeEvent(QUuid id, double timestamp, std::string displayLabel, double duration)
    : id(id),
      timestamp(glimra::range::atLeast(timestamp, 0)),
      displayLabel(std::move(displayLabel)),
      duration(glimra::range::atLeast(duration, kMinDurationSeconds)) {}

void to_json(Json& out, const RecordedClickEvent& e) {
    using namespace glimra::coding;
    out = Json::object();
    out["id"] = uuidToJson(e.id);
    out["timestamp"] = finite(e.timestamp, "timestamp");
    out["normalizedPoint"] = pointToJson(e.normalizedPoint, "normalizedPoint");
}

void from_json(const Json& in, RecordedClickEvent& e) {
    using namespace glimra::coding;
    requireObject(in, "click event");
    RecordedClickEvent decoded;
    decoded.id = requiredUuid(in, "id");
    decoded.timestamp = json::required<double>(in, "timestamp");
    decoded.normalizedPoint = requiredPoint(in, "normalizedPoint");
    e = decoded;
}

void to_json(Json& out, const RecordedKeystrokeEvent& e) {
    using namespace glimra::coding;
    out = Json::object();
    out["id"] = uuidToJson(e.id);
    out["timestamp"] = finite(e.timestamp, "timestamp");
    out["displayLabel"] = e.displayLabel;
    out["duration"] = finite(e.duration, "duration");
}

void from_json(const Json& in, RecordedKeystrokeEvent& e) {
    using namespace glimra::coding;
    requireObject(in, "keystroke event");
    RecordedKeystrokeEvent decoded;
    decoded.id = requiredUuid(in, "id");
    decoded.timestamp = json::required<double>(in, "timestamp");
    decoded.displayLabel = json::required<std::string>(in, "displayLabel");
    decoded.duration = json::required<double>(in, "duration");
    e = std::move(decoded);
}
