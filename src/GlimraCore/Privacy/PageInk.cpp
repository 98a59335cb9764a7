#include "GlimraCore/Privacy/PageInk.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "VeskKit/Vision/VeskFaintInk.hpp"

namespace glimra::privacy {

namespace {

// A pixel this far from its ground (in its most different channel) is ink.
constexpr int kInkContrast = 60;
// A pixel this close to a mark's colour is the mark's ground.
constexpr int kMarkTolerance = 8;
// Ink in a marked cell has the mark's colour within this many pixels on
// every side (and within the mark's height).
constexpr int kMaxMarkReachPx = 48;
// The ground is looked for among colours binned by their top bits first.
constexpr int kBinBitsPerChannel = 4;
constexpr int kBins = 1 << (3 * kBinBitsPerChannel);

int binOf(QRgb pixel) {
    constexpr int shift = 8 - kBinBitsPerChannel;
    return ((qRed(pixel) >> shift) << (2 * kBinBitsPerChannel)) | ((qGreen(pixel) >> shift) << kBinBitsPerChannel) |
           (qBlue(pixel) >> shift);
}

// A pixel's place among the colours of its bin (the bits binOf drops), and
// the colour of a bin and place.
constexpr int kPlaceBitsPerChannel = 8 - kBinBitsPerChannel;
constexpr int kPlacesInBin = 1 << (3 * kPlaceBitsPerChannel);

int lowBitsOf(QRgb pixel) {
    constexpr int mask = (1 << kPlaceBitsPerChannel) - 1;
    return ((qRed(pixel) & mask) << (2 * kPlaceBitsPerChannel)) | ((qGreen(pixel) & mask) << kPlaceBitsPerChannel) |
           (qBlue(pixel) & mask);
}

QRgb colourOf(int bin, int place) {
    auto channel = [&](int fromBlue) {
        const int high = (bin >> (fromBlue * kBinBitsPerChannel)) & ((1 << kBinBitsPerChannel) - 1);
        const int low = (place >> (fromBlue * kPlaceBitsPerChannel)) & ((1 << kPlaceBitsPerChannel) - 1);
        return high << kPlaceBitsPerChannel | low;
    };
    return qRgb(channel(2), channel(1), channel(0));
}

// The colour more than half of `pixels` have, if one does.
std::optional<QRgb> mostOf(const QRgb* pixels, int count) {
    QRgb candidate = 0;
    int lead = 0;
    for (int i = 0; i < count; ++i) {
        if (lead == 0) candidate = pixels[i];
        lead += (pixels[i] | 0xFF000000u) == (candidate | 0xFF000000u) ? 1 : -1;
    }
    int held = 0;
    for (int i = 0; i < count; ++i) held += (pixels[i] | 0xFF000000u) == (candidate | 0xFF000000u);
    return 2 * held > count ? std::optional<QRgb>(candidate) : std::nullopt;
}

void measure(const QImage& picture, QImage& levels, const QRect& area, QRgb ground) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        uchar* to = levels.scanLine(y);
        // A row of pixels mostly of a colour a little off the ground is on a
        // ground of its own (a terminal row drawn on a near colour): its ink
        // is measured from that, so the faint stretch leaves that ground as it is.
        // That ground reaches only as far as its colour does: a row erased in
        // a colour stops at the window's border, which stays on the ground.
        QRgb rowGround = ground;
        int first = area.right() + 1, last = area.right();
        if (const auto most = mostOf(from + area.left(), area.width());
            most && PageInk::colourDistance(*most, ground) <= kInkContrast) {
            rowGround = *most;
            first = area.left();
            while ((from[first] | 0xFF000000u) != (rowGround | 0xFF000000u)) ++first;
            while ((from[last] | 0xFF000000u) != (rowGround | 0xFF000000u)) --last;
        }
        for (int x = area.left(); x <= area.right(); ++x)
            to[x] = uchar(PageInk::colourDistance(from[x], x >= first && x <= last ? rowGround : ground));
    }
}

// Within a ground drawn behind some cells (`marked`), a pixel is measured
// from whichever of that ground and its own lies nearer; but a pixel with
// the mark's colour close by on all four sides lies in a marked cell, its
// ink measured from the mark alone, whatever colour it shares with the page
// (dark text on a light mark on a dark page). A stroke that runs into the
// mark's edge (a glyph in its first or last column) has the mark on that
// side too. `levels` holds each pixel's level from its own ground.
void measureMarkedCells(const QImage& picture, QImage& levels, const TextRegion& marked) {
    const QRect area = marked.bounds.intersected(picture.rect());
    if (area.isEmpty()) return;
    const int width = area.width(), height = area.height();
    const int reach = std::min(height, kMaxMarkReachPx);
    // Per pixel and side: how far the mark's colour lies (0 to reach), or
    // none within reach, or a stroke of ink running into the area's edge.
    const auto none = std::uint8_t(reach + 1), edge = std::uint8_t(reach + 2);
    std::vector<std::uint8_t> up(std::size_t(width) * height, none), down = up, left = up, right = up;
    std::vector<char> onMark(up.size()), stroke(up.size());
    auto at = [&](int x, int y) { return std::size_t(y) * width + x; };
    for (int y = 0; y < height; ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(picture.constScanLine(area.top() + y)) + area.left();
        const uchar* own = levels.constScanLine(area.top() + y) + area.left();
        for (int x = 0; x < width; ++x) {
            onMark[at(x, y)] = PageInk::colourDistance(from[x], marked.ground) <= kMarkTolerance;
            stroke[at(x, y)] = own[x] > kMarkTolerance;
        }
    }
    // The value of a side one pixel on from a neighbour's (`beyond`, none past the area).
    auto next = [&](std::size_t i, std::optional<std::uint8_t> beyond) -> std::uint8_t {
        if (onMark[i]) return 0;
        if (!beyond) return stroke[i] ? edge : none;
        if (*beyond == edge) return stroke[i] ? edge : none;
        return std::uint8_t(std::min<int>(none, *beyond + 1));
    };
    auto from = [](const std::vector<std::uint8_t>& side, bool inside, std::size_t i) {
        return inside ? std::optional<std::uint8_t>(side[i]) : std::nullopt;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            up[at(x, y)] = next(at(x, y), from(up, y > 0, y > 0 ? at(x, y - 1) : 0));
            left[at(x, y)] = next(at(x, y), from(left, x > 0, x > 0 ? at(x - 1, y) : 0));
        }
    for (int y = height - 1; y >= 0; --y)
        for (int x = width - 1; x >= 0; --x) {
            down[at(x, y)] = next(at(x, y), from(down, y + 1 < height, y + 1 < height ? at(x, y + 1) : 0));
            right[at(x, y)] = next(at(x, y), from(right, x + 1 < width, x + 1 < width ? at(x + 1, y) : 0));
        }
    for (int y = 0; y < height; ++y) {
        const QRgb* pixels = reinterpret_cast<const QRgb*>(picture.constScanLine(area.top() + y)) + area.left();
        uchar* to = levels.scanLine(area.top() + y) + area.left();
        for (int x = 0; x < width; ++x) {
            const auto onTheMark = uchar(PageInk::colourDistance(pixels[x], marked.ground));
            const std::size_t i = at(x, y);
            const bool inside = up[i] != none && down[i] != none && left[i] != none && right[i] != none;
            to[x] = inside ? onTheMark : std::min(to[x], onTheMark);
        }
    }
}

