/*
 * Sizes and paints one model row on a glass plate. sizeHint and paint both go through measure,
 * which breaks the summary, builds the label chips and flows them within the given width, so the
 * drawn content fits the reserved height as long as both see the same width. paint then repeats
 * measure's vertical steps from top to bottom. Language, accent and selection come from the
 * VeskAIModelListModel behind the index; for another model the size falls back to the base class
 * and nothing is drawn.
 */
#include "VeskKitUI/AI/VeskAIModelRowDelegate.hpp"

#include <cmath>

#include <QPainter>
#include <QTextLayout>

#include "VeskKit/AI/VeskAIModelRowLabels.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/AI/VeskAIModelListModel.hpp"
#include "VeskKitUI/Credits/VeskSettingsWidgets.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskFlowLayout.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"

namespace {

using vesk::settings::withAlpha;

// measure and paint share these distances. A gap used in only one of them would make the content
// drift out of the reserved height.
constexpr qreal kPadX = 10, kPadY = 8, kStackSpacing = 5, kHeaderSpacing = 6, kMinSpacer = 4;
constexpr qreal kChipPadX = 6, kChipPadY = 2, kChipSpacing = 5, kChipLineSpacing = 4;
constexpr qreal kCornerRadius = 9, kCheckPoints = 13;
constexpr int kSummaryLines = 2;

struct Chip {
    QString text;
    QColor tint;
};

QFont nameFont() { return vesk::font(12, QFont::DemiBold); }
QFont vendorFont() { return vesk::font(10.5, QFont::Medium); }
QFont summaryFont() { return vesk::font(11); }
QFont chipFont() { return vesk::font(10, QFont::Medium); }

// Rounds up after adding the padding on both sides: a text 40.3 wide gives 40.3 + 12 = 52.3, so
// 53.
QSizeF chipSize(const Chip& chip) {
    const QFontMetricsF metrics(chipFont());
    return {std::ceil(metrics.horizontalAdvance(chip.text) + 2 * kChipPadX),
            std::ceil(metrics.height() + 2 * kChipPadY)};
}

void paintChip(QPainter& painter, const QRectF& rect, const Chip& chip) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(chip.tint, 0.14));
    painter.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    painter.setPen(chip.tint);
    painter.setFont(chipFont());
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, chip.text);
}

QString t(const char* en, const char* tr, VeskLanguage language) {
    return QString::fromStdString(vesk::veskText(en, tr, language));
}

// The order is a priority: paint stops at the first badge that does not fit, so the later one is
// lost first.
std::vector<Chip> headerBadges(const VeskUnifiedModelRowItem& row, VeskLanguage language, const QColor& accent) {
    std::vector<Chip> badges;
    if (row.isManagedAutoRouter) badges.push_back({t("Recommended", "Önerilen", language), accent});
    if (row.isInstalledLocally)
        badges.push_back({t("Ready on this computer", "Bu bilgisayarda hazır", language), VeskGlassTokens::success()});
    return badges;
}

std::vector<Chip> labelChips(const VeskUnifiedModelRowItem& row, VeskLanguage language, const QColor& accent) {
    std::vector<Chip> chips;
    const auto add = [&](const VeskRowLabel& label) {
        chips.push_back({QString::fromStdString(label.text), vesk::settings::tintColor(label.tint, accent)});
    };
    // The price chip is added unconditionally, so the list is never empty and measure can add the
    // gap above the chips without a check.
    add(vesk::ai::priceLabel(row, language));
    if (const auto memory = vesk::ai::memoryLabel(row)) add(*memory);
    if (const auto capability = vesk::ai::capabilityLabel(row, language)) add(*capability);
    return chips;
}

