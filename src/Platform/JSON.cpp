/*
 * Turns JSON values into text and back, and holds the checked reads other code uses to take values
 * out of a document. Writing is one recursive walk that appends to a single string and carries its
 * depth along. Reading scans the raw text for nesting first and hands it to nlohmann's parser only
 * when it stays within the limit, so both directions refuse the same depth. Failures surface as
 * JSONError, except where a function answers with an empty optional. Nothing is kept between
 * calls.
 */
#include "Platform/JSON.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>
#include <vector>

#include "Platform/Numbers.hpp"
#include "Platform/Text.hpp"

namespace platform::json {
namespace {

// Spaces per nesting level in the pretty form.
constexpr int kIndentWidth = 2;
// Doubles up to this magnitude with no fraction print as integers ("1", not "1.0").
constexpr double kLargestExactInteger = 9007199254740992.0;

// Cleans the text first, then escapes it byte by byte. Bytes of multi-byte UTF-8 characters match
// none of the cases and are copied as they are.
void writeString(std::string& out, std::string_view raw) {
    static constexpr char kHex[] = "0123456789abcdef";
    const std::string text = text::sanitizeUtf8(raw);
    out.push_back('"');
    for (const char ch : text) {
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative, pass
        // the test for control characters below and index kHex out of bounds.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 0xF]);
            } else {
                out.push_back(ch);
            }
        }
    }
    out.push_back('"');
}

void writeNumber(std::string& out, const JSON& value) {
    // Unsigned must be tested first, because is_number_integer is also true for unsigned values;
    // one above the int64 maximum would come out negative there.
    if (value.is_number_unsigned()) {
        out += std::to_string(value.get<std::uint64_t>());
        return;
    }
    if (value.is_number_integer()) {
        out += numbers::integer(value.get<std::int64_t>());
        return;
    }
    const double d = value.get<double>();
    // JSON has no notation for NaN or infinity, so these fail instead of producing text no reader
    // accepts.
    if (!std::isfinite(d)) throw JSONError("Cannot write a non-finite number as JSON");
    // 3.0 is written as 3, while 2.5 goes on to the shortest form. The magnitude limit, 2^53, also
    // keeps the cast within int64: 1e300 has no fraction either but must not be cast.
    if (std::trunc(d) == d && std::fabs(d) <= kLargestExactInteger) {
        out += numbers::integer(static_cast<std::int64_t>(d));
        return;
    }
    out += numbers::shortest(d);
}

// Breaks the line and indents the next one: depth 3 gives six spaces.
void newline(std::string& out, int depth) {
    out.push_back('\n');
    out.append(static_cast<std::size_t>(depth * kIndentWidth), ' ');
}

// Appends one value and calls itself for children. `depth` is the number of containers around the
// value; children are indented one level further, and the closing bracket returns to the level of
// the container itself.
void writeValue(std::string& out, const JSON& value, Style style, int depth) {
    const bool pretty = style == Style::pretty;
    // Only containers count towards the limit. The outermost has depth 0, so with a limit of 256
    // the innermost one allowed has depth 255 and a scalar may still sit inside it.
    if (value.is_structured() && depth >= kMaxNestingDepth)
        throw JSONError("Cannot write JSON nested deeper than " + std::to_string(kMaxNestingDepth) + " levels");
    switch (value.type()) {
    case JSON::value_t::null: out += "null"; return;
    case JSON::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
    case JSON::value_t::string: writeString(out, value.get_ref<const std::string&>()); return;
    case JSON::value_t::number_integer:
    case JSON::value_t::number_unsigned:
    case JSON::value_t::number_float: writeNumber(out, value); return;
    case JSON::value_t::array: {
        out.push_back('[');
        if (value.empty()) {
            // An empty container in pretty form holds a blank line: two line breaks, then the
            // indentation of the closing bracket. At depth 0 an empty array is "[", an empty line
            // and "]".
            if (pretty) {
                out.push_back('\n');
                newline(out, depth);
            }
            out.push_back(']');
            return;
        }
        bool first = true;
        for (const auto& element : value) {
            if (!first) out.push_back(',');
            first = false;
            if (pretty) newline(out, depth + 1);
            writeValue(out, element, style, depth + 1);
        }
        if (pretty) newline(out, depth);
        out.push_back(']');
        return;
    }
    case JSON::value_t::object: {
        out.push_back('{');
        if (value.empty()) {
            if (pretty) {
                out.push_back('\n');
                newline(out, depth);
            }
            out.push_back('}');
            return;
        }
        bool first = true;
        // nlohmann keeps object keys in a std::map: byte order, which is code-point order.
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) out.push_back(',');
            first = false;
            if (pretty) newline(out, depth + 1);
            writeString(out, it.key());
            out += pretty ? " : " : ":";
            writeValue(out, it.value(), style, depth + 1);
        }
        if (pretty) newline(out, depth);
        out.push_back('}');
        return;
    }
    // Neither kind has a JSON form; both leave the switch and reach the throw below.
    case JSON::value_t::binary:
    case JSON::value_t::discarded: break;
    }
    throw JSONError("Cannot write this value as JSON");
}

