#pragma once
// A terminal page drawn a character per cell (DejaVu Sans Mono, 14 px, 8×17
// cells), with a window's edge down its left side, and recogniser lines
// boxed on its cells.

#include <string>
#include <vector>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "VeskKit/Vision/VeskOCRResult.hpp"

namespace terminal_page {

constexpr QSize kCell(8, 17);
constexpr int kLeft = 12, kTop = 6;

inline QImage drawPage(const std::vector<std::string>& rows) {
    QImage image(kLeft + 82 * kCell.width(), kTop + int(rows.size() + 1) * kCell.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font("DejaVu Sans Mono");
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(QColor(28, 28, 32));
    const int ascent = QFontMetrics(font).ascent();
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            painter.drawText(kLeft + int(c) * kCell.width(), kTop + int(r) * kCell.height() + ascent,
                             QString(QChar(rows[r][c])));
    painter.fillRect(QRect(2, 0, 1, image.height()), QColor(28, 28, 32));
    return image;
}

// What a recogniser might report for a row: words as (text, first column,
// last column); a negative column lies left of the text, on the window's edge.
struct Piece {
    std::string text;
    int first, last;
};

inline VeskOCRLine lineOf(const QImage& image, int row, const std::vector<Piece>& pieces) {
    const double w = image.width(), h = image.height();
    auto box = [&](int first, int last) {
        const double left = first < 0 ? 2 : kLeft + first * kCell.width() + 1;
        const double right = first < 0 ? 3 : kLeft + (last + 1) * kCell.width() - 1;
        const double top = kTop + row * kCell.height() + 2, bottom = kTop + (row + 1) * kCell.height() - 2;
        return QRectF(left / w, 1.0 - bottom / h, (right - left) / w, (bottom - top) / h);
    };
    std::string text;
    QRectF whole;
    std::vector<VeskOCRWord> words;
    for (const auto& piece : pieces) {
        text += (text.empty() ? "" : " ") + piece.text;
        words.push_back({piece.text, box(piece.first, piece.last)});
        whole = whole.isNull() ? words.back().boundingBox : whole.united(words.back().boundingBox);
    }
    VeskOCRLine read(text, whole, 0.9f);
    read.words = words;
    return read;
}

} // namespace terminal_page
