/*
 * Shows a step-by-step offload as a tinted banner: header line, progress bar, detail text and, in
 * the full layout, four step pills. The constructor stores the progress, language and callbacks,
 * then build creates the children with their values already set. setProgress replaces the stored
 * progress, deletes the children and calls build again, so the child widgets need no update
 * methods. accentColor picks the colour that build keeps in accent_ for the background and the
 * children. stepState, percentText and fillWidth are plain calculations, while resizeEvent
 * rearranges the pills.
 */
#include "VeskKitUI/Interop/VeskOffloadProgressBanner.hpp"

#include <cmath>
#include <limits>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include "VeskKit/Foundation/VeskByteFormatter.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskGlassButtons.hpp"
#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

namespace {

constexpr qreal kMinimumFill = 6;
// Used to count columns; it is not set as a minimum on the pills.
constexpr int kPillMinimumWidth = 135;
constexpr int kPillSpacing = 6;

QFont mono(qreal size, QFont::Weight weight) {
    QFont font = vesk::font(size, weight);
    font.setFamilies({"DejaVu Sans Mono", "Liberation Mono", "monospace"});
    font.setStyleHint(QFont::Monospace);
    return font;
}

// Scales the alpha the colour already has: 0.5 with a factor of 0.4 gives 0.2. An opaque colour
// simply gets the factor as its alpha.
QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(static_cast<float>(color.alphaF() * alpha));
    return color;
}

QLabel* label(const QString& text, const QFont& font, const QColor& color) {
    auto* l = new QLabel(text);
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, color);
    l->setPalette(palette);
    return l;
}

// A symbol from the registry, or a neutral circle (filled or outlined) for names it lacks.
class SymbolLabel : public QWidget {
public:
    SymbolLabel(const char* name, int size, QColor tint, bool filledFallback)
        : name_(name), size_(size), tint_(std::move(tint)), filled_(filledFallback) {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        auto& icons = VeskIconRegistry::shared();
        if (icons.contains(name_)) {
            p.drawPixmap(rect(), icons.pixmap(name_, size_, devicePixelRatioF(), tint_));
            return;
        }
        const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        p.setPen(filled_ ? Qt::NoPen : QPen(tint_, 1.3));
        p.setBrush(filled_ ? QBrush(tint_) : Qt::NoBrush);
        p.drawEllipse(r);
    }

private:
    QString name_;
    int size_;
    QColor tint_;
    bool filled_;
};

class Pill : public QWidget {
public:
    Pill(const QString& title, const QColor& tint, qreal opacity, const char* symbol, bool semibold)
        : tint_(tint), opacity_(opacity) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(7, 3, 7, 3);
        row->setSpacing(4);
        row->addStretch();
        // string_view compares the text, where two char pointers would compare addresses. "circle"
        // falls back to an outline and other names to a filled disc, so a pending step still looks
        // different without its icon.
        row->addWidget(new SymbolLabel(symbol, 10, tint, std::string_view(symbol) != "circle"));
        row->addWidget(label(title, vesk::font(9.5, semibold ? QFont::DemiBold : QFont::Normal), tint));
        row->addStretch();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(tint_, opacity_));
        const QRectF r = rect();
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    }

private:
    QColor tint_;
    qreal opacity_;
};

class Capsule : public QLabel {
public:
    Capsule(const QString& text, const QFont& font, const QColor& accent) : accent_(accent) {
        setText(text);
        setFont(font);
        setContentsMargins(6, 2, 6, 2);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, accent);
        setPalette(palette);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(accent_, 0.24));
        const QRectF r = rect();
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        // The painter must end before QLabel opens its own on the same widget; the text then lands
        // on top of the capsule.
        p.end();
        QLabel::paintEvent(event);
    }

private:
    QColor accent_;
};

} // namespace