// Which rows of `rect` the regions' bounds cover from side to side between them.
std::vector<char> rowsCovered(const QRect& rect, const std::vector<TextRegion>& regions) {
    std::vector<char> covered(static_cast<std::size_t>(rect.height()), 0);
    std::vector<std::pair<int, int>> spans;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        spans.clear();
        for (const auto& region : regions) {
            const QRect r = region.bounds.intersected(rect);
            if (!r.isEmpty() && y >= r.top() && y <= r.bottom()) spans.emplace_back(r.left(), r.right());
        }
        std::sort(spans.begin(), spans.end());
        int reached = rect.left(); // the first column not covered yet
        for (const auto& [left, right] : spans) {
            if (left > reached) break;
            reached = std::max(reached, right + 1);
        }
        covered[static_cast<std::size_t>(y - rect.top())] = reached > rect.right();
    }
    return covered;
}

} // namespace

PageInk::PageInk(const QImage& picture) : PageInk(picture, {}) {}

PageInk::PageInk(const QImage& image, const std::vector<TextRegion>& regions, const std::vector<TextRegion>& cells) {
    if (image.isNull()) return;
    const QImage picture = image.convertToFormat(QImage::Format_RGB32);
    levels_ = QImage(picture.size(), QImage::Format_Grayscale8);
    // The picture's own ground only on the rows the regions leave partly
    // uncovered: a region measures every pixel of its rows again.
    const std::vector<char> covered = rowsCovered(picture.rect(), regions);
    std::optional<QRgb> ground;
    for (int y = 0; y < picture.height();) {
        if (covered[static_cast<std::size_t>(y)]) {
            ++y;
            continue;
        }
        int end = y;
        while (end < picture.height() && !covered[static_cast<std::size_t>(end)]) ++end;
        if (!ground) ground = groundOf(picture, picture.rect());
        measure(picture, levels_, QRect(0, y, picture.width(), end - y), *ground);
        y = end;
    }
    // Larger regions first, so one inside another keeps its own ground.
    std::vector<const TextRegion*> order;
    for (const auto& region : regions) order.push_back(&region);
    std::stable_sort(order.begin(), order.end(), [](const TextRegion* a, const TextRegion* b) {
        return qint64(a->bounds.width()) * a->bounds.height() > qint64(b->bounds.width()) * b->bounds.height();
    });
    for (const TextRegion* region : order)
        measure(picture, levels_, region->bounds.intersected(picture.rect()), region->ground);
    for (const TextRegion& marked : cells) measureMarkedCells(picture, levels_, marked);
    // Text in a colour close to its ground is ink as plain text is.
    levels_ = vesk::vision::stretchFaintInk(levels_);
}

PageInk PageInk::without(const std::vector<QRect>& areas) const {
    PageInk rest;
    rest.levels_ = levels_.copy();
    for (const QRect& area : areas) {
        const QRect within = area.intersected(rest.rect());
        for (int y = within.top(); y <= within.bottom(); ++y)
            std::fill_n(rest.levels_.scanLine(y) + within.left(), within.width(), uchar(0));
    }
    return rest;
}

bool PageInk::isInk(int level) { return level > kInkContrast; }

QRgb PageInk::groundOf(const QImage& picture, const QRect& area) {
    const QRect within = area.intersected(picture.rect());
    if (within.isEmpty()) return qRgb(0, 0, 0);
    std::vector<int> bins(kBins, 0);
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = within.left(); x <= within.right(); ++x) ++bins[static_cast<std::size_t>(binOf(row[x]))];
    }
    const int most = int(std::max_element(bins.begin(), bins.end()) - bins.begin());
    // The colours of that bin by their low bits, in the order of their value
    // (the first of the commonest wins).
    std::vector<int> colours(kPlacesInBin, 0);
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = within.left(); x <= within.right(); ++x)
            if (binOf(row[x]) == most) ++colours[static_cast<std::size_t>(lowBitsOf(row[x]))];
    }
    return colourOf(most, int(std::max_element(colours.begin(), colours.end()) - colours.begin()));
}

} // namespace glimra::privacy
