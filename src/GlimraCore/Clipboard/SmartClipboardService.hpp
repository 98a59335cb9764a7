#pragma once
// Puts captures on the clipboard in the form that pastes best elsewhere and
// reads images back. Images go on as PNG carrying their resolution plus a TIFF
// companion; files as URI lists (GIFs with their bytes too); text as text.
// Called on the GUI thread, like the clipboards it writes to.

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include <QImage>

#include "GlimraCore/Clipboard/ClipboardCopyResult.hpp"
#include "GlimraCore/Model/BeautifyStyle.hpp"
#include "GlimraCore/Model/CaptureSettings.hpp"
#include "Platform/Clipboard/Clipboard.hpp"

class SmartClipboardService {
public:
    // Frames an image with a beautify style; throws what the renderer throws.
    using BeautifyRenderer = std::function<QImage(const QImage& image, const BeautifyStyle& style)>;

    static SmartClipboardService& shared();

    // The renderer that draws the beautified mode. `shared()` starts with
    // `rendererBeautify()`; a service without one fails a beautified copy of an
    // enabled style with invalidImage.
    void setBeautifyRenderer(BeautifyRenderer renderer);
    static BeautifyRenderer rendererBeautify();

    // Throws GlimraError (clipboardFailed, or the renderer's error); the
    // clipboard keeps its old contents when anything fails before the write.
    ClipboardCopyResult copyImage(const QImage& image, ClipboardImageMode mode,
                                  const std::optional<BeautifyStyle>& beautifyStyle, double backingScale,
                                  platform::Clipboard& pasteboard);
    // Throws GlimraError::clipboardFailed for a missing file or a refused write.
    void copyMediaFile(const std::filesystem::path& file, platform::Clipboard& pasteboard);
    // Throws GlimraError::clipboardFailed for a refused write.
    void copyText(const std::string& text, platform::Clipboard& pasteboard);
    // PNG first, then TIFF, then the first local file of a URI list; nothing
    // when none of them gives an image.
    std::optional<QImage> readImageFromClipboard(const platform::Clipboard& pasteboard) const;

private:
    static QImage resizeCrisp(const QImage& image, int width, int height);
    static std::string encodePNGWithDPI(const QImage& image, double scale);
    std::optional<BeautifyRenderer> renderer() const;

    mutable std::mutex rendererLock_;
    BeautifyRenderer beautifyRenderer_;
};
