#pragma once
// Names of the files written into the download folder: a time stamp from the
// injected clock, the format's extension, and a name no earlier file holds.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "Platform/OutputFolder.hpp"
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

// The same in a folder opened through the shared-folder check: the file
// created, open; nothing (errno set) when none could be.
std::optional<platform::OutputFolder::NewFile> createExclusiveFile(const platform::OutputFolder& folder,
                                                                   const std::string& stem,
                                                                   const std::string& extension, unsigned mode);

// Gives `file`, made in `folder`, the first free name of the same series
// (`stem.extension`, `stem-2.extension`...) without replacing any file.
// Nothing when no name could be given; the file then keeps its own name.
std::optional<std::filesystem::path>
publishExclusive(const platform::OutputFolder& folder, const platform::OutputFolder::NewFile& file,
                 const std::string& stem, const std::string& extension,
                 const platform::OutputFolder::PublishCalls& calls = platform::OutputFolder::PublishCalls::system());

} // namespace glimra::capture