// The summary broken into at most two lines, the second elided.
QStringList summaryLines(const QString& text, qreal width) {
    QStringList lines;
    // An empty list makes measure and paint leave out both the summary and the gap above it.
    if (text.isEmpty() || width <= 0) return lines;
    QTextLayout layout(text, summaryFont());
    layout.beginLayout();
    for (int i = 0; i < kSummaryLines; ++i) {
        QTextLine line = layout.createLine();
        // The line is invalid once the text is used up, so a short summary yields a single line.
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (i == kSummaryLines - 1) {
            // Takes all the remaining text, not just what fits this line; otherwise elidedText
            // would see nothing cut off and would add no ellipsis.
            const QString rest = text.mid(line.textStart());
            lines << QFontMetricsF(summaryFont()).elidedText(rest, Qt::ElideRight, width);
        } else {
            lines << text.mid(line.textStart(), line.textLength()).trimmed();
        }
    }
    layout.endLayout();
    return lines;
}

// The measured layout of one row. chipFrames are relative to the top left corner of the chip
// block, and height covers the plate with its padding but not the gap below the row.
struct RowGeometry {
    qreal headerHeight = 0;
    QStringList summary;
    std::vector<Chip> chips;
    std::vector<QRectF> chipFrames;
    qreal chipsHeight = 0;
    qreal height = 0;
};

RowGeometry measure(const VeskUnifiedModelRowItem& row, VeskLanguage language, const QColor& accent, qreal width) {
    RowGeometry geometry;
    const qreal inner = std::max<qreal>(0, width - 2 * kPadX);
    // The tallest possible header item sets the height, whether or not the row has a check or
    // badges, so selecting a row does not change its height. Any text serves for the sample chip,
    // because a chip's height depends on the font alone.
    geometry.headerHeight = std::max({QFontMetricsF(nameFont()).height(), QFontMetricsF(vendorFont()).height(),
                                      kCheckPoints, chipSize({QStringLiteral("A"), {}}).height()});
    geometry.summary = summaryLines(QString::fromStdString(row.summaryText), inner);
    geometry.chips = labelChips(row, language, accent);
    std::vector<QSizeF> sizes;
    for (const Chip& chip : geometry.chips) sizes.push_back(chipSize(chip));
    // The huge height leaves the width as the only limit on the flow. Both flow calls need the
    // same sizes and spacings, or chipsHeight would not match the frames.
    geometry.chipFrames = vesk::flowPlace(sizes, QRectF(0, 0, inner, 1e6), kChipSpacing, kChipLineSpacing);
    geometry.chipsHeight = vesk::flowMeasure(sizes, inner, kChipSpacing, kChipLineSpacing).height();
    // With a header of 20, two summary lines of 14 and chips 18 high, the sum is 8 + 20 + 5 + 28 +
    // 5 + 18 + 8 = 92.
    qreal height = kPadY + geometry.headerHeight;
    if (!geometry.summary.isEmpty())
        height += kStackSpacing + geometry.summary.size() * QFontMetricsF(summaryFont()).lineSpacing();
    height += kStackSpacing + geometry.chipsHeight + kPadY;
    geometry.height = std::ceil(height);
    return geometry;
}

} // namespace

int VeskAIModelRowDelegate::rowHeight(const VeskUnifiedModelRowItem& row, VeskLanguage language, int width) {
    // The accent only colours chips and enters no size, so any colour will do here.
    return static_cast<int>(measure(row, language, Qt::white, width).height);
}

QSize VeskAIModelRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const VeskAIModelListModel*>(index.model());
    if (!model) return QStyledItemDelegate::sizeHint(option, index);
    // A view may ask before the option has a width; 300 then serves for the wrapping.
    const int width = option.rect.width() > 0 ? option.rect.width() : 300;
    return {width, rowHeight(model->row(index.row()), model->language(), width) + kRowGap};
}

void VeskAIModelRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const auto* model = qobject_cast<const VeskAIModelListModel*>(index.model());
    if (!model) return;
    const VeskUnifiedModelRowItem& row = model->row(index.row());
    const bool selected = model->isSelected(index.row());
    const QColor accent = model->accent();
    const VeskLanguage language = model->language();
    // Takes off the gap that sizeHint added, which leaves the plate at the height given by
    // rowHeight.
    const QRectF frame = QRectF(option.rect).adjusted(0, 0, 0, -kRowGap);
    const RowGeometry geometry = measure(row, language, accent, frame.width());

    // The view uses the same painter for other rows, so pen, font and render hint are restored at
    // the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    vesk::paintGlassPlate(*painter, frame, kCornerRadius,
                          selected ? VeskGlassTokens::surface3() : VeskGlassTokens::surface1(),
                          selected ? withAlpha(accent, 0.8) : VeskGlassTokens::borderSubtle());

    // Header: name, badges, spacer, vendor, check.
    const qreal left = frame.left() + kPadX, right = frame.right() - kPadX;
    qreal top = frame.top() + kPadY;
    const QRectF header(left, top, right - left, geometry.headerHeight);
    // The free right edge, which moves left as items are placed. In a frame from 0 to 300 it
    // starts at 290; the check takes it to 277 and its gap to 271; a vendor 40 wide plus the
    // spacer leaves 227 for name and badges.
    qreal trailing = header.right();
    if (selected) {
        const QPixmap check =
            VeskIconRegistry::shared().pixmap(VeskSymbol("checkmark.circle.fill"), static_cast<int>(kCheckPoints),
                                              painter->device()->devicePixelRatioF(), accent);
        trailing -= kCheckPoints;
        painter->drawPixmap(QPointF(trailing, header.center().y() - kCheckPoints / 2), check);
        trailing -= kHeaderSpacing;
    }
    const QString vendor = QString::fromStdString(row.vendor);
    const qreal vendorWidth = QFontMetricsF(vendorFont()).horizontalAdvance(vendor);
    painter->setFont(vendorFont());
    painter->setPen(VeskGlassTokens::textMuted());
    // The extra unit of width keeps a rounding difference from clipping the text.
    painter->drawText(QRectF(trailing - vendorWidth - 1, header.top(), vendorWidth + 1, header.height()),
                      Qt::AlignVCenter | Qt::AlignRight | Qt::TextSingleLine, vendor);
    trailing -= vendorWidth + kMinSpacer;

    qreal x = left;
    const std::vector<Chip> badges = headerBadges(row, language, accent);
    // Badges claim their width, each with its leading gap, before the name, which is elided to the
    // rest. From 10 to 227 with one badge 80 wide, the name gets 217 - 86 = 131, and never less
    // than 0.
    qreal badgesWidth = 0;
    for (const Chip& badge : badges) badgesWidth += kHeaderSpacing + chipSize(badge).width();
    const QString name = QFontMetricsF(nameFont())
                             .elidedText(QString::fromStdString(row.displayName), Qt::ElideRight,
                                         std::max<qreal>(0, trailing - x - badgesWidth));
    const qreal nameWidth = QFontMetricsF(nameFont()).horizontalAdvance(name);
    painter->setFont(nameFont());
    painter->setPen(VeskGlassTokens::textPrimary());
    painter->drawText(QRectF(x, header.top(), nameWidth + 1, header.height()),
                      Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, name);
    x += nameWidth;
    for (const Chip& badge : badges) {
        const QSizeF size = chipSize(badge);
        x += kHeaderSpacing;
        if (x + size.width() > trailing) break;
        paintChip(*painter, QRectF(QPointF(x, header.center().y() - size.height() / 2), size), badge);
        x += size.width();
    }
    top = header.bottom();

    if (!geometry.summary.isEmpty()) {
        top += kStackSpacing;
        painter->setFont(summaryFont());
        painter->setPen(VeskGlassTokens::textSecondary());
        const qreal lineHeight = QFontMetricsF(summaryFont()).lineSpacing();
        for (const QString& line : geometry.summary) {
            painter->drawText(QRectF(left, top, right - left, lineHeight),
                              Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, line);
            top += lineHeight;
        }
    }
    top += kStackSpacing;
    // Moves the frames from the chip block's own origin to the row. The double bound keeps both
    // lists in range should their lengths differ.
    for (std::size_t i = 0; i < geometry.chips.size() && i < geometry.chipFrames.size(); ++i)
        paintChip(*painter, geometry.chipFrames[i].translated(left, top), geometry.chips[i]);
    painter->restore();
}
