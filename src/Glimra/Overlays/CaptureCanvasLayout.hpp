#pragma once
// Where the capture canvas draws its decorations, as plain arithmetic in the
// canvas's y-up points (rectangles by their lower-left corner), and the
// texts it shows. Text sizes come from the caller, who measures them.

#include <array>
#include <optional>
#include <string>

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "GlimraCore/Model/CaptureSettings.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

namespace glimra::overlays {

inline constexpr qreal kCaptureLoupeSide = 112;
inline constexpr int kCaptureLoupePixels = 19;

// Red for the recording tools, pink otherwise.
QColor captureAccent(QuickCaptureTool tool);

// "360 × 240  (720×480 px)": points without their fraction, pixels rounded.
std::string captureSizeLabel(QSizeF selection, qreal backingScale);
// The size label's pill: 8 above the selection, never above H − th − 54,
// never left of 10 nor within 4 of the right edge.
QRectF captureSizeLabelPill(const QRectF& selection, QSizeF text, QSizeF view);

// The loupe's square beside the pointer, flipped left near the right edge
// and above the pointer near the bottom.
QRectF captureLoupeSquare(QPointF pointer, QSizeF view);
// The hex pill centred under the loupe.
QRectF captureLoupeLabelPill(const QRectF& loupe, qreal textWidth);

struct CaptureRuler {
    qreal minX, maxX, minY, maxY;
    struct Mark {
        std::string text; // "12pt"
        QPointF centre;
    };
    std::array<Mark, 4> marks; // left, right, top, bottom
};
// The Alt ruler through the pointer, to the selection's edges when it holds
// the pointer, else to the screen's; nothing for a selection under 10 × 10.
std::optional<CaptureRuler> captureRuler(QPointF pointer, const QRectF& selection, QSizeF view);

std::string captureInstructionText(QuickCaptureTool tool, VeskLanguage language);
// The instruction pill, centred near the top.
QRectF captureInstructionPill(QSizeF text, QSizeF view);

} // namespace glimra::overlays
