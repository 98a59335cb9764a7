/*
 * Lays out one activity tile on a glass card and keeps its widgets in step with the tile data. The
 * constructor creates the labels, icon plate and bar once; refresh then copies the stored tile
 * into them, both at the end of construction and after setTile. The tone becomes a single colour
 * that tints the plate, icon and bar. The text getters read the stored tile rather than the
 * labels, and refresh fills the labels through them. The language stays as given to the
 * constructor.
 */
#include "VeskKitUI/Interop/VeskLiveActivityTileView.hpp"

#include <algorithm>
#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"
#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

namespace {

constexpr int kPlate = 26, kSymbol = 15, kBarHeight = 4, kWidth = 236;

// Replaces the colour's own alpha; it does not multiply it.
QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// Returned without a parent; adding it to a layout that belongs to a widget hands it to that
// widget.
QLabel* label(const QFont& font, const QColor& color) {
    auto* l = new QLabel;
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, color);
    l->setPalette(palette);
    return l;
}

QFont mono(qreal size, QFont::Weight weight) {
    QFont font = vesk::font(size, weight);
    font.setFamilies({"DejaVu Sans Mono", "Liberation Mono", "monospace"});
    font.setStyleHint(QFont::Monospace);
    return font;
}

} // namespace

// The symbol on a rounded plate of the tone colour; a dot for names the icon set lacks.
class VeskLiveActivityTileView::Symbol : public QWidget {
public:
    Symbol() { setFixedSize(kPlate, kPlate); }
    void set(const QString& name, const QColor& tint) {
        name_ = name;
        tint_ = tint;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(tint_, 0.2));
        p.drawRoundedRect(QRectF(rect()), 7, 7);
        auto& icons = VeskIconRegistry::shared();
        // Integer division gives an inset of (26 - 15) / 2 = 5, so the icon covers 5 to 20 of the
        // 26. The fallback dot takes 4 more off each side and is 7 across.
        const QRect inner((kPlate - kSymbol) / 2, (kPlate - kSymbol) / 2, kSymbol, kSymbol);
        if (!name_.isEmpty() && icons.contains(name_)) {
            p.drawPixmap(inner, icons.pixmap(name_, kSymbol, devicePixelRatioF(), tint_));
            return;
        }
        p.setBrush(tint_);
        p.drawEllipse(QRectF(inner).adjusted(4, 4, -4, -4));
    }

private:
    QString name_;
    QColor tint_;
};

class VeskLiveActivityTileView::Bar : public QWidget {
public:
    Bar() { setFixedHeight(kBarHeight); }
    void set(double fraction, const QColor& tint) {
        fraction_ = fraction;
        tint_ = tint;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const qreal radius = height() / 2.0;
        p.setBrush(QColor(255, 255, 255, 20));
        p.drawRoundedRect(QRectF(rect()), radius, radius);
        // A positive share is at least as wide as the bar is high, so its round ends keep their
        // shape: on 200 pixels, 0.01 gives 2 and is raised to 4, while 0.5 gives 100. Zero leaves
        // just the track.
        const qreal fill = fraction_ > 0 ? std::max<qreal>(height(), fraction_ * width()) : 0;
        if (fill <= 0) return;
        // The gradient ends at the fill, not at the track, so the leading edge has the full tint
        // whatever the share.
        QLinearGradient gradient(0, 0, fill, 0);
        gradient.setColorAt(0, withAlpha(tint_, 0.6));
        gradient.setColorAt(1, tint_);
        p.setBrush(gradient);
        p.drawRoundedRect(QRectF(0, 0, std::min<qreal>(fill, width()), height()), radius, radius);
    }

private:
    double fraction_ = 0;
    QColor tint_;
};

