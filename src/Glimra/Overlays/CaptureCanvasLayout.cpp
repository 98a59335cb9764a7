/*
 * Computes the rectangles, ruler marks, colours and texts of the canvas's decorations from the
 * pointer, the selection and the view size. The functions keep no state, and the caller passes in
 * measured text sizes, which the pills widen by their own padding. captureLoupeLabelPill takes the
 * square that captureLoupeSquare returns, so the loupe has to be placed first. Because y grows
 * upwards, QRectF's top() is a rectangle's lower edge here and bottom() its upper one.
 */
#include "Glimra/Overlays/CaptureCanvasLayout.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/Numbers.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

constexpr qreal kLabelGap = 8;
constexpr qreal kLabelTopMargin = 54;
constexpr qreal kLabelLeftMinimum = 10;
constexpr qreal kLabelRightMargin = 20;
constexpr qreal kLabelPadX = 8, kLabelPadY = 4;
constexpr qreal kLoupeGap = 24;
// 24 + 112 + 12 = 148 points: the gap, the loupe and a margin of 12 at the view's edge.
constexpr qreal kLoupeRightRoom = kLoupeGap + glimra::overlays::kCaptureLoupeSide + 12;
constexpr qreal kLoupeBottomMinimum = 110;
constexpr qreal kLoupeLabelHeight = 22, kLoupeLabelExtra = 28, kLoupeLabelGap = 26;
constexpr qreal kRulerMinimum = 10;
constexpr qreal kRulerLabelAbove = 12, kRulerLabelBeside = 28;
constexpr qreal kInstructionPadX = 16, kInstructionPadY = 7, kInstructionFromTop = 54;

// Non-finite values print as 0, since casting them to an integer is undefined.
std::string whole(qreal value) {
    return std::isfinite(value) ? std::to_string(static_cast<long long>(std::trunc(value))) : std::string("0");
}

// Prints 0 when the conversion yields no value.
std::string rounded(qreal value) { return std::to_string(platform::numbers::roundToInt64(value).value_or(0)); }

} // namespace

