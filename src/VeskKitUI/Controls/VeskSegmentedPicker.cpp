/*
 * Lays out one checkable button per title and keeps at most one checked. selected_ decides:
 * setSelectedIndex() stores it and then rewrites the checked state of every segment. A click goes
 * through the same method before onSelect runs, so a handler already sees the new selectedIndex();
 * setting the index from code does not call it. The segments are children of the picker, and
 * segments_ only points at them.
 */
#include "VeskKitUI/Controls/VeskSegmentedPicker.hpp"

#include <cmath>

#include <QHBoxLayout>
#include <QPainter>

#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"

namespace {

constexpr int kInsetPixels = 2;
constexpr qreal kSegmentHorizontalPadding = 10;
constexpr qreal kSegmentVerticalPadding = 4;
constexpr qreal kCornerRadius = 8;
// The outer radius less the inset, 8 - 2 = 6, so inner and outer corners share a centre.
constexpr qreal kSegmentCornerRadius = 6;
constexpr qreal kFontPoints = 12;

class Segment : public QAbstractButton {
public:
    Segment(const QString& title, QWidget* parent) : QAbstractButton(parent) {
        setText(title);
        setFont(vesk::font(kFontPoints, QFont::Medium));
        setCheckable(true);
        // Exclusivity is left to the picker: an auto-exclusive button refuses to be unchecked
        // while it is the checked one, and the picker must be able to show no selection.
        setAutoExclusive(false);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const QFontMetricsF metrics(font());
        return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text()) + 2 * kSegmentHorizontalPadding)),
                     static_cast<int>(std::ceil(metrics.height() + 2 * kSegmentVerticalPadding)));
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (isChecked())
            vesk::paintGlassPlate(painter, QRectF(rect()), kSegmentCornerRadius, VeskGlassTokens::surface3(),
                                  VeskGlassTokens::borderStrong());
        // Set after the plate, so a press dims the label only.
        painter.setOpacity(isDown() ? 0.78 : 1.0);
        painter.setPen(isChecked() ? VeskGlassTokens::textPrimary() : VeskGlassTokens::textSecondary());
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
};

} // namespace

VeskSegmentedPicker::VeskSegmentedPicker(const QStringList& titles, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kInsetPixels, kInsetPixels, kInsetPixels, kInsetPixels);
    row->setSpacing(kInsetPixels);
    for (int i = 0; i < titles.size(); ++i) {
        auto* segment = new Segment(titles[i], this);
        segments_.push_back(segment);
        row->addWidget(segment);
        connect(segment, &QAbstractButton::clicked, this, [this, i] {
            // Clicking the selected segment has just unchecked it; this call checks it again.
            // onSelect then runs for that click too.
            setSelectedIndex(i);
            if (onSelect) onSelect(i);
        });
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void VeskSegmentedPicker::setSelectedIndex(std::optional<int> index) {
    if (index && (*index < 0 || *index >= count())) index.reset();
    selected_ = index;
    // An empty selected_ equals no index, so all segments end up unchecked.
    for (int i = 0; i < count(); ++i) segments_[static_cast<std::size_t>(i)]->setChecked(selected_ == i);
}

void VeskSegmentedPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    vesk::paintGlassPlate(painter, QRectF(rect()), kCornerRadius, VeskGlassTokens::surface1(),
                          VeskGlassTokens::borderSubtle());
}