// Finds the deepest nesting of the text without parsing it: brackets inside
// strings do not count. Stops as soon as the limit is passed.
bool nestsTooDeep(std::string_view text) {
    // Counts the brackets open at this point. Whether they match is left to the parser.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string. In "\\" the second
            // backslash is the one skipped and the quote after it closes the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            if (++depth > kMaxNestingDepth) return true;
            break;
        case ']':
        case '}': --depth; break;
        default: break;
        }
    }
    return false;
}

// Builds messages such as "width: expected a number, found string". Being noreturn, it lets
// asInt64 end with this call and no return value.
[[noreturn]] void typeError(std::string_view what, const char* expected, const JSON& value) {
    throw JSONError(std::string(what) + ": expected " + expected + ", found " + value.type_name());
}

} // namespace

// The text is built in a local string, so a throw part-way leaves the caller with nothing
// half-written.
std::string write(const JSON& value, Style style) {
    std::string out;
    writeValue(out, value, style, 0);
    return out;
}

JSON parse(std::string_view text) {
    // Must come before the parser, so that a text nested too deep is refused before any document
    // is built from it.
    if (nestsTooDeep(text))
        throw JSONError("Malformed JSON: nested deeper than " + std::to_string(kMaxNestingDepth) + " levels");
    try {
        return JSON::parse(text.begin(), text.end());
    } catch (const JSON::exception& error) {
        // Rethrown as JSONError, so callers need not know the library's own exception types.
        throw JSONError(std::string("Malformed JSON: ") + error.what());
    }
}

std::optional<JSON> tryParse(std::string_view text) {
    if (nestsTooDeep(text)) return std::nullopt;
    // No callback and no exceptions: malformed text yields a discarded value, which the next line
    // turns into an empty result.
    JSON result = JSON::parse(text.begin(), text.end(), nullptr, false);
    if (result.is_discarded()) return std::nullopt;
    return result;
}

