/*
 * Locates the program's resource folder and reads string values out of the Info.plist in it.
 * main() settles the folder once for the process, and the instance methods work from that stored
 * path. infoString() goes through readInfoPlist(), where expat drives an InfoPlistReader: its
 * element and text callbacks fill a map, which is handed out only when the whole document parses.
 * Nothing is cached, so infoString() reads and parses the file anew on each call.
 */
#include "Platform/Bundle.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include <expat.h>

namespace platform {
namespace fs = std::filesystem;

Bundle::Bundle(fs::path resourcesDir) : resourcesDir_(std::move(resourcesDir)) {}

fs::path Bundle::executablePath() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : exe;
}

const Bundle& Bundle::main() {
    // Runs once, on the first call, so a later change of the environment has no effect. An empty
    // variable counts as unset. An executable at /opt/app/bin/tool gives /opt/app/share/glimra.
    static const Bundle bundle = [] {
        if (const char* dir = std::getenv("GLIMRA_SHARE_DIR"); dir && *dir) return Bundle(dir);
        const fs::path exe = executablePath();
        return Bundle(exe.parent_path().parent_path() / "share" / "glimra");
    }();
    return bundle;
}

bool Bundle::exists() const {
    std::error_code error;
    return fs::is_directory(resourcesDir_, error);
}

std::optional<std::string> Bundle::infoString(const std::string& key) const {
    const auto info = readInfoPlist(infoPlistPath());
    if (!info) return std::nullopt;
    const auto it = info->find(key);
    if (it == info->end()) return std::nullopt;
    return it->second;
}

std::optional<fs::path> Bundle::resource(const std::string& name) const {
    // Resource names are plain relative paths inside the bundle.
    const fs::path rel(name);
    // Joining an absolute path with operator/ would drop resourcesDir_ altogether, and an empty
    // name would yield the folder itself. A ".." part is refused wherever it stands, even in
    // "a/../b", which would stay inside.
    if (name.empty() || rel.is_absolute()) return std::nullopt;
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    const fs::path path = resourcesDir_ / rel;
    std::error_code error;
    if (!fs::exists(path, error)) return std::nullopt;
    return path;
}

namespace {

// The string values of the first top-level dictionary: a <dict> inside
// <plist> elements only, its direct <key>/<string> children in pairs.
struct InfoPlistReader {
    std::vector<std::string> open; // names of the elements we are inside
    std::size_t dictLevel = 0;     // open.size() inside the top dictionary, 0 outside
    bool sawTopDict = false;
    enum class Collecting { nothing, key, value } collecting = Collecting::nothing;
    std::string text;
    std::optional<std::string> pendingKey;
    std::map<std::string, std::string> values;

    bool onlyPlistAround() const {
        return std::all_of(open.begin(), open.end(), [](const std::string& name) { return name == "plist"; });
    }

    void start(const std::string& name) {
        if (dictLevel == 0 && name == "dict" && onlyPlistAround()) {
            open.push_back(name);
            dictLevel = open.size();
            sawTopDict = true;
            pendingKey.reset();
            return;
        }
        open.push_back(name);
        // Only direct children of the dictionary count. With plist and dict open, dictLevel is 2
        // and a direct key makes open.size() 3; a key in a nested dict makes it 4 and is passed
        // over.
        if (dictLevel == 0 || open.size() != dictLevel + 1) return;
        text.clear();
        if (name == "key") {
            collecting = Collecting::key;
        } else if (name == "string") {
            collecting = Collecting::value;
        } else {
            collecting = Collecting::nothing;
            // A value of another type, such as an array or an integer, uses up its key; otherwise
            // the next string would be stored under it.
            pendingKey.reset();
        }
    }

    void end() {
        if (dictLevel != 0 && open.size() == dictLevel + 1) {
            if (collecting == Collecting::key) {
                pendingKey = text;
            } else if (collecting == Collecting::value) {
                // A string with no key before it is dropped, and a repeated key keeps its last
                // value.
                if (pendingKey) values[*pendingKey] = text;
                pendingKey.reset();
            }
            collecting = Collecting::nothing;
        }
        // Tested before the pop, while the closing dict is still counted in open.
        if (open.size() == dictLevel) dictLevel = 0;
        open.pop_back();
    }

    void characters(std::string_view data) {
        // Expat may hand over one run of text in several pieces, so they are appended. The depth
        // test leaves out text of elements nested inside a key or string.
        if (collecting != Collecting::nothing && open.size() == dictLevel + 1) text += data;
    }
};

} // namespace

std::optional<std::map<std::string, std::string>> Bundle::readInfoPlist(const fs::path& file) {
    std::ifstream input(file, std::ios::binary);
    if (!input) return std::nullopt;
    const std::string content{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    if (input.bad()) return std::nullopt;

    // Expat gets a bare pointer to the reader, which has to live until XML_Parse returns.
    InfoPlistReader reader;
    const std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(
        XML_ParserCreate("UTF-8"), &XML_ParserFree);
    if (!parser) return std::nullopt;
    XML_SetUserData(parser.get(), &reader);
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const XML_Char* name, const XML_Char**) { static_cast<InfoPlistReader*>(data)->start(name); },
        [](void* data, const XML_Char*) { static_cast<InfoPlistReader*>(data)->end(); });
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* text, int length) {
        static_cast<InfoPlistReader*>(data)->characters(std::string_view(text, static_cast<std::size_t>(length)));
    });
    // XML_TRUE marks the buffer as the whole document, so a truncated file fails instead of giving
    // the values read so far. sawTopDict tells an empty dictionary, which gives an empty map, from
    // a document without one.
    if (XML_Parse(parser.get(), content.data(), static_cast<int>(content.size()), XML_TRUE) != XML_STATUS_OK ||
        !reader.sawTopDict)
        return std::nullopt;
    return reader.values;
}

} // namespace platform
