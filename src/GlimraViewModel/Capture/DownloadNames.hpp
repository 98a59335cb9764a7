#pragma once
// Names of the files written into the download folder: a time stamp from the
// injected clock, the format's extension, and a name no earlier file holds.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "VeskImageCore/Codec/VeskImageOutputFormat.hpp"

namespace glimra::capture {

// "yyyyMMdd-HHmmss" in local time, digits as in the C locale.
std::string downloadTimestamp(std::chrono::system_clock::time_point now);

// The file extension of an export format ("jpg" for JPEG).
std::string downloadExtension(VeskImageOutputFormat format);

// The extension a recording copy keeps: its own, "mp4" when it has none.
std::string recordingExtension(const std::filesystem::path& source);

// Creates an empty file `stem.extension` in `folder`, or `stem-2.extension`,
// `stem-3.extension`... when the name is taken, without ever opening an
// existing file. `mode` is cut by the umask. Returns the path created;
// nothing when none could be.
std::optional<std::filesystem::path> createExclusiveFile(const std::filesystem::path& folder, const std::string& stem,
                                                         const std::string& extension, unsigned mode = 0644);

// The calls that give a finished file its name without replacing another:
// link(2), and renameat2(RENAME_NOREPLACE) for folders without hard links
// (FAT, exFAT, SMB, many FUSE mounts). Tests pass failing ones.
struct PublishCalls {
    using Call = int (*)(const char* from, const char* to);
    Call link;
    Call renameNoReplace;
    static PublishCalls system();
};

// Moves `from` to the first free name of the same series in `folder`
// (`stem.extension`, `stem-2.extension`...) without replacing any file.
// Where neither call is supported the name is looked at first and then
// renamed to. Nothing when no name could be given; `from` then stays.
std::optional<std::filesystem::path> renameExclusive(const std::filesystem::path& from,
                                                     const std::filesystem::path& folder, const std::string& stem,
                                                     const std::string& extension,
                                                     const PublishCalls& calls = PublishCalls::system());

} // namespace glimra::capture