int nestingDepth(const JSON& value) {
    int deepest = 0;
    // Each entry pairs a node with the number of containers around it. For [[1],2] the outer array
    // gives 1, the inner one 2 and the scalars nothing, so the result is 2. An empty container
    // counts as a level too. The pointers stay valid because the value is not changed during the
    // walk.
    std::vector<std::pair<const JSON*, int>> pending{{&value, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (!node->is_structured()) continue;
        deepest = std::max(deepest, depth + 1);
        for (const auto& child : *node) pending.emplace_back(&child, depth + 1);
    }
    return deepest;
}

bool asBool(const JSON& value, std::string_view what) {
    if (!value.is_boolean()) typeError(what, "a boolean", value);
    return value.get<bool>();
}

std::int64_t asInt64(const JSON& value, std::string_view what) {
    // The parser stores non-negative integers as unsigned, so this is the usual path. It needs its
    // own check, since values above the int64 maximum would wrap to negative ones in the cast.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw JSONError(std::string(what) + ": integer out of range");
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    // A float passes only if it is whole and in range. The upper bound is exclusive because the
    // int64 maximum itself has no exact double; the lower bound, -2^63, has one and is allowed.
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // 2^63 is the first double past the int64 range.
        if (std::isfinite(d) && std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            return static_cast<std::int64_t>(d);
        throw JSONError(std::string(what) + ": expected an integer, found " + numbers::shortest(d));
    }
    typeError(what, "an integer", value);
}

// Narrows the result of asInt64, so whole floats are accepted here too. With a 32-bit int,
// 3000000000 passes the first check and fails this one.
int asInt(const JSON& value, std::string_view what) {
    const std::int64_t v = asInt64(value, what);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw JSONError(std::string(what) + ": integer out of range");
    return static_cast<int>(v);
}

// Accepts integers as well as floats; an integer beyond 2^53 may be rounded.
double asDouble(const JSON& value, std::string_view what) {
    if (!value.is_number()) typeError(what, "a number", value);
    return value.get<double>();
}

std::string asString(const JSON& value, std::string_view what) {
    if (!value.is_string()) typeError(what, "a string", value);
    return value.get<std::string>();
}

// Returns a reference into `object`, valid only while that object lives and the entry stays in it.
// A key holding null counts as present.
const JSON& require(const JSON& object, std::string_view key) {
    if (!object.is_object()) throw JSONError("Expected an object holding \"" + std::string(key) + "\"");
    const auto it = object.find(std::string(key));
    if (it == object.end()) throw JSONError("Missing key \"" + std::string(key) + "\"");
    return *it;
}

bool isNullOrMissing(const JSON& object, std::string_view key) {
    // A value that is not an object has no keys, so each key counts as missing and nothing is
    // thrown.
    if (!object.is_object()) return true;
    const auto it = object.find(std::string(key));
    return it == object.end() || it->is_null();
}

std::string formatDate(std::int64_t secondsSinceEpoch) {
    const std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm tm{};
    // Splits the time in UTC, as the literal Z in the format promises: 0 becomes
    // 1970-01-01T00:00:00Z.
    gmtime_r(&t, &tm);
    std::array<char, 32> buf{};
    const std::size_t n = std::strftime(buf.data(), buf.size(), "%Y-%m-%dT%H:%M:%SZ", &tm);
    return std::string(buf.data(), n);
}

std::optional<std::int64_t> parseDate(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SS, an optional fraction, then Z.
    if (text.size() < 20) return std::nullopt;
    // Reads a fixed-width number and demands that all `len` characters are used: "1a" stops after
    // one and is refused. The size check above keeps these positions inside the text.
    auto field = [&](std::size_t pos, std::size_t len) -> std::optional<int> {
        int v = 0;
        const auto* first = text.data() + pos;
        const auto [ptr, ec] = std::from_chars(first, first + len, v);
        if (ec != std::errc{} || ptr != first + len) return std::nullopt;
        return v;
    };
    if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') return std::nullopt;
    // Index 19 is the first character after the seconds. A fraction needs at least one digit and
    // is then dropped: 05.678Z reads as 05Z.
    std::size_t end = 19;
    if (text[end] == '.') {
        ++end;
        const std::size_t digitsStart = end;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        if (end == digitsStart) return std::nullopt;
    }
    // Exactly one character, the Z, may remain. The length is compared first, so text[end] is not
    // read when the digits run to the end of the text.
    if (end + 1 != text.size() || text[end] != 'Z') return std::nullopt;
    const auto year = field(0, 4), month = field(5, 2), day = field(8, 2);
    const auto hour = field(11, 2), minute = field(14, 2), second = field(17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    // Second 60 is let through for leap seconds; timegm carries it into the next minute.
    if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 || *second > 60)
        return std::nullopt;
    std::tm tm{};
    // tm counts years from 1900 and months from 0: March 2024 is 124 and 2.
    tm.tm_year = *year - 1900;
    tm.tm_mon = *month - 1;
    tm.tm_mday = *day;
    tm.tm_hour = *hour;
    tm.tm_min = *minute;
    tm.tm_sec = *second;
    // timegm takes the fields as UTC, where mktime would apply the local time zone.
    // 1970-01-02T00:00:00Z gives 86400.
    return static_cast<std::int64_t>(timegm(&tm));
}

} // namespace platform::json
