/*
 * Parses a whole JSON text up front into a flat list of events, with all string contents pooled in
 * one buffer, and then hands the events out in document order. The sink fills both stores during
 * construction, so malformed text is refused before any value is read. After that a single cursor
 * moves forward through the list: the read, begin and skip calls advance it, and there is no way
 * back. Callers therefore follow the document's shape, taking a key and then exactly one value.
 */
#include "VeskKit/AI/VeskAICatalogReader.hpp"

#include <cmath>
#include <limits>

#include "Platform/JSON.hpp"
#include "Platform/Numbers.hpp"

namespace {

using Kind = VeskAICatalogReader::Kind;

// Catalog text has about one event per eight bytes.
constexpr std::size_t kBytesPerEventGuess = 8;

// Words for error messages. The three numeric kinds share one name because JSON text has a single
// number type, and keys count as strings.
const char* typeName(Kind kind) {
    switch (kind) {
    case Kind::null: return "null";
    case Kind::boolean: return "boolean";
    case Kind::integer:
    case Kind::unsignedInteger:
    case Kind::floating: return "number";
    case Kind::string:
    case Kind::key: return "string";
    case Kind::beginObject:
    case Kind::endObject: return "object";
    case Kind::beginArray:
    case Kind::endArray: return "array";
    }
    // Reached only by a value outside the listed kinds; it keeps the function from ending without
    // a result.
    return "value";
}

} // namespace

// Receives the lexer's events and appends them to the reader.
struct VeskAICatalogEventSink {
    VeskAICatalogReader& reader;
    // Containers open at this point of the parse.
    int depth = 0;
    // Set before a callback returns false, so the constructor can say why the parse stopped.
    std::string error;

    using Event = VeskAICatalogReader::Event;

    bool push(Kind kind) {
        Event event;
        event.kind = kind;
        event.unsignedInteger = 0;
        reader.events_.push_back(event);
        return true;
    }
    // The event keeps an offset and a length instead of a pointer, so it stays right if the buffer
    // moves. Storing "id" and then "name" gives offsets 0 and 2 with lengths 2 and 4.
    bool text(Kind kind, const std::string& value) {
        // The length field has 32 bits; a longer string would be cut short by the cast below.
        if (value.size() > std::numeric_limits<std::uint32_t>::max()) {
            error = "string too long";
            return false;
        }
        Event event;
        event.kind = kind;
        event.length = static_cast<std::uint32_t>(value.size());
        event.offset = reader.strings_.size();
        reader.strings_ += value;
        reader.events_.push_back(event);
        return true;
    }
    bool open(Kind kind) {
        // The outermost container is level 1, so exactly kMaxNestingDepth levels are accepted and
        // the next opening stops the parse.
        if (++depth > platform::json::kMaxNestingDepth) {
            error = "nested deeper than " + std::to_string(platform::json::kMaxNestingDepth) + " levels";
            return false;
        }
        return push(kind);
    }
    bool close(Kind kind) {
        --depth;
        return push(kind);
    }

    bool null() { return push(Kind::null); }
    bool boolean(bool value) {
        // The event is appended first and its value is then written into the list's last entry;
        // the number callbacks work the same way.
        push(Kind::boolean);
        reader.events_.back().boolean = value;
        return true;
    }
    bool number_integer(platform::JSON::number_integer_t value) {
        push(Kind::integer);
        reader.events_.back().integer = value;
        return true;
    }
    bool number_unsigned(platform::JSON::number_unsigned_t value) {
        push(Kind::unsignedInteger);
        reader.events_.back().unsignedInteger = value;
        return true;
    }
    bool number_float(platform::JSON::number_float_t value, const std::string&) {
        push(Kind::floating);
        reader.events_.back().floating = value;
        return true;
    }
    bool string(std::string& value) { return text(Kind::string, value); }
    // Part of the callback set the JSON library requires, although JSON text has no binary values.
    bool binary(platform::JSON::binary_t&) {
        error = "binary value";
        return false;
    }
    bool start_object(std::size_t) { return open(Kind::beginObject); }
    bool key(std::string& value) { return text(Kind::key, value); }
    bool end_object() { return close(Kind::endObject); }
    bool start_array(std::size_t) { return open(Kind::beginArray); }
    bool end_array() { return close(Kind::endArray); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& problem) {
        error = problem.what();
        return false;
    }
};

VeskAICatalogReader::VeskAICatalogReader(std::string_view text) {
    // The event count is only a guess, for example 101 slots for 800 bytes, and the list grows if
    // it is too low. The string buffer needs no growth: a decoded JSON string is never longer than
    // its written form.
    events_.reserve(text.size() / kBytesPerEventGuess + 1);
    strings_.reserve(text.size());
    VeskAICatalogEventSink sink{*this, 0, {}};
    // A false result covers syntax errors as well as the sink's own refusals, such as too deep
    // nesting, so all of them surface as the same exception type.
    if (!platform::JSON::sax_parse(text.begin(), text.end(), &sink))
        throw platform::JSONError("Malformed JSON: " + sink.error);
}

