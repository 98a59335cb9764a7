/*
 * Chooses a free output path for each source before anything is written. One set of normalised
 * paths holds the inputs and the names already given out, and the disk is checked as well.
 */
#include "VeskImageCore/Batch/VeskBatchOutputNames.hpp"

#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int kFirstDuplicateNumber = 2;

// The same file as far as we can tell: the same inode when both exist, else
// the same normalised absolute path.
fs::path identity(const fs::path& path) {
    std::error_code ec;
    // Succeeds only for an existing path and resolves symbolic links, so a link and its target
    // compare equal.
    const fs::path canonical = fs::canonical(path, ec);
    if (!ec) return canonical;
    const fs::path absolute = fs::absolute(path, ec);
    // For a path that does not exist yet, "out/./a.png" and "out/a.png" still come out the same.
    return (ec ? path : absolute).lexically_normal();
}

} // namespace

bool VeskBatchOutputNames::isSafeSuffix(std::string_view suffix) {
    // An empty suffix passes, and so does "-v1.2"; "a..b" does not.
    return suffix.find('/') == std::string_view::npos && suffix.find('\\') == std::string_view::npos &&
           suffix.find("..") == std::string_view::npos && suffix.find('\0') == std::string_view::npos;
}

std::vector<fs::path> VeskBatchOutputNames::plan(const std::vector<fs::path>& sources, const fs::path& outputDirectory,
                                                 std::string_view suffix, std::string_view extension) {
    std::set<fs::path> taken;
    // All inputs go in first, so an early output cannot take the name of a later source.
    for (const auto& source : sources) taken.insert(identity(source));

    std::vector<fs::path> names;
    names.reserve(sources.size());
    for (const auto& source : sources) {
        const std::string base = source.stem().string() + std::string(suffix);
        // append, not "." + text: g++ 12 warns falsely (-Wrestrict) on the latter at -O3.
        const std::string dotExtension = std::string(".").append(extension);
        fs::path candidate = outputDirectory / (base + dotExtension);
        std::error_code ec;
        // The set catches names planned but not yet written, the disk check catches older files.
        // With a free folder, a/cat.png and b/cat.jpg with suffix "-new" and extension "png"
        // become "cat-new.png" and "cat-new 2.png".
        for (int number = kFirstDuplicateNumber; taken.count(identity(candidate)) || fs::exists(candidate, ec);
             ++number)
            candidate = outputDirectory / (base + " " + std::to_string(number) + dotExtension);
        taken.insert(identity(candidate));
        names.push_back(candidate);
    }
    return names;
}
