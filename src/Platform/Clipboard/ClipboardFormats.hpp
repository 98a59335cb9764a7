#pragma once
// MIME types the product puts on the clipboard and the file-list encodings
// that file managers and browsers read.

#include <filesystem>
#include <vector>

#include <QByteArray>

namespace platform::clipboardformats {

inline constexpr const char* kPNG = "image/png";
inline constexpr const char* kTIFF = "image/tiff";
inline constexpr const char* kGIF = "image/gif";
inline constexpr const char* kPlainText = "text/plain";
inline constexpr const char* kURIList = "text/uri-list";
inline constexpr const char* kGnomeCopiedFiles = "x-special/gnome-copied-files";

// "file:///..." lines, each ended by CR LF (RFC 2483).
QByteArray uriList(const std::vector<std::filesystem::path>& files);
// "copy" followed by one file URL per line, the form GNOME file managers paste.
QByteArray gnomeCopiedFiles(const std::vector<std::filesystem::path>& files);
// The local files named by a URI list, in order; comments and URLs that are
// not local files are skipped.
std::vector<std::filesystem::path> localFiles(const QByteArray& uriList);

} // namespace platform::clipboardformats
