#pragma once
// Removes the files our own writers leave behind when a process dies mid-way:
// hidden temporaries beside a file written atomically, part files beside an
// export. Only names a caller recognises as its own are touched, only regular
// files (never a link, folder or device) of this user, and only once they are
// older than a minute: a younger one may belong to a write still under way in
// another process. Any thread; nothing is kept between calls.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

namespace platform {

class LeftoverSweep {
public:
    static constexpr std::chrono::seconds kMinimumAge{60};

    struct Result {
        std::size_t removed = 0;
        std::size_t failed = 0; // ours and old enough, but the removal failed
    };

    // Sweeps the files directly in `folder` whose names `isOurs` accepts and
    // that were last written at least `minimumAge` ago. Never throws; a
    // missing or unreadable folder sweeps nothing.
    static Result sweep(const std::filesystem::path& folder, const std::function<bool(std::string_view)>& isOurs,
                        std::chrono::seconds minimumAge = kMinimumAge);

    // "." + `fileName` + "." + six letters or digits: the temporary an atomic
    // write of `fileName` makes beside it.
    static bool isAtomicTemporaryOf(std::string_view name, std::string_view fileName);

    // "." + a name + "." + six upper-case hexadecimal digits + `suffix`
    // (".part", ".part.mp4"): the part file of an export that is renamed over
    // its output once complete.
    static bool isHiddenPartFile(std::string_view name, std::string_view suffix);
};

} // namespace platform
