/*
 * Translates the studio's edit settings into compositor options and words the names and results of
 * an export. The option builders narrow 64-bit settings to int and choose a bit rate, or a width
 * and frame cap, for the kind of export. The finished texts are put together from shared helpers
 * for the render time and the frame-cap note, so the three kinds stay alike. Nothing here keeps
 * state.
 */
#include "GlimraViewModel/Video/VideoExportPlan.hpp"

#include <algorithm>
#include <limits>

#include "Platform/Numbers.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace glimra::video {

namespace {

// From this dimension up the higher bit rate applies: 2160 gets 14,000,000, while 1920 gets
// 8,000,000.
constexpr std::int64_t kUltraHDDimension = 2160;
constexpr int kUltraHDBitRate = 14'000'000;
constexpr int kStandardBitRate = 8'000'000;
// The cap limits length through the frame rate: at 15 frames per second, 260 frames last about
// 17.3 seconds and 200 about 13.3.
constexpr int kSavedGIFMaxFrames = 260;
constexpr int kQuickGIFMaxFrames = 200;
constexpr int kGIFLoopForever = 0;

constexpr int kSecondsDecimals = 1;

// "7.7s", Turkish "7.7sn".
std::string secondsText(double seconds, VeskLanguage language) {
    const std::string value = platform::numbers::fixed(seconds, kSecondsDecimals);
    return vesk::veskText(value + "s", value + "sn", language);
}

std::string renderTimeText(double seconds, VeskLanguage language) {
    const std::string value = secondsText(seconds, language);
    return vesk::veskText("rendered in " + value, "işleme süresi " + value, language);
}

// " — 260-frame limit: first 17.3s of 24.8s kept", or nothing for a GIF the
// cap did not cut.
std::string cutNote(const std::optional<GIFExportCoverage>& coverage, VeskLanguage language) {
    // Empty text for an uncut GIF lets the callers append the note without a check.
    if (!coverage || !coverage->cutAtFrameCap) return {};
    // Taken from the coverage and not from the constants, so the note fits both the saved and the
    // quick cap.
    const std::string frames = std::to_string(coverage->frames);
    const std::string kept = secondsText(coverage->keptSeconds, language);
    const std::string whole = secondsText(coverage->rangeSeconds, language);
    // Turkish names the whole range before the kept part, so the two values swap places between
    // the languages.
    return vesk::veskText(" — " + frames + "-frame limit: first " + kept + " of " + whole + " kept",
                          " — " + frames + " kare sınırı: " + whole + "'nin ilk " + kept + "'si alındı", language);
}

// Clamps before narrowing: -5 becomes 0 and 3,000,000,000 becomes 2,147,483,647 instead of
// wrapping.
int toInt(std::int64_t value) { return int(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max())); }

} // namespace

// Also part of the proposed MP4 file name, so a new wording here changes file names too.
std::string codecLabel(VideoExportCodec codec) { return codec == VideoExportCodec::hevc ? "HEVC" : "MP4"; }

VideoExportOptions mp4ExportOptions(const VideoEditConfig& config) {
    const int bitRate = config.maxDimension >= kUltraHDDimension ? kUltraHDBitRate : kStandardBitRate;
    return VideoExportOptions(toInt(config.maxDimension), bitRate, /*includeAudio=*/true, config.codec,
                              config.trimStart, config.trimEnd, config.playbackSpeed, config.showClickRipples,
                              config.rippleColor, config.showKeystrokeHUD);
}

GIFExportOptions gifExportOptions(const VideoEditConfig& config, std::int64_t fps, std::int64_t maxWidth, bool quick) {
    // The quick limit only ever narrows: a setting of 1080 becomes 720, while 480 stays 480. The
    // type is spelled out because std::min needs both arguments alike.
    const std::int64_t width = quick ? std::min<std::int64_t>(maxWidth, kQuickGIFMaxWidth) : maxWidth;
    return GIFExportOptions(toInt(fps), toInt(width), kGIFLoopForever, quick ? kQuickGIFMaxFrames : kSavedGIFMaxFrames,
                            config.trimStart, config.trimEnd, config.playbackSpeed, config.showClickRipples,
                            config.rippleColor, config.showKeystrokeHUD);
}

// Whole seconds, so two exports within one second propose the same name; the save dialog has the
// final word.
std::string proposedMP4Name(VideoExportCodec codec, std::int64_t unixSeconds) {
    return "VeskRec-" + codecLabel(codec) + "-" + std::to_string(unixSeconds) + ".mp4";
}

std::string proposedGIFName(std::int64_t unixSeconds) { return "VeskRec-" + std::to_string(unixSeconds) + ".gif"; }

// Without an extension, because the exclusive creation adds it and may have to put a number in
// front of it.
std::string quickGIFStem(std::int64_t unixSeconds) { return "VeskRec-Quick-" + std::to_string(unixSeconds); }

std::string mp4DoneText(const std::string& codecLabel, const std::string& size, double renderSeconds,
                        VeskLanguage language) {
    // From here on codecLabel is the string parameter, which hides the function of that name.
    const std::string took = renderTimeText(renderSeconds, language);
    return vesk::veskText("✓ Exported " + codecLabel + " (" + size + " · " + took + ") — File ready for Ctrl+V",
                          "✓ " + codecLabel + " dışa aktarıldı (" + size + " · " + took + ") — Dosya Ctrl+V için hazır",
                          language);
}

std::string gifDoneText(const std::string& size, double renderSeconds, const std::optional<GIFExportCoverage>& coverage,
                        VeskLanguage language) {
    const std::string took = renderTimeText(renderSeconds, language);
    // Sits between the size and the closing words, as in "(… · rendered in 7.7s) — 260-frame
    // limit: first 17.3s of 24.8s kept — Ready for Ctrl+V".
    const std::string cut = cutNote(coverage, language);
    return vesk::veskText("✓ Exported GIF (" + size + " · " + took + ")" + cut + " — Ready for Ctrl+V",
                          "✓ GIF aktarıldı (" + size + " · " + took + ")" + cut + " — Ctrl+V için hazır", language);
}

// Also called again later for the clipboard summary, possibly in another language, so it depends
// on its arguments alone.
std::string quickGIFDoneText(const std::string& size, double renderSeconds,
                             const std::optional<GIFExportCoverage>& coverage, VeskLanguage language) {
    const std::string took = renderTimeText(renderSeconds, language);
    const std::string cut = cutNote(coverage, language);
    return vesk::veskText("✓ GIF ready for Ctrl+V (" + size + " · " + took + ")" + cut,
                          "✓ GIF Ctrl+V ile yapıştırmaya hazır (" + size + " · " + took + ")" + cut, language);
}

} // namespace glimra::video
