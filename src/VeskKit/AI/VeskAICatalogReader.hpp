#pragma once
// Reads catalog JSON text straight into the records, without building a
// document tree: the text goes once through the JSON library's event lexer
// (same grammar, numbers and UTF-8 checks as platform::json::parse) into a
// compact list of events, and the records pull their values from it in
// order. Strings are kept in one buffer and copied once, into the record.
// One reader per decoding, one thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class VeskAICatalogReader {
public:
    // Lexes all of `text`. Throws platform::JSONError when it is not one
    // well-formed JSON value or nests deeper than platform::json::kMaxNestingDepth.
    explicit VeskAICatalogReader(std::string_view text);

    // Objects: beginObject, then nextMember until it returns false; after each
    // true the member's value must be read or skipped. `what` names the value
    // in errors. The key stays valid while the reader lives.
    void beginObject(std::string_view what);
    bool nextMember(std::string_view& key);
    // Arrays: beginArray, then nextElement until false, reading one value each time.
    void beginArray(std::string_view what);
    bool nextElement();

    bool atNull() const;
    void skipValue();
    // Typed reads with the rules of platform::json::asBool/asInt64/asDouble/asString.
    bool readBool(std::string_view what);
    std::int64_t readInt64(std::string_view what);
    double readDouble(std::string_view what);
    std::string readString(std::string_view what);

    // Every value read: the end of the text was reached.
    bool atEnd() const { return next_ == events_.size(); }

    enum class Kind : std::uint8_t {
        null,
        boolean,
        integer,
        unsignedInteger,
        floating,
        string,
        key,
        beginObject,
        endObject,
        beginArray,
        endArray
    };
    struct Event {
        Kind kind = Kind::null;
        std::uint32_t length = 0; // of a string or key in `strings_`
        union {
            bool boolean;
            std::int64_t integer;
            std::uint64_t unsignedInteger;
            double floating;
            std::uint64_t offset; // of a string or key in `strings_`
        };
    };

private:
    const Event& take(std::string_view what);
    [[noreturn]] void typeError(std::string_view what, const char* expected, const Event& found) const;

    std::vector<Event> events_;
    std::string strings_;
    std::size_t next_ = 0;

    friend struct VeskAICatalogEventSink;
};
