/*
 * Turns the studio's current state into plain values for the header: menu entries, the export
 * button's look, the media to share and the fixed texts. Nothing here keeps state, so each result
 * depends on the arguments, apart from the share choice, which also looks at the disk. The header
 * bar calls these functions again when it needs fresh values, and maps a menu entry back to a
 * command by its kind and, for windows, by its index.
 */
#include "Glimra/Studio/StudioHeaderModel.hpp"

#include <algorithm>
#include <string>

#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace glimra::studio {

namespace {

QString text(std::string_view en, std::string_view tr, VeskLanguage language) {
    return QString::fromStdString(vesk::veskText(en, tr, language));
}

// No file given counts as no file. The error_code overload keeps a failed lookup, such as an
// unreadable folder, from throwing; it just gives false.
bool fileExists(const std::optional<std::filesystem::path>& file) {
    std::error_code error;
    return file && std::filesystem::is_regular_file(*file, error);
}

} // namespace

// The order of this list is the order on screen. An entry with separatorBefore set starts a new
// group, and the windows follow "Refresh Windows" in the last one.
std::vector<MoreMenuItem> moreMenuItems(const std::vector<CaptureWindowInfo>& windows, std::int64_t defaultDelaySeconds,
                                        VeskLanguage l) {
    using Kind = MoreMenuItem::Kind;
    const std::string delay = std::to_string(defaultDelaySeconds);
    std::vector<MoreMenuItem> items{
        {Kind::captureBar,
         text("Capture Bar & Frame (Ctrl+Alt+Space)", "Yakalama Çubuğu ve Çerçeve (Ctrl+Alt+Space)", l)},
        {Kind::hoverSnapWindow, text("Hover-Snap Window…", "Üzerine Gelerek Pencere Yakala…", l), 0, true},
        {Kind::lastRegion, text("Capture Last Region (Ctrl+Alt+6)", "Son Alanı Yakala (Ctrl+Alt+6)", l)},
        {Kind::timedCapture,
         text("Timed Capture — " + delay + "s (Ctrl+Alt+5)", "Zamanlı Yakala — " + delay + "sn (Ctrl+Alt+5)", l)},
        {Kind::liveScrolling, text("Live Scrolling Capture…", "Canlı Uzun Ekran Yakala…", l)},
        {Kind::colorPicker, text("Pixel Color Picker HEX (Ctrl+Alt+8)", "Piksel Renk Seçici HEX (Ctrl+Alt+8)", l)},
        {Kind::pasteImage, text("Paste Image from Clipboard (Ctrl+V)", "Panodan Görsel Yapıştır (Ctrl+V)", l), 0, true},
        {Kind::openMedia, text("Open Image / Video… (Ctrl+O)", "Görsel / Video Aç… (Ctrl+O)", l)},
        {Kind::refreshWindows, text("Refresh Windows", "Pencereleri Yenile", l), 0, true},
    };
    // With 15 windows the first 12 are listed, with 3 all 3, and with none the menu ends at
    // "Refresh Windows".
    const std::size_t shown = std::min(windows.size(), kMoreMenuWindowLimit);
    for (std::size_t i = 0; i < shown; ++i) {
        // The index points into the caller's vector, so it holds only as long as that same list is
        // used to look the window up.
        items.push_back({Kind::window,
                         QString::fromStdString(windows[i].appName) + QStringLiteral(" — ") +
                             QString::fromStdString(windows[i].title),
                         i});
    }
    return items;
}

ExportButtonState exportButtonState(const ExportButtonInputs& in, VeskLanguage l) {
    if (in.mode == StudioMode::videoStudio) {
        const bool hevc = in.codec == VideoExportCodec::hevc;
        // A running export disables the button, so a second one can't be started from it. Any
        // codec other than HEVC gets the MP4 title.
        return {true, VeskSymbol("square.and.arrow.up"),
                hevc ? text("Export HEVC", "HEVC Aktar", l) : text("Export MP4", "MP4 Aktar", l),
                in.hasVideo && !in.isExportingVideo};
    }
    // The raw value is a view with its own length, so the size is passed along rather than relying
    // on a terminating zero. A raw value of "png" would give "Save PNG".
    const std::string_view raw = platform::rawValue(in.format);
    const std::string format =
        QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())).toUpper().toStdString();
    return {false, VeskSymbol("square.and.arrow.down"), text("Save " + format, format + " Kaydet", l),
            in.hasSourceImage || in.hasStitchedImage};
}

bool canShare(bool hasSourceImage, bool hasVideo, bool hasStitchedImage) {
    return hasSourceImage || hasVideo || hasStitchedImage;
}

ShareMedia headerShareMedia(StudioMode mode, const std::optional<std::filesystem::path>& lastVideoExport,
                            const std::optional<std::filesystem::path>& video, const QImage& renderedPreview,
                            const QImage& stitchedPreview) {
    // In the video studio a finished export wins over the recording. If neither file exists any
    // more, control falls through to the images below, so the mode alone doesn't decide the
    // result.
    if (mode == StudioMode::videoStudio) {
        if (fileExists(lastVideoExport)) return {lastVideoExport, {}};
        if (fileExists(video)) return {video, {}};
    }
    if (!renderedPreview.isNull()) return {std::nullopt, renderedPreview};
    if (!stitchedPreview.isNull()) return {std::nullopt, stitchedPreview};
    return {};
}

HeaderTexts headerTexts(VeskLanguage l) {
    // Filled by position: the order must match the members of HeaderTexts. All of them are
    // QString, so two swapped lines would still compile and show the wrong text.
    return {
        text("Area", "Alan", l),
        text("Screen", "Ekran", l),
        text("More", "Diğer", l),
        text("Copy Ctrl+V", "Kopyala Ctrl+V", l),
        text("Copy crisp PNG+TIFF ready for Ctrl+V in any chat app (Ctrl+C)",
             "Herhangi bir sohbette Ctrl+V için net PNG+TIFF kopyala (Ctrl+C)", l),
        text("Share", "Paylaş", l),
        text("Version history & runtime logs", "Sürüm geçmişi ve uygulama logları", l),
        text("Nothing ready to share yet", "Paylaşılacak görsel veya video yok", l),
    };
}

} // namespace glimra::studio