namespace glimra::overlays {

QColor captureAccent(QuickCaptureTool tool) {
    return glimra::isVideoMode(tool) ? QColor::fromRgbF(1.0f, 0.28f, 0.30f) : QColor::fromRgbF(1.0f, 0.38f, 0.60f);
}

// Pixels come from the unrounded points, not from the truncated ones shown: a width of 360.7 at
// scale 2 reads 360 points but 721 px.
std::string captureSizeLabel(QSizeF selection, qreal backingScale) {
    return whole(selection.width()) + " × " + whole(selection.height()) + "  (" +
           rounded(selection.width() * backingScale) + "×" + rounded(selection.height() * backingScale) + " px)";
}

QRectF captureSizeLabelPill(const QRectF& selection, QSizeF text, QSizeF view) {
    // The right limit is applied last, so it wins over the left minimum in a narrow view. With a
    // view 1440 wide and text 100 wide, a selection starting at 1400 gives x 1320; the padded pill
    // is 116 wide and ends at 1436.
    const qreal x =
        std::min(std::max(selection.left(), kLabelLeftMinimum), view.width() - text.width() - kLabelRightMargin);
    // bottom() is the selection's upper edge. In a view 900 high with text 16 high, a selection
    // reaching up to 880 would put the pill at 888, but the limit holds it at 830.
    const qreal y = std::min(selection.bottom() + kLabelGap, view.height() - text.height() - kLabelTopMargin);
    return QRectF(x, y, text.width() + 2 * kLabelPadX, text.height() + 2 * kLabelPadY);
}

QRectF captureLoupeSquare(QPointF p, QSizeF view) {
    const qreal side = kCaptureLoupeSide;
    // In a view 1440 wide, a pointer at 1300 needs room up to 1448, so the loupe flips to x 1164,
    // keeping the same gap of 24 on the other side.
    const qreal x = view.width() < p.x() + kLoupeRightRoom ? p.x() - side - kLoupeGap : p.x() + kLoupeGap;
    const qreal below = p.y() - side - kLoupeGap;
    // The loupe normally hangs under the pointer. At pointer y 240 its lower edge would be at 104,
    // less than 110, so it moves above, to y 264.
    const qreal y = below < kLoupeBottomMinimum ? p.y() + kLoupeGap : below;
    return QRectF(x, y, side, side);
}

QRectF captureLoupeLabelPill(const QRectF& loupe, qreal textWidth) {
    const qreal width = textWidth + kLoupeLabelExtra;
    // The loupe's top() is its lower edge. The pill starts 26 under it and is 22 high, which
    // leaves 4 points between them.
    return QRectF(loupe.center().x() - width / 2, loupe.top() - kLoupeLabelGap, width, kLoupeLabelHeight);
}

std::optional<CaptureRuler> captureRuler(QPointF p, const QRectF& selection, QSizeF view) {
    if (selection.width() < kRulerMinimum || selection.height() < kRulerMinimum) return std::nullopt;
    // QRectF::contains counts the edges as inside, so a pointer exactly on the selection's border
    // still measures the selection.
    const QRectF extent = selection.contains(p) ? selection : QRectF(QPointF(0, 0), view);
    CaptureRuler r{extent.left(), extent.right(), extent.top(), extent.bottom(), {}};
    // The absolute value keeps the label positive when the pointer lies outside the measured
    // extent.
    const auto mark = [](qreal distance, QPointF centre) {
        return CaptureRuler::Mark{rounded(std::abs(distance)) + "pt", centre};
    };
    // The order is left, right, top, bottom, and maxY is the top. Each label sits halfway between
    // the pointer and its edge: with a left edge at 100 and the pointer at 160, "60pt" is centred
    // at x 130.
    r.marks = {
        mark(p.x() - r.minX, {(p.x() + r.minX) / 2, p.y() + kRulerLabelAbove}),
        mark(r.maxX - p.x(), {(p.x() + r.maxX) / 2, p.y() + kRulerLabelAbove}),
        mark(r.maxY - p.y(), {p.x() + kRulerLabelBeside, (p.y() + r.maxY) / 2}),
        mark(p.y() - r.minY, {p.x() + kRulerLabelBeside, (p.y() + r.minY) / 2}),
    };
    return r;
}

// Both languages are given in the call and veskText receives `language` with them, so a changed
// text has to be changed in both strings.
std::string captureInstructionText(QuickCaptureTool tool, VeskLanguage language) {
    switch (tool) {
    case QuickCaptureTool::captureArea:
        return vesk::veskText(
            "Resize frame or drag anywhere to select  •  Enter / Double-Click: Capture for Ctrl+V  •  "
            "Esc: Close",
            "Çerçeveyi ayarlayın veya yeni alan sürükleyin  •  Enter / Çift Tık: Yakala (Ctrl+V)  •  "
            "Esc: Kapat",
            language);
    case QuickCaptureTool::captureWindow:
        return vesk::veskText("Click any highlighted window to capture for Ctrl+V  •  Esc: Close",
                              "Ctrl+V için yakalamak istediğiniz vurgulanan pencereye tıklayın  •  Esc: Kapat",
                              language);
    case QuickCaptureTool::captureFullScreen:
        return vesk::veskText("Click anywhere or press Enter to capture Full Screen (Ctrl+V ready)  •  Esc: Close",
                              "Tam ekranı yakalamak (Ctrl+V hazır) için tıklayın veya Enter'a basın  •  Esc: Kapat",
                              language);
    case QuickCaptureTool::recordArea:
        return vesk::veskText(
            "Adjust recording area  •  Enter or click Record to start  •  Esc: Close",
            "Video kayıt alanını ayarlayın  •  Başlamak için Enter veya Kaydet'e basın  •  Esc: Kapat", language);
    case QuickCaptureTool::recordFullScreen:
        return vesk::veskText("Click anywhere or press Enter to start Full Screen Recording  •  Esc: Close",
                              "Tam ekran video kaydını başlatmak için tıklayın veya Enter'a basın  •  Esc: Kapat",
                              language);
    case QuickCaptureTool::quickOCR:
        return vesk::veskText(
            "Position frame over text  •  Enter to copy text via on-device OCR (Ctrl+V)  •  Esc: Close",
            "Çerçeveyi metnin üzerine getirin  •  Cihaz içi OCR (Ctrl+V) için Enter'a basın  •  Esc: Kapat", language);
    case QuickCaptureTool::scrollingCapture:
        return vesk::veskText(
            "Select scrollable region  •  Enter to start Live Scrolling Capture  •  Esc: Close",
            "Kaydırılabilir bölgeyi seçin  •  Canlı Uzun Ekran başlatmak için Enter'a basın  •  Esc: Kapat", language);
    case QuickCaptureTool::colorPicker:
        return vesk::veskText(
            "Click any pixel to copy its HEX color for Ctrl+V  •  Esc: Close",
            "HEX renk kodunu Ctrl+V için kopyalamak üzere herhangi bir piksele tıklayın  •  Esc: Kapat", language);
    }
    // A tool added to the enum without a case here ends up with an empty instruction.
    return {};
}

QRectF captureInstructionPill(QSizeF text, QSizeF view) {
    // Shifting left by one padding and widening by two keeps the text centred: in a view 1440
    // wide, text 400 wide gives x 504 and width 432, centred on 720. The y value is the pill's
    // lower edge, so taller text grows towards the top of the view.
    return QRectF((view.width() - text.width()) / 2 - kInstructionPadX, view.height() - kInstructionFromTop,
                  text.width() + 2 * kInstructionPadX, text.height() + 2 * kInstructionPadY);
}

} // namespace glimra::overlays
