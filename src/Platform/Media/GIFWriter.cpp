#include "Platform/Media/GIFWriter.hpp"

#include <algorithm>
#include <cstring>
#include <deque>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <gif_lib.h>
#include <libimagequant.h>

#include "Platform/Media/MediaError.hpp"

namespace platform::media {

namespace {

constexpr int kMaxLoopCount = 65535;
constexpr int kMaxSide = 65535;
constexpr int kMaxDelayCentiseconds = 65535;
constexpr int kMinWindow = 2;
constexpr int kMaxWindow = 8;
constexpr int kColourResolutionBits = 8;
// A pixel within this much per channel of what was last drawn there is left
// as it is: decoded video carries small noise that would otherwise redraw
// whole frames. More lets text edges drift visibly from the source.
constexpr int kUnchangedTolerance = 1;
// How much further (squared RGB distance) from the source a shown colour may
// be than its redraw and still stay: 12 is 3.5 in one channel or 2 in all
// three. On screen clips it saves 5 % of the bytes for 0.0004 of SSIM;
// 0 saves 1 %.
constexpr int kShownSlack = 12;

struct EncodedFrame {
    QRect rect;
    std::vector<GifColorType> palette; // a power of two in size
    std::vector<GifPixelType> indices; // rect.width() * rect.height()
    int transparentIndex = NO_TRANSPARENT_COLOR;
    int delay = 0;
    std::vector<std::uint8_t> source; // the rectangle's source colours, RGBA
};

struct AttrDeleter {
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
};
struct ImageDeleter {
    void operator()(liq_image* p) const { liq_image_destroy(p); }
};
struct ResultDeleter {
    void operator()(liq_result* p) const { liq_result_destroy(p); }
};

// Which pixels a frame must redraw: those differing by more than the
// tolerance from the colour last drawn there. `drawn` follows every redraw, so
// slow changes add up and get drawn instead of drifting away.
struct ChangeMask {
    QRect rect;                        // bounding box of the changed pixels; empty for none
    std::vector<std::uint8_t> changed; // rect-sized, 1 where the pixel is redrawn
};

ChangeMask markChanges(QImage& drawn, const QImage& current) {
    const int w = current.width(), h = current.height();
    std::vector<std::uint8_t> full(static_cast<std::size_t>(w) * h, 0);
    int top = h, bottom = -1, left = w, right = -1;
    for (int y = 0; y < h; ++y) {
        uchar* d = drawn.scanLine(y);
        const uchar* c = current.constScanLine(y);
        if (std::memcmp(d, c, static_cast<std::size_t>(w) * 4) == 0) continue;
        for (int x = 0; x < w; ++x) {
            const uchar* a = d + x * 4;
            const uchar* b = c + x * 4;
            const int diff = std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
            if (diff <= kUnchangedTolerance) continue;
            std::memcpy(d + x * 4, b, 4);
            full[static_cast<std::size_t>(y) * w + x] = 1;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    ChangeMask mask;
    if (bottom < 0) return mask;
    mask.rect = QRect(QPoint(left, top), QPoint(right, bottom));
    mask.changed.resize(static_cast<std::size_t>(mask.rect.width()) * mask.rect.height());
    for (int y = 0; y < mask.rect.height(); ++y)
        std::memcpy(mask.changed.data() + static_cast<std::size_t>(y) * mask.rect.width(),
                    full.data() + static_cast<std::size_t>(top + y) * w + left, mask.rect.width());
    return mask;
}

EncodedFrame unchangedFrame(int delay) {
    EncodedFrame out;
    out.rect = QRect(0, 0, 1, 1);
    out.palette = {GifColorType{0, 0, 0}, GifColorType{0, 0, 0}};
    out.indices = {0};
    out.transparentIndex = 0;
    out.delay = delay;
    return out;
}

// Quantises `current` (opaque RGBA): the whole frame for the first one, else
// the changed rectangle with the unchanged pixels in it transparent.
EncodedFrame encodeFrame(const QImage& current, std::shared_ptr<const ChangeMask> mask, int delay,
                         const GIFWriterSettings& settings) {
    const bool hasPrevious = mask != nullptr;
    const QRect rect = hasPrevious ? mask->rect : current.rect();
    if (rect.isEmpty()) return unchangedFrame(delay);

    const int w = rect.width(), h = rect.height();
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const uchar* src = current.constScanLine(rect.y() + y) + static_cast<std::size_t>(rect.x()) * 4;
        std::uint8_t* dst = rgba.data() + static_cast<std::size_t>(y) * w * 4;
        std::memcpy(dst, src, static_cast<std::size_t>(w) * 4);
        for (int x = 0; x < w; ++x) dst[x * 4 + 3] = 255;
    }

    std::unique_ptr<liq_attr, AttrDeleter> attr(liq_attr_create());
    if (!attr) throw MediaError("Out of memory for GIF colours");
    liq_set_max_colors(attr.get(), hasPrevious ? 255 : 256);
    liq_set_speed(attr.get(), std::clamp(settings.quantizeSpeed, 1, 10));
    liq_set_quality(attr.get(), 0, std::clamp(settings.maxQuality, 1, 100));
    std::unique_ptr<liq_image, ImageDeleter> image(liq_image_create_rgba(attr.get(), rgba.data(), w, h, 0));
    if (!image) throw MediaError("Cannot prepare a GIF frame");
    if (hasPrevious) {
        // Spend the palette on the pixels that are drawn.
        std::vector<unsigned char> importance(mask->changed.size());
        for (std::size_t i = 0; i < importance.size(); ++i) importance[i] = mask->changed[i] ? 255 : 0;
        liq_image_set_importance_map(image.get(), importance.data(), importance.size(), LIQ_COPY_PIXELS);
    }
    liq_result* raw = nullptr;
    if (liq_image_quantize(image.get(), attr.get(), &raw) != LIQ_OK || !raw)
        throw MediaError("Cannot choose the colours of a GIF frame");
    std::unique_ptr<liq_result, ResultDeleter> result(raw);
    liq_set_dithering_level(result.get(), std::clamp(settings.dithering, 0.0f, 1.0f));

    EncodedFrame out;
    out.rect = rect;
    out.delay = delay;
    out.indices.resize(static_cast<std::size_t>(w) * h);
    if (liq_write_remapped_image(result.get(), image.get(), out.indices.data(), out.indices.size()) != LIQ_OK)
        throw MediaError("Cannot map a GIF frame to its colours");
    const liq_palette* palette = liq_get_palette(result.get());
    const int used = static_cast<int>(palette->count);
    for (int i = 0; i < used; ++i)
        out.palette.push_back({palette->entries[i].r, palette->entries[i].g, palette->entries[i].b});

    if (hasPrevious) {
        out.transparentIndex = used;
        out.palette.push_back({0, 0, 0});
        for (std::size_t i = 0; i < out.indices.size(); ++i)
            if (!mask->changed[i]) out.indices[i] = static_cast<GifPixelType>(used);
    }
    std::size_t size = 2;
    while (size < out.palette.size()) size *= 2;
    out.palette.resize(size, GifColorType{0, 0, 0});
    out.source = std::move(rgba);
    return out;
}

int squaredDistance(const std::uint8_t* rgb, const std::uint8_t* source) {
    const int r = rgb[0] - source[0], g = rgb[1] - source[1], b = rgb[2] - source[2];
    return r * r + g * g + b * b;
}

// Makes a redrawn pixel transparent where the viewer already shows a colour
// about as close to the source as its new one (`shown`: RGB per pixel of the
// screen, kept up to date), then trims the rectangle to the pixels still
// drawn. Compression noise and dithering no longer repaint what looks right,
// and long transparent runs compress well. A kept pixel is at most
// kShownSlack (squared) further from the source than a redraw would be, so
// errors stay bounded instead of adding up.
void keepWhatIsShown(EncodedFrame& frame, std::vector<std::uint8_t>& shown, int screenWidth) {
    const QRect rect = frame.rect;
    const bool canHide = frame.transparentIndex != NO_TRANSPARENT_COLOR;
    int top = rect.height(), bottom = -1, left = rect.width(), right = -1;
    for (int y = 0; y < rect.height(); ++y) {
        std::uint8_t* row = shown.data() + (static_cast<std::size_t>(rect.y() + y) * screenWidth + rect.x()) * 3;
        for (int x = 0; x < rect.width(); ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * rect.width() + x;
            GifPixelType& index = frame.indices[i];
            if (canHide && index == frame.transparentIndex) continue;
            const GifColorType& colour = frame.palette[index];
            const std::uint8_t drawn[3] = {colour.Red, colour.Green, colour.Blue};
            std::uint8_t* now = row + x * 3;
            const std::uint8_t* source = frame.source.data() + i * 4;
            if (canHide && squaredDistance(now, source) <= squaredDistance(drawn, source) + kShownSlack) {
                index = static_cast<GifPixelType>(frame.transparentIndex);
                continue;
            }
            std::memcpy(now, drawn, 3);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    if (!canHide) return;
    if (bottom < 0) {
        frame = unchangedFrame(frame.delay);
        return;
    }
    const QRect kept(QPoint(left, top), QPoint(right, bottom));
    if (kept.size() == rect.size()) return;
    std::vector<GifPixelType> indices(static_cast<std::size_t>(kept.width()) * kept.height());
    for (int y = 0; y < kept.height(); ++y)
        std::memcpy(indices.data() + static_cast<std::size_t>(y) * kept.width(),
                    frame.indices.data() + static_cast<std::size_t>(kept.y() + y) * rect.width() + kept.x(),
                    kept.width());
    frame.indices = std::move(indices);
    frame.rect = kept.translated(rect.topLeft());
}

std::string gifErrorText(int code) {
    const char* text = GifErrorString(code);
    return text ? text : "unknown GIF error";
}

} // namespace

struct GIFWriter::Impl {
    GIFWriterSettings settings;
    GifFileType* gif = nullptr;
    std::deque<std::future<EncodedFrame>> pending;
    QImage drawn;                    // the source colour last drawn at each pixel
    std::vector<std::uint8_t> shown; // RGB a viewer shows at each pixel
    std::size_t window = kMinWindow;
    int written = 0;
    bool finished = false;
    bool failed = false;

    void check(int rc, const char* what) {
        if (rc != GIF_OK) {
            failed = true;
            throw MediaError(std::string(what) + ": " + gifErrorText(gif ? gif->Error : 0));
        }
    }

    void writeFrame(EncodedFrame& frame) {
        if (shown.empty()) shown.resize(static_cast<std::size_t>(settings.size.width()) * settings.size.height() * 3);
        if (!frame.source.empty()) keepWhatIsShown(frame, shown, settings.size.width());
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSE_DO_NOT;
        gcb.UserInputFlag = false;
        gcb.DelayTime = frame.delay;
        gcb.TransparentColor = frame.transparentIndex;
        GifByteType extension[4];
        const auto length = EGifGCBToExtension(&gcb, extension);
        check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension),
              "Cannot write a GIF frame");
        ColorMapObject* map = GifMakeMapObject(static_cast<int>(frame.palette.size()), frame.palette.data());
        if (!map) throw MediaError("Out of memory for a GIF palette");
        const int rc =
            EGifPutImageDesc(gif, frame.rect.x(), frame.rect.y(), frame.rect.width(), frame.rect.height(), false, map);
        GifFreeMapObject(map);
        check(rc, "Cannot write a GIF frame");
        auto* pixels = const_cast<GifPixelType*>(frame.indices.data());
        for (int y = 0; y < frame.rect.height(); ++y)
            check(EGifPutLine(gif, pixels + static_cast<std::size_t>(y) * frame.rect.width(), frame.rect.width()),
                  "Cannot write a GIF frame");
        ++written;
    }

    void writeOldest() {
        std::future<EncodedFrame> next = std::move(pending.front());
        pending.pop_front();
        EncodedFrame frame;
        try {
            frame = next.get();
        } catch (...) {
            failed = true;
            throw;
        }
        writeFrame(frame);
    }

    void drainQuietly() {
        for (auto& f : pending)
            if (f.valid()) f.wait();
        pending.clear();
    }
};

GIFWriter::GIFWriter(const std::filesystem::path& file, const GIFWriterSettings& settings)
    : impl_(std::make_unique<Impl>()) {
    checkSize(settings);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) throw MediaError("Cannot create " + file.string() + ": " + std::strerror(errno));
    start(fd, settings);
}

GIFWriter::GIFWriter(int fd, const GIFWriterSettings& settings) : impl_(std::make_unique<Impl>()) {
    checkSize(settings);
    // A copy of its own: giflib closes the descriptor it writes to.
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) throw MediaError(std::string("Cannot write the GIF file: ") + std::strerror(errno));
    start(own, settings);
}

