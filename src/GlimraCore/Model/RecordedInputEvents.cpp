/*
 * Clamps newly constructed click and keystroke events and codes them as JSON objects. Encoding
 * starts from a fresh object and throws on a number that is not finite. Decoding fills a
 * default-constructed local event and assigns it to the target last, so a missing key or a wrong
 * type leaves the target as it was.
 */
#include "GlimraCore/Model/RecordedInputEvents.hpp"

#include <utility>

#include "GlimraCore/Model/ModelCoding.hpp"

namespace json = platform::json;
using platform::JSON;

// For example, timestamp -2 with the point (1.2, -0.1) is stored as 0 and (1, 0).
RecordedClickEvent::RecordedClickEvent(QUuid id, double timestamp, GlimraPoint normalizedPoint)
    : id(id), timestamp(glimra::range::atLeast(timestamp, 0)),
      normalizedPoint(glimra::range::unitPoint(normalizedPoint)) {}

// There is no upper limit on the duration: 0.1 becomes 0.3 and 20 stays 20. NaN fails the >=
// comparison in atLeast and so also becomes 0.3.
RecordedKeystrokeEvent::RecordedKeystrokeEvent(QUuid id, double timestamp, std::string displayLabel, double duration)
    : id(id), timestamp(glimra::range::atLeast(timestamp, 0)), displayLabel(std::move(displayLabel)),
      duration(glimra::range::atLeast(duration, kMinDurationSeconds)) {}

void to_json(JSON& out, const RecordedClickEvent& e) {
    using namespace glimra::coding;
    out = JSON::object();
    out["id"] = uuidToJSON(e.id);
    // The fields are public, so a NaN assigned after construction can still arrive here. The throw
    // then leaves `out` holding only the id.
    out["timestamp"] = finite(e.timestamp, "timestamp");
    out["normalizedPoint"] = pointToJSON(e.normalizedPoint, "normalizedPoint");
}

void from_json(const JSON& in, RecordedClickEvent& e) {
    using namespace glimra::coding;
    requireObject(in, "click event");
    RecordedClickEvent decoded;
    decoded.id = requiredUUID(in, "id");
    decoded.timestamp = json::required<double>(in, "timestamp");
    decoded.normalizedPoint = requiredPoint(in, "normalizedPoint");
    e = decoded;
}

void to_json(JSON& out, const RecordedKeystrokeEvent& e) {
    using namespace glimra::coding;
    out = JSON::object();
    out["id"] = uuidToJSON(e.id);
    out["timestamp"] = finite(e.timestamp, "timestamp");
    out["displayLabel"] = e.displayLabel;
    out["duration"] = finite(e.duration, "duration");
}

void from_json(const JSON& in, RecordedKeystrokeEvent& e) {
    using namespace glimra::coding;
    requireObject(in, "keystroke event");
    RecordedKeystrokeEvent decoded;
    decoded.id = requiredUUID(in, "id");
    decoded.timestamp = json::required<double>(in, "timestamp");
    decoded.displayLabel = json::required<std::string>(in, "displayLabel");
    decoded.duration = json::required<double>(in, "duration");
    e = std::move(decoded);
}
