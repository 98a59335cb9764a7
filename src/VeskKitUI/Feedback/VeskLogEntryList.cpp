/*
 * Stacks the log rows from the top by adding up rowHeight and kRowSpacing; painting, hit testing
 * and heightForWidth walk the rows this way and must keep to the same numbers. The mouse handlers
 * turn a point into a row with rowAt and into a character with cursorAt, store the result in
 * selection_ and ask for a repaint, and paintEvent and selectedText read it back. messageLayout
 * gives hit testing and drawing the same line breaks. setEntries replaces entries_ and messages_
 * together, because one row number indexes both.
 */
#include "VeskKitUI/Feedback/VeskLogEntryList.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <QTextLayout>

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
// Used by rowHeight to measure a message. The word wrap has to match the wrap mode set in
// messageLayout, or the row height and the drawn lines would disagree.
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
    // A value outside the four named levels is drawn muted, like debug.
    return VeskGlassTokens::textMuted();
}

QString levelText(VeskLogLevel level) {
    const std::string_view label = vesk::label(level);
    // The length is passed along because a string_view need not end in a null.
    return QString::fromLatin1(label.data(), static_cast<qsizetype>(label.size()));
}

// The width of a row without its message: 12 of padding, 66 + 42 + 82 of cells and 24 for three
// gaps make 226. paintEvent steps through the same constants, so a new cell has to be added in
// both places.
constexpr int kFixedCells = kHorizontalPadding * 2 + kTimeWidth + kLevelWidth + kCategoryWidth + kCellSpacing * 3;

} // namespace

VeskLogEntryList::VeskLogEntryList(QColor accent, QWidget* parent) : QWidget(parent), accent_(accent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // A click selects text and takes the keyboard for Ctrl+C.
    setFocusPolicy(Qt::ClickFocus);
    // Without tracking, moves with no button held would not arrive, and the pointer shape could
    // not change over a message.
    setMouseTracking(true);
}

void VeskLogEntryList::setEntries(std::vector<VeskLogEntry> entries) {
    entries_ = std::move(entries);
    // The old row number and character positions mean nothing in the new messages.
    selection_.reset();
    selecting_ = false;
    messages_.clear();
    messages_.reserve(entries_.size());
    // Converted once here, so measuring and drawing a message need not decode it again;
    // messages_[i] belongs to entries_[i].
    for (const auto& entry : entries_) messages_.push_back(QString::fromStdString(entry.message));
    // New rows change the height for a given width, so the parent layout has to ask again;
    // update() alone would repaint at the old size.
    updateGeometry();
    update();
}

// Both lookups use at(), so a row past the end throws std::out_of_range. paintEvent takes the
// first three texts from here and draws the message through messageLayout.
QStringList VeskLogEntryList::cellTexts(std::size_t row) const {
    const VeskLogEntry& entry = entries_.at(row);
    return {vesk::logClockTime(QString::fromStdString(entry.timestamp)), levelText(entry.level),
            QLatin1Char('[') + QString::fromStdString(entry.category) + QLatin1Char(']'), messages_.at(row)};
}

// A row owns the gap below it: with rows 20 high, y = 22 still gives row 0, and y = 24 gives row 1
// with top 24. A negative y gives the first row, and a y past the last row's gap gives nothing.
// The mouse handlers also test messageRect, which leaves out the gaps and the other cells.
std::optional<std::pair<std::size_t, int>> VeskLogEntryList::rowAt(int y) const {
    int top = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const int height = rowHeight(i, width());
        if (y < top + height + kRowSpacing) return std::pair(i, top);
        top += height + kRowSpacing;
    }
    return std::nullopt;
}

QRect VeskLogEntryList::messageRect(std::size_t row) const {
    if (row >= entries_.size()) return {};
    int top = 0;
    for (std::size_t i = 0; i < row; ++i) top += rowHeight(i, width()) + kRowSpacing;
    // kFixedCells counts the padding on both sides, so taking one off gives the message's leading
    // edge: 226 - 6 = 220.
    const int x = kFixedCells - kHorizontalPadding;
    const int cellWidth = messageWidth(width());
    // Mirrored for right-to-left: at width 526 the message is 300 wide and starts 526 - 220 - 300
    // = 6 from the left.
    const int left = layoutDirection() == Qt::RightToLeft ? width() - x - cellWidth : x;
    return QRect(left, top + kVerticalPadding, cellWidth, rowHeight(row, width()) - 2 * kVerticalPadding);
}

// Built afresh for the widget's current width on each call, so a resize leaves no stale layout
// behind. Line positions are relative to the top left of the message cell.
std::unique_ptr<QTextLayout> VeskLogEntryList::messageLayout(std::size_t row) const {
    auto layout = std::make_unique<QTextLayout>(messages_.at(row), messageFont());
    QTextOption option(Qt::AlignLeading | Qt::AlignTop);
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(layoutDirection());
    layout->setTextOption(option);
    const int lineWidth = messageWidth(width());
    layout->beginLayout();
    qreal y = 0;
    // createLine may be called only between beginLayout and endLayout, and returns an invalid line
    // once the text is used up. Each line goes right below the one before.
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return layout;
}

