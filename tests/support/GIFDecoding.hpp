#pragma once
// Decodes an animated GIF with giflib for tests: the logical screen, the loop
// count of the NETSCAPE2.0 block, and every frame composed onto the canvas as
// a viewer shows it (disposal "do not dispose" and transparency honoured).

#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include <QImage>

#include <gif_lib.h>

namespace testsupport {

struct DecodedGIF {
    int width = 0;
    int height = 0;
    std::optional<int> loopCount;
    std::vector<int> delays;      // centiseconds
    std::vector<QImage> frames;   // composed canvases, Format_RGB32
    std::vector<QRect> rects;     // the stored rectangle of each frame
    std::vector<int> drawnPixels; // the stored pixels of each frame that are not transparent
    bool ok = false;
};

inline DecodedGIF decodeGIF(const std::filesystem::path& file) {
    DecodedGIF out;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
    if (!gif) return out;
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        return out;
    }
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    QImage canvas(out.width, out.height, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        for (int e = 0; e < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && e + 1 < image.ExtensionBlockCount) {
                const ExtensionBlock& data = image.ExtensionBlocks[e + 1];
                if (data.ByteCount >= 3) out.loopCount = data.Bytes[1] | (data.Bytes[2] << 8);
            }
        }
        GraphicsControlBlock gcb{};
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &gcb);
        out.delays.push_back(gcb.DelayTime);
        const GifImageDesc& desc = image.ImageDesc;
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        out.rects.emplace_back(desc.Left, desc.Top, desc.Width, desc.Height);
        out.drawnPixels.push_back(0);
        for (int y = 0; y < desc.Height; ++y)
            for (int x = 0; x < desc.Width; ++x) {
                const int index = image.RasterBits[y * desc.Width + x];
                if (index == gcb.TransparentColor || !map || index >= map->ColorCount) continue;
                ++out.drawnPixels.back();
                const GifColorType c = map->Colors[index];
                canvas.setPixel(desc.Left + x, desc.Top + y, qRgb(c.Red, c.Green, c.Blue));
            }
        out.frames.push_back(canvas.copy());
    }
    DGifCloseFile(gif, &error);
    out.ok = true;
    return out;
}

} // namespace testsupport
