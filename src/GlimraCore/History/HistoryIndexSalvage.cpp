#include "GlimraCore/History/HistoryIndexSalvage.hpp"

#include <cctype>
#include <cstddef>

namespace glimra::history {

namespace {

// Follows a JSON text one character at a time and tells which characters lie
// inside a string (escapes included), so brackets there are not counted.
class JSONStringScan {
public:
    void open() { inString_ = true; }
    bool within(char c) {
        if (!inString_) return false;
        if (escaped_)
            escaped_ = false;
        else if (c == '\\')
            escaped_ = true;
        else if (c == '"')
            inString_ = false;
        return true;
    }

private:
    bool inString_ = false;
    bool escaped_ = false;
};

} // namespace

std::vector<platform::JSON> salvageIndexObjects(std::string_view bytes, std::size_t maxObjects) {
    std::vector<platform::JSON> objects;
    std::size_t at = 0;
    while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
    if (at == bytes.size() || bytes[at] != '[') return objects;

    // A scan of strings and brackets marks where each element of the array
    // begins and ends; each object found is parsed on its own, so one broken
    // element costs only itself.
    int depth = 0;
    JSONStringScan strings;
    std::size_t objectStart = std::string_view::npos; // of the object being read, if any
    for (; at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (strings.within(c)) continue;
        switch (c) {
        case '"': strings.open(); break;
        case '[':
        case '{':
            if (depth == 1 && c == '{') objectStart = at;
            ++depth;
            break;
        case ']':
        case '}':
            --depth;
            if (depth == 1 && c == '}' && objectStart != std::string_view::npos) {
                if (auto object = platform::json::tryParse(bytes.substr(objectStart, at - objectStart + 1));
                    object && object->is_object()) {
                    objects.push_back(std::move(*object));
                    if (objects.size() >= maxObjects) return objects;
                }
                objectStart = std::string_view::npos;
            }
            if (depth <= 0) return objects; // the array ended (or closed unevenly)
            break;
        default: break;
        }
    }
    return objects;
}

bool hasMoreElementsThan(std::string_view bytes, std::size_t limit) {
    std::size_t at = 0;
    while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
    if (at == bytes.size() || bytes[at] != '[') return false;
    int depth = 0;
    JSONStringScan strings;
    bool elementOpen = false; // something of the current top-level element was seen
    std::size_t elements = 0;
    for (; at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (strings.within(c)) continue;
        if (depth == 1 && !elementOpen && c != ',' && c != ']' && !std::isspace(static_cast<unsigned char>(c))) {
            elementOpen = true;
            if (++elements > limit) return true;
        }
        switch (c) {
        case '"': strings.open(); break;
        case '[':
        case '{': ++depth; break;
        case ']':
        case '}':
            if (--depth <= 0) return false;
            break;
        case ',':
            if (depth == 1) elementOpen = false;
            break;
        default: break;
        }
    }
    return false;
}

} // namespace glimra::history