int VeskLogEntryList::cursorAt(std::size_t row, const QPoint& point) const {
    const QRect cell = messageRect(row);
    const auto layout = messageLayout(row);
    const QPointF local = QPointF(point - cell.topLeft());
    if (layout->lineCount() == 0) return 0;
    // A drag above the message reaches its start, and one below the last line falls through to its
    // end, so the selection stays within the row.
    if (local.y() < 0) return 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        if (local.y() < line.y() + line.height()) return line.xToCursor(local.x());
    }
    return int(messages_.at(row).size());
}

QString VeskLogEntryList::selectedText() const {
    if (!selection_ || selection_->row >= messages_.size()) return {};
    // A backward drag leaves the cursor before the anchor: anchor 9 and cursor 4 give the five
    // characters from 4.
    const int from = std::min(selection_->anchor, selection_->cursor);
    const int to = std::max(selection_->anchor, selection_->cursor);
    return messages_[selection_->row].mid(from, to - from);
}

void VeskLogEntryList::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    const auto row = rowAt(at.y());
    // Cleared before the hit test, so a left press beside a message drops the old selection.
    selection_.reset();
    selecting_ = false;
    if (row && messageRect(row->first).contains(at)) {
        const int cursor = cursorAt(row->first, at);
        // Anchor and cursor start out equal, which counts as nothing selected until a drag moves
        // the cursor.
        selection_ = Selection{row->first, cursor, cursor};
        selecting_ = true;
    }
    update();
}

void VeskLogEntryList::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (selecting_ && selection_ && (event->buttons() & Qt::LeftButton)) {
        // The row stays the one that was pressed, even with the pointer over another; only the
        // cursor end moves.
        selection_->cursor = cursorAt(selection_->row, at);
        update();
    }
    const auto row = rowAt(at.y());
    setCursor(selecting_ || (row && messageRect(row->first).contains(at)) ? Qt::IBeamCursor : Qt::ArrowCursor);
}

void VeskLogEntryList::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) selecting_ = false;
}

void VeskLogEntryList::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const auto row = rowAt(at.y());
    if (event->button() != Qt::LeftButton || !row || !messageRect(row->first).contains(at)) return;
    // The word under the pointer.
    const QString& message = messages_[row->first];
    const int cursor = cursorAt(row->first, at);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, message);
    words.setPosition(cursor);
    // At a word's start the cursor is already the start; anywhere else the search goes back one
    // boundary, and max turns the -1 for "none" into 0. In "ab cd" a cursor at 4 goes back to 3,
    // and the next boundary, 5, ends the selection around "cd".
    const int start = words.isAtBoundary() && words.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem)
                          ? cursor
                          : std::max<int>(0, int(words.toPreviousBoundary()));
    words.setPosition(start);
    const qsizetype next = words.toNextBoundary();
    selection_ = Selection{row->first, start, next < 0 ? int(message.size()) : int(next)};
    // mouseMoveEvent extends a selection only while this is set, so later moves leave the word as
    // it is.
    selecting_ = false;
    update();
}

void VeskLogEntryList::keyPressEvent(QKeyEvent* event) {
    // With nothing selected the key goes on to QWidget and the clipboard keeps its content.
    if (event->matches(QKeySequence::Copy) && !selectedText().isEmpty()) {
        QGuiApplication::clipboard()->setText(selectedText());
        return;
    }
    QWidget::keyPressEvent(event);
}

// At width 526 the message gets 300; at width 300 the 74 left over is raised to 120.
// minimumSizeHint asks for 346, the width at which exactly 120 remains.
int VeskLogEntryList::messageWidth(int width) const { return std::max(kMinimumMessageWidth, width - kFixedCells); }

// The height of 100000 just gives the wrapped text room to grow. The result never falls below one
// line of the cell or message font, so an empty message still has a full row; three lines
// measuring 42 make a row of 48.
int VeskLogEntryList::rowHeight(std::size_t row, int width) const {
    const QFontMetrics message(messageFont());
    const int text =
        message.boundingRect(QRect(0, 0, messageWidth(width), 100000), kMessageFlags, messages_[row]).height();
    return std::max({text, QFontMetrics(cellFont()).height(), message.height()}) + 2 * kVerticalPadding;
}

int VeskLogEntryList::heightForWidth(int width) const {
    int height = 0;
    // The gap is counted between rows only: two rows of 20 need 44.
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
    // Scales the token's own alpha, while the category colour below has its alpha replaced.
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
        // Advanced before the test below, so a row outside the repainted area still pushes the
        // later ones down.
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
        // The layout draws unselected text with this pen; the selected range brings its own
        // colours.
        painter.setPen(VeskGlassTokens::textPrimary());
        // Laid out as the mouse finds it, with the selection marked.
        const auto layout = messageLayout(i);
        QList<QTextLayout::FormatRange> selected;
        if (selection_ && selection_->row == i && selection_->anchor != selection_->cursor) {
            QTextLayout::FormatRange range;
            range.start = std::min(selection_->anchor, selection_->cursor);
            // A format range needs a start and a positive length, whichever way the drag went.
            range.length = std::abs(selection_->anchor - selection_->cursor);
            range.format.setBackground(palette().brush(QPalette::Highlight));
            range.format.setForeground(palette().brush(QPalette::HighlightedText));
            selected.push_back(range);
        }
        layout->draw(&painter, QPointF(cell(x, top, messageWidth(w), inner).topLeft()), selected);
    }
}