void GIFWriter::start(int fd, const GIFWriterSettings& settings) {
    Impl& d = *impl_;
    d.settings = settings;
    int error = 0;
    d.gif = EGifOpenFileHandle(fd, &error);
    if (!d.gif) {
        ::close(fd);
        throw MediaError("Cannot start the GIF file: " + gifErrorText(error));
    }
    EGifSetGifVersion(d.gif, true);
    d.check(EGifPutScreenDesc(d.gif, settings.size.width(), settings.size.height(), kColourResolutionBits, 0, nullptr),
            "Cannot write the GIF header");
    const int loops = std::clamp(settings.loopCount, 0, kMaxLoopCount);
    GifByteType loopBlock[3] = {1, static_cast<GifByteType>(loops & 0xFF), static_cast<GifByteType>(loops >> 8)};
    d.check(EGifPutExtensionLeader(d.gif, APPLICATION_EXT_FUNC_CODE), "Cannot write the GIF loop block");
    d.check(EGifPutExtensionBlock(d.gif, 11, "NETSCAPE2.0"), "Cannot write the GIF loop block");
    d.check(EGifPutExtensionBlock(d.gif, 3, loopBlock), "Cannot write the GIF loop block");
    d.check(EGifPutExtensionTrailer(d.gif), "Cannot write the GIF loop block");
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    d.window = std::clamp<std::size_t>(cores, kMinWindow, kMaxWindow);
}

