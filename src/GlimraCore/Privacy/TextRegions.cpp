#include "GlimraCore/Privacy/TextRegions.hpp"

#include <QString>

#include "GlimraCore/Privacy/PageInk.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace glimra::privacy {

namespace {

// A pixel whose red, green and blue each lie this close to a ground's is of
// that ground: a terminal's ground is flat, and a dark one (#1E1E1E) stays
// apart from a black desktop.
constexpr int kGroundTolerance = 20;
// The ground is sampled on a ring this far outside a word's box.
constexpr int kRingOffsetPx = 2;

qint64 area(const QRect& r) { return qint64(r.width()) * r.height(); }

int colourDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

QRect pixelBox(const QRectF& normalised, QSize size) {
    return QRect(QPoint(int(std::floor(normalised.left() * size.width())),
                        int(std::floor((1.0 - normalised.bottom()) * size.height()))),
                 QPoint(int(std::ceil(normalised.right() * size.width())) - 1,
                        int(std::ceil((1.0 - normalised.top()) * size.height())) - 1));
}

// The boxes of the recognised words (a line's own box where it has none).
std::vector<QRect> wordBoxes(const VeskOCRResult& result, QSize size) {
    std::vector<QRect> boxes;
    for (const auto& line : result.lines) {
        if (line.text.empty()) continue;
        if (line.words.empty()) boxes.push_back(pixelBox(line.boundingBox, size));
        for (const auto& word : line.words)
            if (!word.text.empty()) boxes.push_back(pixelBox(word.boundingBox, size));
    }
    return boxes;
}

class GroundLabels {
public:
    explicit GroundLabels(const QImage& picture)
        : picture_(picture), labels_(static_cast<std::size_t>(picture.width()) * picture.height(), -1) {}

    int labelAt(QPoint p) const { return labels_[index(p)]; }

    // Labels every pixel of `ground`'s colour connected to `seed` (four
    // neighbours) and returns their extent.
    QRect fill(QPoint seed, QRgb ground, int label) {
        QRect extent(seed, QSize(1, 1));
        std::vector<QPoint> pending{seed};
        labels_[index(seed)] = label;
        const QRect all = picture_.rect();
        while (!pending.empty()) {
            const QPoint p = pending.back();
            pending.pop_back();
            if (p.x() < extent.left()) extent.setLeft(p.x());
            if (p.x() > extent.right()) extent.setRight(p.x());
            if (p.y() < extent.top()) extent.setTop(p.y());
            if (p.y() > extent.bottom()) extent.setBottom(p.y());
            for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                const QPoint n = p + step;
                if (!all.contains(n) || labels_[index(n)] >= 0 || !isGround(n, ground)) continue;
                labels_[index(n)] = label;
                pending.push_back(n);
            }
        }
        return extent;
    }

    bool isGround(QPoint p, QRgb ground) const {
        return colourDistance(reinterpret_cast<const QRgb*>(picture_.constScanLine(p.y()))[p.x()], ground) <=
               kGroundTolerance;
    }

private:
    std::size_t index(QPoint p) const { return static_cast<std::size_t>(p.y()) * picture_.width() + p.x(); }

    const QImage& picture_;
    std::vector<int> labels_;
};

// The colour most pixels of the ring around `box` have, and one of them.
std::optional<std::pair<QRgb, QPoint>> groundAround(const QImage& picture, const QRect& box) {
    const QRect ring = box.adjusted(-kRingOffsetPx, -kRingOffsetPx, kRingOffsetPx, kRingOffsetPx);
    std::map<QRgb, std::pair<int, QPoint>> colours;
    auto sample = [&](int x, int y) {
        if (!picture.rect().contains(x, y)) return;
        auto& [count, at] = colours[reinterpret_cast<const QRgb*>(picture.constScanLine(y))[x] | 0xFF000000u];
        if (count++ == 0) at = QPoint(x, y);
    };
    for (int x = ring.left(); x <= ring.right(); ++x) sample(x, ring.top()), sample(x, ring.bottom());
    for (int y = ring.top() + 1; y < ring.bottom(); ++y) sample(ring.left(), y), sample(ring.right(), y);
    if (colours.empty()) return std::nullopt;
    const auto most = std::max_element(colours.begin(), colours.end(),
                                       [](const auto& a, const auto& b) { return a.second.first < b.second.first; });
    return std::pair<QRgb, QPoint>{most->first, most->second.second};
}

} // namespace

std::vector<TextRegion> findTextRegions(const QImage& image, const VeskOCRResult& result) {
    if (image.isNull()) return {};
    const QImage picture = image.convertToFormat(QImage::Format_RGB32);
    GroundLabels labels(picture);
    // Each component of one ground, and the region it became once a word
    // was seen lying on it (-1: none yet).
    struct Component {
        QRect extent;
        QRgb ground;
        int region = -1;
    };
    std::vector<Component> components;
    std::vector<TextRegion> regions;
    for (const QRect& box : wordBoxes(result, picture.size())) {
        if (box.isEmpty()) continue;
        const auto ground = groundAround(picture, box);
        if (!ground) continue;
        int label = labels.labelAt(ground->second);
        if (label < 0) {
            label = int(components.size());
            components.push_back({labels.fill(ground->second, ground->first, label), ground->first});
        }
        Component& component = components[static_cast<std::size_t>(label)];
        // The ground must hold the word: not a gradient's or a picture's patch
        // beside it, nor a window's edge read as a sign.
        if (component.region >= 0 || !component.extent.contains(box.adjusted(1, 1, -1, -1))) continue;
        component.region = int(regions.size());
        regions.push_back({component.extent, component.ground});
    }
    return regions;
}