class VeskOffloadProgressBanner::Bar : public QWidget {
public:
    Bar(double fraction, QColor accent, int height) : fraction_(fraction), accent_(std::move(accent)) {
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    qreal fill() const { return fillWidth(fraction_, width()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QRectF track = rect();
        const qreal radius = track.height() / 2;
        p.setBrush(QColor(255, 255, 255, 26));
        p.drawRoundedRect(track, radius, radius);
        const qreal w = fill();
        if (w <= 0) return;
        // The gradient spans the whole track, so a short fill shows the paler start and the full
        // accent is reached at 100%.
        QLinearGradient gradient(track.topLeft(), track.topRight());
        gradient.setColorAt(0, withAlpha(accent_, 0.75));
        gradient.setColorAt(1, accent_);
        p.setBrush(gradient);
        p.drawRoundedRect(QRectF(track.left(), track.top(), w, track.height()), radius, radius);
    }

private:
    double fraction_;
    QColor accent_;
};

class VeskOffloadProgressBanner::StatusIcon : public QWidget {
public:
    StatusIcon(bool running, int size, QColor accent) : running_(running), accent_(std::move(accent)) {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (!running_) {
            p.drawPixmap(rect(), VeskIconRegistry::shared().pixmap(VeskSymbol("checkmark.seal.fill"), width(),
                                                                   devicePixelRatioF(), VeskGlassTokens::success()));
            return;
        }
        // A small spinner: a faint ring with a brighter arc.
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        p.setPen(QPen(withAlpha(VeskGlassTokens::textPrimary(), 0.2), 2));
        p.drawEllipse(r);
        p.setPen(QPen(VeskGlassTokens::textPrimary(), 2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. This one
        // starts at the top and sweeps 110 degrees clockwise; nothing here animates it.
        p.drawArc(r, 90 * 16, -110 * 16);
    }

private:
    bool running_;
    QColor accent_;
};

// Either callback may be empty; build then leaves out its button.
VeskOffloadProgressBanner::VeskOffloadProgressBanner(UmbervaleOffloadLiveProgress progress, VeskLanguage language,
                                                     bool compact, std::function<void()> onCancel,
                                                     std::function<void()> onDismiss, QWidget* parent)
    : QWidget(parent), progress_(std::move(progress)), language_(language), compact_(compact),
      onCancel_(std::move(onCancel)), onDismiss_(std::move(onDismiss)) {
    build();
}

QString VeskOffloadProgressBanner::t(const char* en, const char* tr) const {
    return QString::fromStdString(vesk::veskText(en, tr, std::nullopt, language_));
}

// The order decides: a completed summary gets the success colour even if its pressure still says
// critical. A pressure text other than the two exact strings gets the default violet.
QColor VeskOffloadProgressBanner::accentColor(const UmbervaleOffloadLiveProgress& progress) {
    if (progress.isCompletedSummary) return VeskGlassTokens::success();
    if (progress.livePressure == "critical") return VeskGlassTokens::danger();
    if (progress.livePressure == "warning") return VeskGlassTokens::warning();
    return QColor::fromRgbF(169 / 255.0f, 139 / 255.0f, 1.0f, 1.0f);
}

QString VeskOffloadProgressBanner::percentText(double fraction) {
    const double scaled = std::round(fraction * 100);
    // Rejects NaN, infinity and values at the edge of the long long range or beyond, where the
    // cast would be undefined. Nothing else is clamped: 0.456 gives 46%, 1.2 gives 120%.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18) return "0%";
    return QString::number(static_cast<long long>(scaled)) + "%";
}

// The first two conditions are negated comparisons so that NaN, which fails both comparisons, ends
// in 0 as well.
qreal VeskOffloadProgressBanner::fillWidth(double fraction, qreal trackWidth) {
    // No bar where the percentage is undefined either.
    if (!(fraction > 0) || !(fraction * 100 < 9.2e18) || trackWidth <= 0) return 0;
    // On a 200 wide track 0.01 gives 2 and is raised to 6, 0.5 gives 100, and 1.5 gives 300 and is
    // cut to 200. The outer min wins, so a 4 wide track gets 4, not 6.
    return std::min(trackWidth, std::max(kMinimumFill, fraction * trackWidth));
}

// Indexes count from 1. Running at step 3, steps 1 and 2 are done, 3 is current and 4 pending.
// Stopped at step 3 without a completed summary, 3 is pending, not current. A completed summary
// marks all steps done, with the current one set apart as doneCurrent while it still runs.
VeskOffloadProgressBanner::StepState VeskOffloadProgressBanner::stepState(const UmbervaleOffloadLiveProgress& p,
                                                                          int index) {
    if (p.isCompletedSummary) return p.isRunning && index == p.stepIndex ? StepState::doneCurrent : StepState::done;
    if (p.isRunning) {
        if (index < p.stepIndex) return StepState::done;
        return index == p.stepIndex ? StepState::current : StepState::pending;
    }
    return index < p.stepIndex ? StepState::done : StepState::pending;
}

void VeskOffloadProgressBanner::setProgress(const UmbervaleOffloadLiveProgress& progress) {
    progress_ = progress;
    // Direct children are enough, as each deletes its own descendants; a recursive list would hold
    // pointers already freed by their parents.
    for (auto* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
    // A widget keeps its first layout, so the new one in build would be refused while the old one
    // exists.
    delete layout();
    // The list points to deleted widgets now. build makes at most one of the two buttons, so both
    // pointers are cleared here. A column count of 0 never equals a real one, which makes
    // layoutPills place the new pills.
    pillWidgets_.clear();
    pillColumns_ = 0;
    cancel_ = dismiss_ = nullptr;
    build();
    update();
}

// Needs a banner without a layout, as in the constructor or after the clean-up in setProgress. The
// widgets are made without a parent and pass to the banner through the outer layout.
void VeskOffloadProgressBanner::build() {
    accent_ = accentColor(progress_);
    const bool c = compact_;
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(c ? 6 : 8);
    outer->setContentsMargins(c ? 10 : 14, c ? 8 : 10, c ? 10 : 14, c ? 8 : 10);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    icon_ = new StatusIcon(progress_.isRunning, c ? 12 : 14, accent_);
    header->addWidget(icon_);
    badge_ = new Capsule(badgeText(), mono(c ? 9 : 9.5, QFont::Bold), accent_);
    header->addWidget(badge_);
    const QString title =
        QString::fromStdString(vesk::veskText(progress_.phaseTitleEN, progress_.phaseTitleTR, std::nullopt, language_));
    title_ = label(title, vesk::font(c ? 11 : 12.5, QFont::DemiBold), VeskGlassTokens::textPrimary());
    header->addWidget(title_);
    header->addSpacing(4);
    header->addStretch();
    bytes_ = label(bytesText(), mono(c ? 9.5 : 10.5, QFont::DemiBold), VeskGlassTokens::textSecondary());
    bytes_->setVisible(!bytesText().isEmpty());
    header->addWidget(bytes_);
    percent_ = label(percentText(progress_.fractionCompleted), mono(c ? 10.5 : 11.5, QFont::Bold), accent_);
    header->addWidget(percent_);
    // A running offload can offer Cancel and a stopped one Dismiss, never both. The click handlers
    // use the banner as context, so they are disconnected when it is destroyed.
    if (progress_.isRunning && onCancel_) {
        auto* button = new VeskGlassButton(t("Cancel", "İptal"));
        button->setFont(vesk::font(c ? 9.5 : 10.5, QFont::DemiBold));
        connect(button, &QAbstractButton::clicked, this, [this] {
            if (onCancel_) onCancel_();
        });
        cancel_ = button;
        header->addWidget(button);
    } else if (!progress_.isRunning && onDismiss_) {
        auto* button = new QToolButton;
        button->setAutoRaise(true);
        button->setIcon(QIcon(VeskIconRegistry::shared().pixmap(VeskSymbol("xmark"), 10, devicePixelRatioF(),
                                                                VeskGlassTokens::textMuted())));
        button->setAccessibleName(t("Dismiss", "Kapat"));
        button->setStyleSheet("QToolButton { border: none; background: transparent; }");
        connect(button, &QAbstractButton::clicked, this, [this] {
            if (onDismiss_) onDismiss_();
        });
        dismiss_ = button;
        header->addWidget(button);
    }
    outer->addLayout(header);

    bar_ = new Bar(progress_.fractionCompleted, accent_, c ? 5 : 7);
    outer->addWidget(bar_);

    const QString detail =
        QString::fromStdString(vesk::veskText(progress_.detailEN, progress_.detailTR, std::nullopt, language_));
    if (!detail.isEmpty()) {
        detail_ = label(detail, mono(c ? 9.5 : 10.5, QFont::Normal), VeskGlassTokens::textSecondary());
        detail_->setWordWrap(c);
        // Compact mode wraps the detail but caps it at two lines: with a line spacing of 13 that
        // is 28 pixels. The full layout does not wrap it.
        if (c) detail_->setMaximumHeight(detail_->fontMetrics().lineSpacing() * 2 + 2);
        outer->addWidget(detail_);
    } else {
        detail_ = nullptr;
    }

    if (!c) {
        pills_ = new QWidget;
        pillGrid_ = new QGridLayout(pills_);
        pillGrid_->setContentsMargins(0, 0, 0, 0);
        pillGrid_->setHorizontalSpacing(kPillSpacing);
        pillGrid_->setVerticalSpacing(kPillSpacing);
        const std::pair<const char*, const char*> titles[] = {{"1. Measure RAM", "1. Bellek Ölçümü"},
                                                              {"2. Freeze Idle Apps", "2. Pasifleri Dondur"},
                                                              {"3. Swap Wave", "3. Swap Dalgası"},
                                                              {"4. Release & Verify", "4. İade & Sonuç"}};
        // One pill per title; the count is fixed at four and does not follow totalSteps, which
        // appears in the badge.
        for (int i = 1; i <= 4; ++i) {
            const auto state = stepState(progress_, i);
            const bool isDone = state == StepState::done || state == StepState::doneCurrent;
            const QColor tint = isDone                        ? VeskGlassTokens::success()
                                : state == StepState::current ? accent_
                                                              : VeskGlassTokens::textMuted();
            // doneCurrent shares 0.22 with the current step, so it keeps the done colour and icon
            // but stands out from the 0.14 of finished steps.
            const qreal opacity = state == StepState::done ? 0.14 : state == StepState::pending ? 0.06 : 0.22;
            const char* symbol = isDone                        ? "checkmark.circle.fill"
                                 : state == StepState::current ? "bolt.circle.fill"
                                                               : "circle";
            auto* pill = new Pill(t(titles[i - 1].first, titles[i - 1].second), tint, opacity, symbol,
                                  state != StepState::pending);
            pillWidgets_.push_back(pill);
        }
        outer->addWidget(pills_);
        // Uses the width the banner has now; resizeEvent corrects the columns when a layout sizes
        // it.
        layoutPills();
    } else {
        pills_ = nullptr;
    }
}

void VeskOffloadProgressBanner::layoutPills() {
    if (!pillGrid_ || pillWidgets_.empty()) return;
    // The margins must match the ones build gives the outer layout.
    const int available = std::max(1, width() - 2 * (compact_ ? 10 : 14));
    // A row of n pills needs n * 135 + (n - 1) * 6, so one extra gap is added before dividing by
    // 141. At width 600, 572 + 6 = 578 gives 4 columns; at 400, 378 gives 2; at 300, 278 gives 1.
    const int columns = std::clamp((available + kPillSpacing) / (kPillMinimumWidth + kPillSpacing), 1,
                                   static_cast<int>(pillWidgets_.size()));
    if (columns == pillColumns_) return;
    pillColumns_ = columns;
    // removeWidget frees the cell but keeps the widget alive. On the first pass the pills are not
    // in the grid yet, and addWidget gives them their parent.
    for (auto* pill : pillWidgets_) pillGrid_->removeWidget(pill);
    for (std::size_t i = 0; i < pillWidgets_.size(); ++i)
        pillGrid_->addWidget(pillWidgets_[i], static_cast<int>(i) / columns, static_cast<int>(i) % columns);
}

void VeskOffloadProgressBanner::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPills();
}

QString VeskOffloadProgressBanner::badgeText() const {
    if (progress_.isCompletedSummary) return t("DONE", "TAMAMLANDI");
    return t("STEP ", "ADIM ") + QString::number(progress_.stepIndex) + "/" + QString::number(progress_.totalSteps);
}

QString VeskOffloadProgressBanner::percentLabelText() const { return percent_ ? percent_->text() : QString(); }

// Empty when stopped or without a positive target; build hides the label then.
QString VeskOffloadProgressBanner::bytesText() const {
    if (!progress_.isRunning || progress_.targetBytes <= 0) return {};
    return QString::fromStdString(VeskByteFormatter::format(progress_.allocatedBytes) + " / " +
                                  VeskByteFormatter::format(progress_.targetBytes));
}

int VeskOffloadProgressBanner::visiblePillCount() const { return static_cast<int>(pillWidgets_.size()); }

qreal VeskOffloadProgressBanner::barFillWidth() const { return bar_ ? bar_->fill() : 0; }

void VeskOffloadProgressBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal radius = compact_ ? 10 : 11;
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(withAlpha(accent_, 0.12));
    p.setPen(QPen(withAlpha(accent_, 0.4), 1));
    p.drawRoundedRect(r, radius, radius);
}