// The cursor moves before the caller checks the event's kind. After a type error the offending
// event is already used up, so a failed read can't be retried as another type.
const VeskAICatalogReader::Event& VeskAICatalogReader::take(std::string_view what) {
    if (next_ >= events_.size()) throw platform::JSONError(std::string(what) + ": no value left to read");
    return events_[next_++];
}

void VeskAICatalogReader::typeError(std::string_view what, const char* expected, const Event& found) const {
    throw platform::JSONError(std::string(what) + ": expected " + expected + ", found " + typeName(found.kind));
}

void VeskAICatalogReader::beginObject(std::string_view what) {
    const Event& event = take(what);
    if (event.kind != Kind::beginObject) typeError(what, "an object", event);
}

// Consumes either a key or the object's end. After a true result the caller must read or skip
// exactly one value before calling again.
bool VeskAICatalogReader::nextMember(std::string_view& key) {
    const Event& event = take("object");
    if (event.kind == Kind::endObject) return false;
    // Only a caller that skipped reading a member's value gets here.
    if (event.kind != Kind::key)
        throw platform::JSONError("object: expected a key, found " + std::string(typeName(event.kind)));
    // The view points into the reader's own buffer, so it must not outlive the reader.
    key = std::string_view(strings_.data() + event.offset, event.length);
    return true;
}

void VeskAICatalogReader::beginArray(std::string_view what) {
    const Event& event = take(what);
    if (event.kind != Kind::beginArray) typeError(what, "an array", event);
}

// Consumes the array's end but not an element: for [1,2] it returns true, 1 is read, true, 2 is
// read, then false. Calling it twice without reading does not move on.
bool VeskAICatalogReader::nextElement() {
    if (next_ < events_.size() && events_[next_].kind == Kind::endArray) {
        ++next_;
        return false;
    }
    // Running out of events also ends the loop instead of reporting an element that isn't there.
    return next_ < events_.size();
}

bool VeskAICatalogReader::atNull() const { return next_ < events_.size() && events_[next_].kind == Kind::null; }

// Takes one complete value. A scalar is a single event and leaves `open` at 0, so the loop runs
// once. For {"a":[1]} it takes six events, with `open` going 1, 1, 2, 2, 1, 0; keys don't change
// the count.
void VeskAICatalogReader::skipValue() {
    int open = 0;
    do {
        const Kind kind = take("value").kind;
        if (kind == Kind::beginObject || kind == Kind::beginArray)
            ++open;
        else if (kind == Kind::endObject || kind == Kind::endArray)
            --open;
    } while (open > 0);
}

bool VeskAICatalogReader::readBool(std::string_view what) {
    const Event& event = take(what);
    if (event.kind != Kind::boolean) typeError(what, "a boolean", event);
    return event.boolean;
}

// Accepts any number that is exactly a whole value in range, however it was written: 3, 3.0 and
// 1e3 pass, 3.5 does not.
std::int64_t VeskAICatalogReader::readInt64(std::string_view what) {
    const Event& event = take(what);
    switch (event.kind) {
    case Kind::integer: return event.integer;
    case Kind::unsignedInteger:
        // The parser reports non-negative integers as unsigned, so values from 2^63 upward arrive
        // here and would turn negative in the cast.
        if (event.unsignedInteger > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw platform::JSONError(std::string(what) + ": integer out of range");
        return static_cast<std::int64_t>(event.unsignedInteger);
    case Kind::floating: {
        const double d = event.floating;
        // 2^63 is the first double past the int64 range.
        if (std::isfinite(d) && std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            return static_cast<std::int64_t>(d);
        throw platform::JSONError(std::string(what) + ": expected an integer, found " + platform::numbers::shortest(d));
    }
    // typeError always throws, so no path leaves the function without a value.
    default: typeError(what, "an integer", event);
    }
}

// Integers are accepted as well, but beyond 2^53 the conversion may round to the nearest double.
double VeskAICatalogReader::readDouble(std::string_view what) {
    const Event& event = take(what);
    switch (event.kind) {
    case Kind::integer: return static_cast<double>(event.integer);
    case Kind::unsignedInteger: return static_cast<double>(event.unsignedInteger);
    case Kind::floating: return event.floating;
    default: typeError(what, "a number", event);
    }
}

std::string VeskAICatalogReader::readString(std::string_view what) {
    const Event& event = take(what);
    if (event.kind != Kind::string) typeError(what, "a string", event);
    // Returns a copy, so unlike the key from nextMember the result doesn't depend on the reader's
    // lifetime.
    return std::string(strings_.data() + event.offset, event.length);
}
