#include "GlimraCLI/CLIImages.hpp"

#include "GlimraCore/Render/AnnotationAndBeautifyRenderer.hpp"

namespace glimracli {

BeautifyStyle toolBeautifyStyle(bool showWindowChrome) {
    return BeautifyStyle(true, 64, 18, 28, BeautifyGradientPreset::deepCrimson, BeautifyAspectRatio::automatic,
                         true, showWindowChrome, "", "");
}

QImage loadImage(const std::filesystem::path& file) {
    return AnnotationAndBeautifyRenderer::shared().loadCGImage(file);
}

QImage applyBeautify(const QImage& image, const BeautifyStyle& style) {
    return AnnotationAndBeautifyRenderer::shared().applyBeautify(image, style);
}

void savePNG(const QImage& image, const std::filesystem::path& file) {
    AnnotationAndBeautifyRenderer::shared().savePNG(image, file);
}

} // namespace glimracli
