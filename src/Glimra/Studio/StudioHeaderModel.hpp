#pragma once
// What the studio header shows, as plain values: the "More" menu's entries,
// the primary export button by mode, when Share is possible and what it
// shares, and the header's fixed texts. No widgets; the header reads these.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include <QImage>
#include <QString>

#include "GlimraCore/Capture/ScreenCaptureService.hpp"
#include "GlimraCore/Model/VideoEditConfig.hpp"
#include "VeskImageCore/Codec/VeskImageOutputFormat.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"
#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

enum class StudioMode;

namespace glimra::studio {

struct MoreMenuItem {
    enum class Kind {
        captureBar,
        hoverSnapWindow,
        lastRegion,
        timedCapture,
        liveScrolling,
        colorPicker,
        pasteImage,
        openMedia,
        refreshWindows,
        window,
    } kind;
    QString title;
    std::size_t windowIndex = 0; // into the windows given, for `window`
    bool separatorBefore = false;
};

inline constexpr std::size_t kMoreMenuWindowLimit = 12;

// The capture commands, then "Refresh Windows" and the first twelve windows
// as "app — title".
std::vector<MoreMenuItem> moreMenuItems(const std::vector<CaptureWindowInfo>& windows, std::int64_t defaultDelaySeconds,
                                        VeskLanguage language);

// The primary export button: the video export in the video studio, the image
// save everywhere else.
struct ExportButtonState {
    bool exportsVideo = false;
    VeskSymbol symbol{VeskSymbol("square.and.arrow.down")};
    QString title;
    bool enabled = false;
};

struct ExportButtonInputs {
    StudioMode mode;
    VideoExportCodec codec = VideoExportCodec::h264;
    VeskImageOutputFormat format = VeskImageOutputFormat::png;
    bool hasSourceImage = false;
    bool hasStitchedImage = false;
    bool hasVideo = false;
    bool isExportingVideo = false;
};

ExportButtonState exportButtonState(const ExportButtonInputs& inputs, VeskLanguage language);

// Share needs an image, a video or a stitch result.
bool canShare(bool hasSourceImage, bool hasVideo, bool hasStitchedImage);

// What the header's Share offers: in the video studio the last exported
// video, else the recording, when the file exists; otherwise the editor's
// rendered image, else the stitched preview. Nothing when neither exists.
struct ShareMedia {
    std::optional<std::filesystem::path> file;
    QImage image;
    bool isEmpty() const { return !file && image.isNull(); }
};

ShareMedia headerShareMedia(StudioMode mode, const std::optional<std::filesystem::path>& lastVideoExport,
                            const std::optional<std::filesystem::path>& video, const QImage& renderedPreview,
                            const QImage& stitchedPreview);

// The header's titles and tooltips.
struct HeaderTexts {
    QString area, screen, more, copy, copyHelp, shareHelp, versionHelp, nothingToShare;
};

HeaderTexts headerTexts(VeskLanguage language);

} // namespace glimra::studio
