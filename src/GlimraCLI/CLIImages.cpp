/*
 * Turns a path into a decoded image or a failure that names the cause, and sends finished images
 * to a PNG file, the clipboard or both. loadImage has checkReadableFile test the path first, then
 * decodes, and asks undecodable for a reason only when the decoder returned a null image. The
 * named causes carry an English and a Turkish text, and veskText picks between them when the
 * failure is built.
 */
#include "GlimraCLI/CLIImages.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <QImageReader>

#include "GlimraCLI/CLIApplication.hpp"
#include "GlimraCLI/CLIArguments.hpp"
#include "GlimraCore/Clipboard/SmartClipboardService.hpp"
#include "GlimraCore/Model/GlimraError.hpp"
#include "GlimraCore/Render/AnnotationAndBeautifyRenderer.hpp"
#include "GlimraCore/Render/PictureFileReader.hpp"
#include "VeskImageCore/Codec/HeifCodec.hpp"
#include "VeskImageCore/Codec/RawDecoder.hpp"
#include "VeskImageCore/ImagePixels.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace glimra::cli {

namespace {

// One cause in both languages; a new cause needs both texts, since the language is chosen only in
// unreadableFile.
struct Cause {
    const char* en;
    const char* tr;
};

constexpr double kClipboardBackingScale = 2.0;

constexpr Cause kNoSuchFile{"No such file", "B\u00F6yle bir dosya yok"};
constexpr Cause kFolder{"Is a folder", "Bir klas\u00F6r"};
constexpr Cause kNotRegular{"Not a regular file", "Normal bir dosya de\u011Fil"};
constexpr Cause kEmpty{"Empty file", "Bo\u015F dosya"};
constexpr Cause kNotAnImage{"Not an image file", "Bir g\u00F6r\u00FCnt\u00FC dosyas\u0131 de\u011Fil"};
constexpr Cause kTruncated{"Truncated or damaged image", "Kesik veya bozuk g\u00F6r\u00FCnt\u00FC"};
constexpr Cause kTooLarge{"Image too large", "G\u00F6r\u00FCnt\u00FC \u00E7ok b\u00FCy\u00FCk"};
constexpr Cause kLinkLoop{"Too many levels of symbolic links",
                          "\u00C7ok fazla sembolik ba\u011Flant\u0131 d\u00FCzeyi"};
constexpr Cause kNotAFolder{"A part of the path is not a folder", "Yolun bir par\u00E7as\u0131 klas\u00F6r de\u011Fil"};
constexpr Cause kNoPermission{"Permission denied", "Eri\u015Fim izni yok"};

CLIFailure unreadable(const std::filesystem::path& file, const Cause& cause) {
    return unreadableFile(file, cause.en, cause.tr);
}

// Takes an errno value, which callers must pass before another call can change it. Codes without a
// text of their own fall back to the system's wording from strerror.
CLIFailure unreadable(const std::filesystem::path& file, int error) {
    switch (error) {
    case ENOENT: return unreadable(file, kNoSuchFile);
    case ELOOP: return unreadable(file, kLinkLoop);
    case ENOTDIR: return unreadable(file, kNotAFolder);
    case EACCES:
    case EPERM: return unreadable(file, kNoPermission);
    default: return CLIFailure("Cannot read '" + file.string() + "': " + std::strerror(error));
    }
}

} // namespace

CLIFailure unreadableFile(const std::filesystem::path& file, const std::string& cause,
                          const std::string& turkishCause) {
    const std::string path = file.string();
    return CLIFailure(
        vesk::veskText("Cannot read '" + path + "': " + cause, "'" + path + "' okunam\u0131yor: " + turkishCause));
}

// The order of the tests decides which cause is told: an empty file that may not be opened is
// reported as a permission problem, not as empty.
void checkReadableFile(const std::filesystem::path& file) {
    struct stat st {};
    // stat follows symbolic links, so a link is judged by its target, and a dangling one is
    // reported as a missing file.
    if (::stat(file.c_str(), &st) != 0) throw unreadable(file, errno);
    if (S_ISDIR(st.st_mode)) throw unreadable(file, kFolder);
    if (!S_ISREG(st.st_mode)) throw unreadable(file, kNotRegular);
    // Opened only once it is known to be a regular file, because opening a FIFO for reading would
    // block until a writer appears. The descriptor serves just to prove that reading is permitted.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw unreadable(file, errno);
    ::close(fd);
    if (st.st_size == 0) throw unreadable(file, kEmpty);
}

