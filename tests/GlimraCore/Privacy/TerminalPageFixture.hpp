#pragma once
// A terminal page drawn a character per cell (DejaVu Sans Mono, 14 px, 8×17
// cells), with a window's edge down its left side, recogniser lines boxed on
// its cells, and a recogniser that reads the page as told.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "GlimraCore/Privacy/SmartPrivacyRedactor.hpp"
#include "VeskKit/Vision/VeskOCRResult.hpp"
#include "VeskKit/Vision/VeskTextRecognitionBackend.hpp"

namespace terminal_page {

constexpr QSize kCell(8, 17);
constexpr int kLeft = 12, kTop = 6;

// Draws `rows` a character per cell from `origin` (the top-left of the
// first cell); without antialiasing, in one level of ink as a desktop set to
// draw fonts so does; `pitch` pixels from one row's top to the next's (a
// terminal drawing its rows apart).
inline void drawRows(QImage& image, QPoint origin, const std::vector<std::string>& rows, QColor text, bool bold = false,
                     bool antialiased = true, int pitch = kCell.height()) {
    QPainter painter(&image);
    QFont font("DejaVu Sans Mono");
    font.setPixelSize(14);
    font.setBold(bold);
    if (!antialiased) font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(text);
    const int ascent = QFontMetrics(font).ascent();
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            painter.drawText(origin.x() + int(c) * kCell.width(), origin.y() + int(r) * pitch + ascent,
                             QString(QChar(rows[r][c])));
}

inline QImage drawPage(const std::vector<std::string>& rows, QColor ground = Qt::white,
                       QColor text = QColor(28, 28, 32)) {
    QImage image(kLeft + 82 * kCell.width(), kTop + int(rows.size() + 1) * kCell.height(), QImage::Format_RGB32);
    image.fill(ground);
    drawRows(image, QPoint(kLeft, kTop), rows, text);
    QPainter(&image).fillRect(QRect(2, 0, 1, image.height()), text);
    return image;
}

// What a recogniser might report for a row: words as (text, first column,
// last column); a negative column lies left of the text, on the window's edge.
struct Piece {
    std::string text;
    int first, last;
};

inline VeskOCRLine lineOf(const QImage& image, int row, const std::vector<Piece>& pieces,
                          QPoint origin = QPoint(kLeft, kTop), int pitch = kCell.height()) {
    const double w = image.width(), h = image.height();
    auto box = [&](int first, int last) {
        const double left = first < 0 ? 2 : origin.x() + first * kCell.width() + 1;
        const double right = first < 0 ? 3 : origin.x() + (last + 1) * kCell.width() - 1;
        const double top = origin.y() + row * pitch + 2, bottom = origin.y() + row * pitch + kCell.height() - 2;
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

// A row read right: each word boxed on the cells it is drawn in.
inline VeskOCRLine readRow(const QImage& image, int row, const std::string& text, QPoint origin = QPoint(kLeft, kTop),
                           int pitch = kCell.height()) {
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        const std::size_t end = std::min(text.find(' ', i), text.size());
        pieces.push_back({text.substr(i, end - i), int(i), int(end) - 1});
        i = end;
    }
    return lineOf(image, row, pieces, origin, pitch);
}

// Each row read as one word per run of characters.
inline VeskOCRResult readPage(const QImage& page, const std::vector<std::string>& rows,
                              QPoint origin = QPoint(kLeft, kTop), int pitch = kCell.height()) {
    std::vector<VeskOCRLine> lines;
    for (std::size_t r = 0; r < rows.size(); ++r) lines.push_back(readRow(page, int(r), rows[r], origin, pitch));
    return VeskOCRResult(std::move(lines));
}

// Returns the page's lines for the page itself, nothing for pieces of it.
class PageRecognizer final : public VeskTextRecognitionBackend {
public:
    PageRecognizer(QSize page, VeskOCRResult lines) : page_(page), lines_(std::move(lines)) {}
    VeskOCRResult performRecognition(const QImage& image, const std::vector<std::string>&, VeskRecognitionLevel,
                                     bool) override {
        return image.size() == page_ ? lines_ : VeskOCRResult();
    }

private:
    QSize page_;
    VeskOCRResult lines_;
};

// The redactor's report on `page` recognised as `read`.
inline PrivacyRedactionReport scanRead(const QImage& page, VeskOCRResult read) {
    PageRecognizer recognizer(page.size(), std::move(read));
    return SmartPrivacyRedactor::shared().scanAndCreateRedactions(page, AnnotationTool::blurRedact, 18,
                                                                  SmartPrivacyRedactor::allCategories(), recognizer);
}

// The redactor's report on `page` recognised as `misread`, one word per run.
inline PrivacyRedactionReport scanRead(const QImage& page, const std::vector<std::string>& misread,
                                       QPoint origin = QPoint(kLeft, kTop)) {
    return scanRead(page, readPage(page, misread, origin));
}

} // namespace terminal_page