VeskLiveActivityTileView::VeskLiveActivityTileView(VeskLiveActivityTile tile, VeskLanguage language, QWidget* parent)
    : QWidget(parent), tile_(std::move(tile)), language_(language) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new VeskGlassCard(12, 12);
    outer->addWidget(card);
    auto* content = card->contentLayout();
    content->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    symbol_ = new Symbol;
    header->addWidget(symbol_);
    title_ = label(vesk::font(VeskTextStyle::subheadline, QFont::Bold), VeskGlassTokens::textPrimary());
    title_->setWordWrap(true);
    header->addWidget(title_, 1);
    app_ = label(vesk::font(9.5, QFont::DemiBold), VeskGlassTokens::textMuted());
    header->addWidget(app_);
    content->addLayout(header);

    primary_ = label(mono(19, QFont::Bold), VeskGlassTokens::textPrimary());
    content->addWidget(primary_);
    secondary_ = label(vesk::font(10.5), VeskGlassTokens::textSecondary());
    secondary_->setWordWrap(true);
    content->addWidget(secondary_);

    auto* progress = new QHBoxLayout;
    progress->setSpacing(8);
    bar_ = new Bar;
    progress->addWidget(bar_, 1);
    percent_ = label(mono(9.5, QFont::DemiBold), VeskGlassTokens::textSecondary());
    progress->addWidget(percent_);
    content->addLayout(progress);
    // Comes last because refresh writes to the child widgets made above.
    refresh();
}

void VeskLiveActivityTileView::setTile(const VeskLiveActivityTile& tile) {
    tile_ = tile;
    refresh();
}

QColor VeskLiveActivityTileView::toneColor(VeskLiveActivityTone tone) {
    switch (tone) {
    case VeskLiveActivityTone::neutral: return VeskGlassTokens::textSecondary();
    case VeskLiveActivityTone::active: return VeskGlassTokens::accentCyan();
    case VeskLiveActivityTone::success: return VeskGlassTokens::success();
    case VeskLiveActivityTone::warning: return VeskGlassTokens::warning();
    case VeskLiveActivityTone::danger: return VeskGlassTokens::danger();
    }
    // Reached for a value that matches none of the enumerators; it is shown as neutral.
    return VeskGlassTokens::textSecondary();
}

std::optional<double> VeskLiveActivityTileView::barFraction(const std::optional<double>& progress) {
    if (!progress) return std::nullopt;
    // NaN is caught first because clamp's comparisons would let it through. 1.7 becomes 1, -0.2
    // becomes 0.
    return std::isnan(*progress) ? 0 : std::clamp(*progress, 0.0, 1.0);
}

QString VeskLiveActivityTileView::titleText() const {
    return QString::fromStdString(vesk::veskText(tile_.titleEN, tile_.titleTR, std::nullopt, language_));
}

QString VeskLiveActivityTileView::primaryText() const { return QString::fromStdString(tile_.primaryMetric); }

QString VeskLiveActivityTileView::secondaryText() const {
    return QString::fromStdString(tile_.secondaryMetric.value_or(""));
}

bool VeskLiveActivityTileView::showsProgress() const { return tile_.progress.has_value(); }

// Has to use the same test as Symbol::paintEvent, or it would report something other than what is
// drawn.
bool VeskLiveActivityTileView::drawsOwnSymbol() const {
    const QString name = QString::fromStdString(tile_.symbolName);
    return !name.isEmpty() && VeskIconRegistry::shared().contains(name);
}

// The width is a constant and the height comes from the layout, so it follows which lines are
// visible.
QSize VeskLiveActivityTileView::sizeHint() const { return {kWidth, QWidget::sizeHint().height()}; }

void VeskLiveActivityTileView::refresh() {
    const QColor tint = toneColor(tile_.tone);
    symbol_->set(QString::fromStdString(tile_.symbolName), tint);
    title_->setText(titleText());
    app_->setText(QString::fromStdString(tile_.id()));
    primary_->setText(primaryText());
    secondary_->setText(secondaryText());
    secondary_->setVisible(!secondaryText().isEmpty());
    const auto fraction = barFraction(tile_.progress);
    // Hidden widgets take no space in a layout, so a tile without progress is shorter. The old bar
    // value and percentage stay behind while hidden and are replaced when a progress returns.
    bar_->setVisible(fraction.has_value());
    percent_->setVisible(fraction.has_value());
    if (fraction) {
        bar_->set(*fraction, tint);
        percent_->setText(QString::number(std::lround(*fraction * 100)) + "%");
    }
    setToolTip(titleText());
}
