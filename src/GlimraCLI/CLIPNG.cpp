// PNG output of the commands: the renderer's PNG (canonical pixels, libspng at
// its default level) written atomically, without the renderer's other engines.
// The encoder makes the pixels canonical itself, and leaves a grab, which
// already is, uncopied.

#include "GlimraCLI/CLIImages.hpp"
#include "GlimraCore/Model/GlimraError.hpp"
#include "Platform/AtomicFile.hpp"
#include "VeskImageCore/Codec/PNGEncoder.hpp"
#include "VeskImageCore/VeskImageCoreError.hpp"

namespace glimra::cli {

void savePNG(const QImage& image, const std::filesystem::path& file) {
    if (image.isNull()) throw GlimraError::exportFailed("Unable to create PNG image destination.");
    std::string bytes;
    try {
        bytes = veskimage::encodePNG(image);
    } catch (const VeskImageCoreError&) {
        throw GlimraError::exportFailed("Unable to finalize PNG encoding.");
    }
    platform::AtomicFile::write(file, bytes);
}

} // namespace glimra::cli