namespace {

// Why a readable file gave no image: no decoder knows it, it is too large, or
// its data ends early or is damaged.
CLIFailure undecodable(const std::filesystem::path& file) {
    QImageReader reader(QString::fromStdString(file.string()));
    // Qt's own format detection is asked first; HEIF and raw files count as known even when Qt has
    // no reader for them.
    const bool known = !reader.format().isEmpty() || veskimage::looksLikeHeif(file) || veskimage::hasRawExtension(file);
    if (!known) return unreadable(file, kNotAnImage);
    const QSize size = reader.size();
    // A size the reader can't tell is invalid and skips this test, so such a file is reported as
    // truncated or damaged.
    if (size.isValid() && !veskimage::fitsPixelLimits(size.width(), size.height())) return unreadable(file, kTooLarge);
    return unreadable(file, kTruncated);
}

} // namespace

BeautifyStyle toolBeautifyStyle(bool showWindowChrome) {
    return BeautifyStyle(true, 64, 18, 28, BeautifyGradientPreset::deepCrimson, BeautifyAspectRatio::automatic, true,
                         showWindowChrome, "", "");
}

namespace {

// Marked noreturn because it always throws, which lets loadImage call it from a catch block and
// carry on without a value to return.
[[noreturn]] void refuseSize(const PictureTooLargeError& error) {
    const QSize size = error.declaredSize();
    const std::string pixels = std::to_string(size.width()) + "\u00D7" + std::to_string(size.height());
    // Widened before multiplying: 50000 × 50000 is 2,500,000,000, more than a 32-bit int holds.
    const std::string declared = megapixelsText(std::int64_t(size.width()) * size.height());
    const std::string limit = megapixelsText(error.maxPixels());
    throw CLIFailure(vesk::veskText("The image is too large: " + pixels + " pixels (" + declared +
                                        " megapixels); this command reads at most " + limit + " megapixels.",
                                    "G\u00F6r\u00FCnt\u00FC \u00E7ok b\u00FCy\u00FCk: " + pixels + " piksel (" +
                                        declared + " megapiksel); bu komut en fazla " + limit + " megapiksel okur."));
}

} // namespace

QImage loadImage(const std::filesystem::path& file, std::int64_t maxPixels, veskimage::PixelForm form) {
    // Done before decoding so that a missing file, a folder or an empty file gets its exact cause
    // instead of a decoder's failure.
    checkReadableFile(file);
    QImage image;
    try {
        image = decodePictureFile(file, maxPixels, form);
    } catch (const PictureTooLargeError& error) {
        refuseSize(error);
    } catch (const PictureScanLimitError& error) {
        throw unreadableFile(file, error.description(VeskLanguage::en), error.description(VeskLanguage::tr));
    }
    // The decoder can also fail without throwing; a null image is turned into a failure here, so
    // callers never receive one.
    if (image.isNull()) throw undecodable(file);
    return image;
}

QImage fitWithin(const QImage& image, std::int64_t maxPixels) {
    const std::int64_t pixels = std::int64_t(image.width()) * image.height();
    if (pixels <= maxPixels) return image;
    // The square root spreads the reduction over both sides: 8000 × 8000 is 64,000,000 pixels, and
    // with a limit of 16,000,000 the scale is sqrt(0.25) = 0.5, giving 4000 × 4000.
    const double scale = std::sqrt(static_cast<double>(maxPixels) / static_cast<double>(pixels));
    // The casts round down, and the lower bound of 1 keeps a very thin image from getting a side
    // of zero.
    const int width = std::max(1, static_cast<int>(image.width() * scale));
    const int height = std::max(1, static_cast<int>(image.height() * scale));
    return image.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage applyBeautify(const QImage& image, const BeautifyStyle& style) {
    return AnnotationAndBeautifyRenderer::shared().applyBeautify(image, style);
}

void writeAndCopy(const QImage& image, const std::optional<std::string>& output, bool copy) {
    if (output) savePNG(image, resolvePath(*output));
    if (copy) {
        SmartClipboardService::shared().copyImage(image, ClipboardImageMode::nativeRetinaPNG, std::nullopt,
                                                  kClipboardBackingScale, commandClipboard());
        // Reached only when copyImage did not throw, so the keeper is never asked to hold a copy
        // that failed.
        keepClipboardAfterExit();
    }
}

} // namespace glimra::cli