int regionOf(const std::vector<TextRegion>& regions, const QRectF& box) {
    int best = -1;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const QRect& bounds = regions[i].bounds;
        if (!QRectF(bounds.left(), bounds.top(), bounds.width(), bounds.height()).contains(box.center())) continue;
        if (best < 0 || area(bounds) < area(regions[static_cast<std::size_t>(best)].bounds)) best = int(i);
    }
    return best;
}

std::vector<QRect> regionsInside(const std::vector<TextRegion>& regions, int region) {
    std::vector<QRect> inside;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        if (region < 0) {
            inside.push_back(regions[i].bounds);
            continue;
        }
        const QRect& outer = regions[static_cast<std::size_t>(region)].bounds;
        if (int(i) != region && regions[i].bounds.intersects(outer) && area(regions[i].bounds) < area(outer))
            inside.push_back(regions[i].bounds);
    }
    return inside;
}

VeskOCRResult splitAtRegionEdges(const VeskOCRResult& result, const std::vector<TextRegion>& regions,
                                 const PageInk& ink) {
    if (regions.empty()) return result;
    const QSize size = ink.size();
    const double w = size.width(), h = size.height();
    // A run of the word's columns in one region, and the columns in it that hold ink.
    struct Segment {
        int region, first, last;
        int inkFirst = -1, inkLast = -1, inked = 0;
    };
    VeskOCRResult out = result;
    for (auto& line : out.lines) {
        bool changed = false;
        std::vector<VeskOCRWord> words;
        for (const auto& word : line.words) {
            const QRect box = pixelBox(word.boundingBox, size).intersected(ink.rect());
            const double middle = box.center().y();
            auto regionAtColumn = [&](int x) { return regionOf(regions, QRectF(x, middle, 1, 0)); };
            if (box.isEmpty() || regionAtColumn(box.left()) == regionAtColumn(box.right())) {
                words.push_back(word);
                continue;
            }
            std::vector<Segment> segments;
            for (int x = box.left(); x <= box.right(); ++x) {
                const int region = regionAtColumn(x);
                if (segments.empty() || segments.back().region != region) segments.push_back({region, x, x});
                Segment& at = segments.back();
                at.last = x;
                bool inked = false;
                for (int y = box.top(); y <= box.bottom() && !inked; ++y) inked = ink.inked(x, y);
                if (!inked) continue;
                if (at.inkFirst < 0) at.inkFirst = x;
                at.inkLast = x;
                ++at.inked;
            }
            std::erase_if(segments, [](const Segment& s) { return s.inked == 0; });
            const QString text = QString::fromStdString(word.text);
            if (segments.size() < 2 || text.size() < 2) {
                words.push_back(word);
                continue;
            }
            // Characters go as the columns holding ink do: a frame between
            // two windows is a column or two, however far apart.
            int inkWidth = 0;
            for (const auto& segment : segments) inkWidth += segment.inked;
            int taken = 0, widthSoFar = 0;
            for (const auto& segment : segments) {
                widthSoFar += segment.inked;
                const int until = int(std::lround(double(text.size()) * widthSoFar / inkWidth));
                QString piece = text.mid(taken, until - taken);
                taken = until;
                // The gap the recogniser read between the windows.
                while (!piece.isEmpty() && (piece.front() == u'_' || piece.front().isSpace())) piece.remove(0, 1);
                while (!piece.isEmpty() && (piece.back() == u'_' || piece.back().isSpace())) piece.chop(1);
                if (piece.isEmpty()) continue;
                words.push_back(
                    {piece.toStdString(), QRectF(segment.inkFirst / w, 1.0 - (box.bottom() + 1) / h,
                                                 (segment.inkLast + 1 - segment.inkFirst) / w, box.height() / h)});
            }
            changed = true;
        }
        if (!changed) continue;
        std::string text;
        for (const auto& word : words) text += (text.empty() ? "" : " ") + word.text;
        line.text = std::move(text);
        line.words = std::move(words);
    }
    return out;
}

VeskOCRResult linesInRegion(const VeskOCRResult& result, const std::vector<TextRegion>& regions, int region,
                            QSize imageSize) {
    const double w = imageSize.width(), h = imageSize.height();
    auto regionAt = [&](const QRectF& normalised) {
        return regionOf(regions, QRectF(normalised.left() * w, (1.0 - normalised.bottom()) * h, normalised.width() * w,
                                        normalised.height() * h));
    };
    std::vector<VeskOCRLine> lines;
    for (const auto& line : result.lines) {
        if (line.words.empty()) {
            if (regionAt(line.boundingBox) == region) lines.push_back(line);
            continue;
        }
        std::vector<VeskOCRWord> words;
        for (const auto& word : line.words)
            if (regionAt(word.boundingBox) == region) words.push_back(word);
        if (words.size() == line.words.size()) {
            lines.push_back(line);
            continue;
        }
        if (words.empty()) continue;
        std::string text;
        double left = words.front().boundingBox.left(), right = words.front().boundingBox.right();
        for (const auto& word : words) {
            text += (text.empty() ? "" : " ") + word.text;
            left = std::min(left, word.boundingBox.left());
            right = std::max(right, word.boundingBox.right());
        }
        VeskOCRLine part(std::move(text), QRectF(left, line.boundingBox.top(), right - left, line.boundingBox.height()),
                         line.confidence);
        part.words = std::move(words);
        lines.push_back(std::move(part));
    }
    return VeskOCRResult(std::move(lines));
}

} // namespace glimra::privacy