void GIFWriter::checkSize(const GIFWriterSettings& settings) {
    if (settings.size.width() < 1 || settings.size.height() < 1 || settings.size.width() > kMaxSide ||
        settings.size.height() > kMaxSide)
        throw MediaError("GIF size out of range");
}

GIFWriter::~GIFWriter() {
    Impl& d = *impl_;
    d.drainQuietly();
    if (d.gif) {
        int error = 0;
        EGifCloseFile(d.gif, &error);
    }
}

void GIFWriter::addFrame(const QImage& frame, int delayCentiseconds) {
    Impl& d = *impl_;
    if (d.finished || d.failed) throw MediaError("The GIF file is closed");
    if (frame.size() != d.settings.size) throw MediaError("GIF frame size differs from the file's");
    QImage current = frame;
    if (current.format() != QImage::Format_RGBA8888 && current.format() != QImage::Format_RGBA8888_Premultiplied &&
        current.format() != QImage::Format_RGBX8888)
        current = current.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const int delay = std::clamp(delayCentiseconds, 0, kMaxDelayCentiseconds);
    std::shared_ptr<const ChangeMask> mask;
    if (d.drawn.isNull())
        d.drawn = current.copy();
    else
        mask = std::make_shared<const ChangeMask>(markChanges(d.drawn, current));
    d.pending.push_back(std::async(std::launch::async, encodeFrame, current, mask, delay, d.settings));
    while (d.pending.size() >= d.window) d.writeOldest();
}

void GIFWriter::finish() {
    Impl& d = *impl_;
    if (d.finished) return;
    if (d.failed) throw MediaError("The GIF file is closed");
    while (!d.pending.empty()) d.writeOldest();
    d.finished = true;
    int error = 0;
    const int rc = EGifCloseFile(d.gif, &error);
    d.gif = nullptr;
    if (rc != GIF_OK) throw MediaError("Cannot complete the GIF file: " + gifErrorText(error));
}

int GIFWriter::framesWritten() const { return impl_->written; }

} // namespace platform::media
