#include "VeskKitUI/Feedback/VeskLogEntryList.hpp"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Feedback/VeskFeedbackLabels.hpp"
#include "VeskKitUI/Feedback/VeskVersionLogsText.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"

namespace {

constexpr int kRowSpacing = 4;
constexpr int kCellSpacing = 8;
constexpr int kHorizontalPadding = 6;
constexpr int kVerticalPadding = 3;
constexpr qreal kRowRadius = 6;
constexpr qreal kRowFillOpacity = 0.65;
constexpr int kTimeWidth = 66;
constexpr int kLevelWidth = 42;
constexpr int kCategoryWidth = 82;
constexpr qreal kCategoryOpacity = 0.9;
constexpr int kMinimumMessageWidth = 120;
constexpr int kMessageFlags = Qt::TextWordWrap | Qt::AlignLeading | Qt::AlignTop;

QFont cellFont() { return vesk::monospaced(vesk::font(10)); }
QFont levelFont() { return vesk::monospaced(vesk::font(9.5, QFont::Bold)); }
QFont messageFont() { return vesk::font(11); }

QColor levelColor(VeskLogLevel level) {
    switch (level) {
    case VeskLogLevel::debug: return VeskGlassTokens::textMuted();
    case VeskLogLevel::info: return VeskGlassTokens::success();
    case VeskLogLevel::warn: return VeskGlassTokens::warning();
    case VeskLogLevel::error: return VeskGlassTokens::danger();
    }
    return VeskGlassTokens::textMuted();
}

QString levelText(VeskLogLevel level) {
    const std::string_view label = vesk::label(level);
    return QString::fromLatin1(label.data(), static_cast<qsizetype>(label.size()));
}

constexpr int kFixedCells = kHorizontalPadding * 2 + kTimeWidth + kLevelWidth + kCategoryWidth + kCellSpacing * 3;

} // namespace

VeskLogEntryList::VeskLogEntryList(QColor accent, QWidget* parent) : QWidget(parent), accent_(accent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void VeskLogEntryList::setEntries(std::vector<VeskLogEntry> entries) {
    entries_ = std::move(entries);
    messages_.clear();
    messages_.reserve(entries_.size());
    for (const auto& entry : entries_) messages_.push_back(QString::fromStdString(entry.message));
    updateGeometry();
    update();
}

QStringList VeskLogEntryList::cellTexts(std::size_t row) const {
    const VeskLogEntry& entry = entries_.at(row);
    return {vesk::logClockTime(QString::fromStdString(entry.timestamp)), levelText(entry.level),
            QLatin1Char('[') + QString::fromStdString(entry.category) + QLatin1Char(']'), messages_.at(row)};
}

int VeskLogEntryList::messageWidth(int width) const { return std::max(kMinimumMessageWidth, width - kFixedCells); }

int VeskLogEntryList::rowHeight(std::size_t row, int width) const {
    const QFontMetrics message(messageFont());
    const int text =
        message.boundingRect(QRect(0, 0, messageWidth(width), 100000), kMessageFlags, messages_[row]).height();
    return std::max({text, QFontMetrics(cellFont()).height(), message.height()}) + 2 * kVerticalPadding;
}

int VeskLogEntryList::heightForWidth(int width) const {
    int height = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) height += rowHeight(i, width) + (i ? kRowSpacing : 0);
    return height;
}

QSize VeskLogEntryList::sizeHint() const {
    const int width = kFixedCells + 300;
    return {width, heightForWidth(width)};
}

QSize VeskLogEntryList::minimumSizeHint() const { return {kFixedCells + kMinimumMessageWidth, 0}; }

void VeskLogEntryList::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = VeskGlassTokens::surface1();
    fill.setAlphaF(fill.alphaF() * kRowFillOpacity);
    QColor category = accent_;
    category.setAlphaF(kCategoryOpacity);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int w = width();
    // A cell at `x` from the leading edge, mirrored for right-to-left.
    const auto cell = [&](int x, int top, int cellWidth, int height) {
        return rtl ? QRect(w - x - cellWidth, top, cellWidth, height) : QRect(x, top, cellWidth, height);
    };
    const QFontMetrics metrics(cellFont());
    int y = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const int height = rowHeight(i, w);
        const QRect rowRect(0, y, w, height);
        y += height + kRowSpacing;
        if (!rowRect.intersects(event->rect())) continue;
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rowRect), kRowRadius, kRowRadius);
        painter.fillPath(plate, fill);

        const QStringList texts = cellTexts(i);
        const int top = rowRect.top() + kVerticalPadding;
        const int inner = height - 2 * kVerticalPadding;
        const int align = Qt::AlignLeading | Qt::AlignTop | Qt::TextSingleLine;
        int x = kHorizontalPadding;
        painter.setFont(cellFont());
        painter.setPen(VeskGlassTokens::textMuted());
        painter.drawText(cell(x, top, kTimeWidth, inner), align, texts[0]);
        x += kTimeWidth + kCellSpacing;
        painter.setFont(levelFont());
        painter.setPen(levelColor(entries_[i].level));
        painter.drawText(cell(x, top, kLevelWidth, inner), align, texts[1]);
        x += kLevelWidth + kCellSpacing;
        painter.setFont(cellFont());
        painter.setPen(category);
        painter.drawText(cell(x, top, kCategoryWidth, inner), align,
                         metrics.elidedText(texts[2], Qt::ElideRight, kCategoryWidth));
        x += kCategoryWidth + kCellSpacing;
        painter.setFont(messageFont());
        painter.setPen(VeskGlassTokens::textPrimary());
        painter.drawText(cell(x, top, messageWidth(w), inner), kMessageFlags, texts[3]);
    }
}
