#include "GlimraCLI/CLIImages.hpp"

#include "GlimraCLI/CLIArguments.hpp"
#include "GlimraCore/Model/GlimraError.hpp"
#include "Platform/AtomicFile.hpp"
#include "VeskImageCore/Codec/ImageFileDecoder.hpp"
#include "VeskImageCore/Codec/PngEncoder.hpp"
#include "VeskImageCore/ImagePixels.hpp"

namespace glimracli {

BeautifyStyle toolBeautifyStyle(bool showWindowChrome) {
    return BeautifyStyle(true, 64, 18, 28, BeautifyGradientPreset::deepCrimson, BeautifyAspectRatio::automatic,
                         true, showWindowChrome, "", "");
}

QImage loadImage(const std::filesystem::path& file) {
    QImage image = veskimage::decodeImageFile(file);
    if (image.isNull()) throw GlimraError::invalidImage();
    return image;
}

QImage applyBeautify(const QImage&, const BeautifyStyle&) {
    throw CLIFailure("Beautify is not available in this build yet.");
}

void savePNG(const QImage& image, const std::filesystem::path& file) {
    platform::AtomicFile::write(file, veskimage::encodePng(veskimage::toCanonical(image)));
}

} // namespace glimracli
