// The check of a media file before it is copied; the only file of the image
// helpers that opens FFmpeg.

#include <QImageReader>

#include "GlimraCLI/CLIArguments.hpp"
#include "GlimraCLI/CLIImages.hpp"
#include "Platform/Media/MediaError.hpp"
#include "Platform/Media/VideoReader.hpp"

namespace glimra::cli {

namespace {

CLIFailure notAVideo(const std::filesystem::path& file) {
    return unreadableFile(file, "Not a video file", "Bir video dosyas\u0131 de\u011Fil");
}

} // namespace

void checkMediaFile(const std::filesystem::path& file, bool gif) {
    checkReadableFile(file);
    if (gif) {
        QImageReader reader(QString::fromStdString(file.string()));
        if (reader.format() != "gif")
            throw unreadableFile(file, "Not a GIF image", "Bir GIF g\u00F6r\u00FCnt\u00FCs\u00FC de\u011Fil");
        return;
    }
    try {
        platform::media::VideoReader reader(file);
        if (!reader.nextDecoded()) throw notAVideo(file);
    } catch (const platform::media::MediaError&) {
        throw notAVideo(file);
    }
}

} // namespace glimra::cli
