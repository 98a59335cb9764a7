/*
 * Shows one memory summary as a glass card with a header, two gauges and four pills, and offers up
 * to three commands. build() creates all widgets once from summary_, and relayout() then only
 * rearranges them, from the end of build() and again on each resize. Texts and colours stay fixed
 * for the card's life, so new figures need a new card. Offload and thaw go through runCommand,
 * which works on a detached thread and posts the answer back to the GUI thread; Disk Lab is sent
 * directly. gaugeFill and statusColor hold the rules for bar length and tint.
 */
#include "VeskKitUI/Interop/VeskVirtualMemoryGaugeCard.hpp"

#include <cmath>
#include <thread>

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "VeskKit/Foundation/VeskByteFormatter.hpp"
#include "VeskKit/Interop/VeskSuiteCommandBus.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskFlowLayout.hpp"
#include "VeskKitUI/Glass/VeskGlassButtons.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"
#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

namespace {

const QColor kViolet(0xA9, 0x8B, 0xFF), kCyan(0x38, 0xE8, 0xFF), kMint(0x47, 0xE6, 0xC1);

QString bytes(std::int64_t value) { return QString::fromStdString(VeskByteFormatter::format(value)); }

// Rounds half away from zero, so 42.5 becomes "43"; callers add the percent sign.
QString rounded(double percent) { return QString::number(static_cast<long long>(std::round(percent))); }

// Starts from the suite's font and swaps the families; the style hint steers Qt to another
// fixed-width font when none of the three is installed.
QFont mono(qreal size, QFont::Weight weight) {
    QFont font = vesk::font(size, weight);
    font.setFamilies({"DejaVu Sans Mono", "Liberation Mono", "monospace"});
    font.setStyleHint(QFont::Monospace);
    return font;
}

QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// The label comes back without a parent; the layout it is added to gives it one and so takes over
// ownership.
QLabel* label(const QString& text, const QFont& font, const QColor& color) {
    auto* l = new QLabel(text);
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, color);
    l->setPalette(palette);
    return l;
}

// A label on a filled pill. The side margins of 7 are part of its size hint and keep the text
// clear of the round ends.
class Badge : public QLabel {
public:
    Badge(const QString& text, const QFont& font, const QColor& color, const QColor& fill) : fill_(fill) {
        setText(text);
        setFont(font);
        setContentsMargins(7, 2, 7, 2);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, color);
        setPalette(palette);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fill_);
        const QRectF r = rect();
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        // The painter has to end before QLabel paints, since a widget can have only one active
        // painter at a time. The order also puts the text on top of the fill.
        p.end();
        QLabel::paintEvent(event);
    }

private:
    QColor fill_;
};

} // namespace

// One title and value line with a bar painted below it. The bar is not a child widget: it lives in
// the layout's bottom margin.
class VeskVirtualMemoryGaugeCard::Gauge : public QWidget {
public:
    Gauge(const QString& title, const QString& value, double fraction, QColor tint)
        : fraction_(fraction), tint_(std::move(tint)) {
        auto* column = new QVBoxLayout(this);
        // The 11 at the bottom is the bar's height of 6 plus a gap of 5. paintEvent draws into the
        // lowest 6 pixels, so a thicker bar needs a larger margin here.
        column->setContentsMargins(0, 0, 0, 11);
        // A fixed height keeps the bar close under the text; in a taller widget it would drop away
        // from it, as it is painted from the bottom edge.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        column->setSpacing(5);
        auto* row = new QHBoxLayout;
        row->addWidget(
            label(title, vesk::font(VeskTextStyle::caption2, QFont::Bold), VeskGlassTokens::textSecondary()));
        row->addStretch();
        row->addWidget(label(value, mono(10.5, QFont::DemiBold), VeskGlassTokens::textPrimary()));
        column->addLayout(row);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QRectF track(0, height() - 6, width(), 6);
        p.setBrush(QColor(255, 255, 255, 20));
        p.drawRoundedRect(track, 3, 3);
        const qreal w = gaugeFill(fraction_, track.width());
        if (w <= 0) return;
        // The gradient spans the whole track, not just the fill, so a given spot has the same
        // shade at any level. A half-full bar of an opaque tint ends at alpha 0.775, midway
        // between 1 and 0.55.
        QLinearGradient gradient(track.topLeft(), track.topRight());
        gradient.setColorAt(0, tint_);
        gradient.setColorAt(1, withAlpha(tint_, 0.55));
        p.setBrush(gradient);
        p.drawRoundedRect(QRectF(track.left(), track.top(), w, 6), 3, 3);
    }

private:
    double fraction_;
    QColor tint_;
};

// Takes caption, value and detail in that order. An empty detail gets no label, so that pill is
// one line shorter.
class VeskVirtualMemoryGaugeCard::StatPill : public QWidget {
public:
    StatPill(const std::array<QString, 3>& texts, const QColor& valueColor) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(9, 7, 9, 7);
        column->setSpacing(2);
        column->addWidget(label(texts[0], vesk::font(9.5), VeskGlassTokens::textMuted()));
        column->addWidget(label(texts[1], mono(10.5, QFont::Bold), valueColor));
        if (!texts[2].isEmpty()) {
            auto* detail = label(texts[2], mono(9, QFont::Normal), VeskGlassTokens::textSecondary());
            // Shortened once, to 150 pixels, using the label's own font; a wider pill later shows
            // no more of it. pillTexts() still returns the full text.
            detail->setText(detail->fontMetrics().elidedText(texts[2], Qt::ElideMiddle, 150));
            column->addWidget(detail);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(VeskGlassTokens::surface1());
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

// The constructor for normal use: it supplies the shared command bus and looks up the CLI and the
// app once. The buttons depend on that lookup, so an app installed later shows up only in a new
// card.
VeskVirtualMemoryGaugeCard::VeskVirtualMemoryGaugeCard(VeskVirtualMemorySummary summary, VeskLanguage language,
                                                       QColor accentColor, VeskSuiteApp sourceApp,
                                                       std::function<void(const std::string&)> onFeedback,
                                                       QWidget* parent)
    : VeskVirtualMemoryGaugeCard(
          std::move(summary), language, std::move(accentColor), sourceApp, std::move(onFeedback),
          [](VeskSuiteCommandKind kind, VeskSuiteApp from) {
              return VeskSuiteCommandBus::shared().execute(kind, from, VeskSuiteApp::umbervale, std::nullopt,
                                                           std::nullopt, std::nullopt, false, false, {}, 45);
          },
          Availability{vesk::suite::isCLIAvailable(VeskSuiteApp::umbervale),
                       vesk::suite::isInstalled(VeskSuiteApp::umbervale)},
          parent) {}

// Takes the runner and the availability from the caller, so the card can be built without the real
// bus behind its offload and thaw buttons. All members are set before build() reads them.
VeskVirtualMemoryGaugeCard::VeskVirtualMemoryGaugeCard(VeskVirtualMemorySummary summary, VeskLanguage language,
                                                       QColor accentColor, VeskSuiteApp sourceApp,
                                                       std::function<void(const std::string&)> onFeedback,
                                                       CommandRunner runner, Availability availability, QWidget* parent)
    : QWidget(parent), summary_(std::move(summary)), language_(language), accent_(std::move(accentColor)),
      sourceApp_(sourceApp), onFeedback_(std::move(onFeedback)), runner_(std::move(runner)),
      availability_(availability) {
    build();
}

QString VeskVirtualMemoryGaugeCard::t(const char* en, const char* tr) const {
    return QString::fromStdString(vesk::veskText(en, tr, std::nullopt, language_));
}

// The first match wins. Critical pressure hides the other states, and active expansion comes
// before plain swap use. The result tints the title icon, the state badge and the virtual memory
// gauge.
QColor VeskVirtualMemoryGaugeCard::statusColor(const VeskVirtualMemorySummary& s) {
    if (s.pressureLevel == "critical") return VeskGlassTokens::danger();
    if (s.isUmbervaleVirtualExpansionActive()) return kViolet;
    if (s.swapUsedBytes >= 1) return kCyan;
    return VeskGlassTokens::success();
}

qreal VeskVirtualMemoryGaugeCard::gaugeFill(double fraction, qreal width) {
    // Written as !(fraction > 0) so that NaN also gives 0; `fraction <= 0` would let it through.
    if (!(fraction > 0) || width <= 0) return 0;
    // On a track of 300, 0.5 fills 150, 0.01 would fill 3 and is raised to 4 to stay visible, and
    // 1.2 is held at 300.
    return std::max<qreal>(4, std::min(fraction, 1.0) * width);
}

QString VeskVirtualMemoryGaugeCard::stateBadgeText() const {
    return summary_.isAnyVirtualMemoryActive() ? t("ACTIVE", "AÇIK") : t("STANDBY", "HAZIR");
}

QString VeskVirtualMemoryGaugeCard::virtualValueText() const { return virtualValue_; }

// pill runs from 0 to 3, in the order build() fills pills_: swap, disk pools, virtual disk, RAM
// disk or frozen apps.
QStringList VeskVirtualMemoryGaugeCard::pillTexts(int pill) const {
    return {pills_[pill][0], pills_[pill][1], pills_[pill][2]};
}

// Runs once, from the constructor. relayout() must come last, since it uses the header, the title
// flow and both grids made here.
void VeskVirtualMemoryGaugeCard::build() {
    const auto& s = summary_;
    const QColor status = statusColor(s);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // relayout() subtracts 28 from the card's width, twice the 14 passed here; change the two
    // together.
    auto* card = new VeskGlassCard(14, 13);
    outer->addWidget(card);
    auto* content = card->contentLayout();
    content->setSpacing(10);

    // Header: title and badges beside the buttons when all fit on one line,
    // otherwise the badges wrap above the buttons.
    auto* header = new QBoxLayout(QBoxLayout::LeftToRight);
    header->setSpacing(8);
    auto* titles = new QWidget;
    // The 7 comes back in wideHeaderWidth() as the gap between badges and must match it, or the
    // header would switch at the wrong width.
    auto* flow = new VeskFlowLayout(7, 5, titles);
    titleFlow_ = flow;
    auto* title = new QWidget;
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(6);
    auto* titleSymbol = new QLabel;
    titleSymbol->setPixmap(VeskIconRegistry::shared().pixmap(VeskSymbol("externaldrive.badge.timemachine"), 15,
                                                             devicePixelRatioF(), status));
    titleRow->addWidget(titleSymbol);
    titleRow->addWidget(label(t("Virtual Memory & Umbervale Pools", "Sanal Bellek & Umbervale Havuzları"),
                              vesk::font(VeskTextStyle::subheadline, QFont::Bold), VeskGlassTokens::textPrimary()));
    flow->addWidget(title);
    flow->addWidget(new Badge(stateBadgeText(), mono(9.5, QFont::Bold), status, withAlpha(status, 0.22)));
    if (s.isUmbervaleRunning)
        flow->addWidget(new Badge("Umbervale Live", vesk::font(9.5, QFont::DemiBold), VeskGlassTokens::success(),
                                  withAlpha(VeskGlassTokens::success(), 0.18)));
    if (s.totalVirtualAllocatedBytes() >= 1) {
        auto* badge =
            new Badge(t("Effective: ", "Efektif: ") + bytes(s.totalEffectiveMemoryCapacityBytes()),
                      mono(9.5, QFont::DemiBold), VeskGlassTokens::textSecondary(), VeskGlassTokens::surface2());
        effective_ = badge;
        flow->addWidget(badge);
    }
    header->addWidget(titles, 1);
    headerTitles_ = titles;
    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(6);
    // The CLI or the app is enough for offload and thaw, while Disk Lab needs the installed app.
    // Thaw also needs at least one frozen app.
    if (availability_.cliAvailable || availability_.installed) {
        auto* offload = new VeskGlassButton(t("Smart Offload", "Akıllı RAM Aç"), true);
        connect(offload, &QAbstractButton::clicked, this, [this, offload] {
            runCommand(offload, VeskSuiteCommandKind::umbervaleSmartOffload, "Completed Umbervale Smart RAM Offload",
                       "Umbervale Akıllı RAM Açma tamamlandı");
        });
        offload->setSymbol(VeskSymbol("bolt.fill"));
        offload_ = offload;
        buttonRow->addWidget(offload);
        if (s.frozenAppCount >= 1) {
            const QString count = QString::number(s.frozenAppCount);
            auto* thaw = new VeskGlassButton(t("Thaw (", "Uyandır (") + count + ")");
            connect(thaw, &QAbstractButton::clicked, this, [this, thaw] {
                runCommand(thaw, VeskSuiteCommandKind::umbervaleThawAll, "Thawed all frozen apps via Umbervale CLI",
                           "Umbervale CLI ile donuk uygulamalar uyandırıldı");
            });
            thaw->setSymbol(VeskSymbol("sun.max.fill"));
            thaw_ = thaw;
            buttonRow->addWidget(thaw);
        }
        if (availability_.installed) {
            auto* lab = new VeskGlassButton("Disk Lab");
            connect(lab, &QAbstractButton::clicked, this, [this] { openDiskLab(); });
            lab->setSymbol(VeskSymbol("externaldrive.badge.timemachine"));
            diskLab_ = lab;
            buttonRow->addWidget(lab);
        }
    }
    header_ = header;
    // An empty button box would still cost the header its spacing, so it is deleted; it has no
    // parent yet that would do so. wideHeaderWidth() and relayout() test headerButtons_ for this
    // case.
    if (buttonRow->count() > 0) {
        header->addWidget(buttons, 0, Qt::AlignVCenter);
        headerButtons_ = buttons;
    } else {
        delete buttons;
    }
    content->addLayout(header);

    // Gauges.
    virtualValue_ = s.totalVirtualAllocatedBytes() < 1
                        ? t("0 B (Standby)", "0 B (Boşta)")
                        : bytes(s.totalVirtualUsedBytes()) + " / " + bytes(s.totalVirtualAllocatedBytes()) + " (" +
                              rounded(s.virtualUsedPercent()) + "%)";
    // The summary gives percentages and Gauge wants a fraction, hence the division: 42 becomes
    // 0.42.
    gauges_ = {new Gauge(t("Physical RAM", "Fiziksel RAM"),
                         bytes(s.physicalUsedBytes) + " / " + bytes(s.physicalTotalBytes) + " (" +
                             rounded(s.physicalUsedPercent()) + "%)",
                         s.physicalUsedPercent() / 100, accent_),
               new Gauge(t("Virtual RAM Area (Swap + Umbervale)", "Sanal RAM Alanı (Swap + Umbervale)"), virtualValue_,
                         s.virtualUsedPercent() / 100, status)};
    auto* gauges = new QWidget;
    gaugeGrid_ = new QGridLayout(gauges);
    gaugeGrid_->setContentsMargins(0, 0, 0, 0);
    gaugeGrid_->setHorizontalSpacing(14);
    gaugeGrid_->setVerticalSpacing(10);
    content->addWidget(gauges);

    // Stat pills; the other platform's words are replaced by this desktop's.
    const QString swapLabel = s.swapFileCount < 1 ? QString("Swap") : "Swap (" + QString::number(s.swapFileCount) + ")";
    QString swapDetail;
    if (s.swapTotalBytes >= 1) {
        // The check above keeps the divisor from being 0, and the casts avoid an integer division
        // that would drop the fraction. 3 used of 8 gives 37.5, shown as 38%; use beyond the total
        // is held at 100.
        const double share =
            std::clamp(static_cast<double>(s.swapUsedBytes) / static_cast<double>(s.swapTotalBytes) * 100, 0.0, 100.0);
        swapDetail = rounded(share) + "% \u2022 " + (s.swapEncrypted ? t("Encrypted", "Şifreli") : t("Plain", "Düz"));
    }
    // No names give an empty string, which makes StatPill leave out the detail line.
    auto join = [](const std::vector<std::string>& names) {
        QStringList list;
        for (const auto& name : names) list << QString::fromStdString(name);
        return list.join(", ");
    };
    const QString off = t("Off", "Kapalı");
    // Rows of caption, value and detail. The last pill serves two subjects: it shows the RAM disk
    // size when one is mounted and the frozen count otherwise, and its detail prefers reclaimed
    // bytes to disk names.
    pills_ = {
        {swapLabel, bytes(s.swapUsedBytes) + " / " + bytes(s.swapTotalBytes), swapDetail},
        {t("mmap Disk Pools", "Disk Bellek Havuzu"),
         s.activeDiskPoolCount >= 1 ? bytes(s.diskPoolActualDiskBytes) + " / " + bytes(s.diskPoolVirtualBytes) : off,
         join(s.diskPoolNames)},
        {t("Virtual disk", "Sanal disk"),
         s.mountedSparseDiskCount >= 1 ? bytes(s.sparseDiskActualBytes) + " / " + bytes(s.sparseDiskVirtualBytes) : off,
         join(s.sparseDiskNames)},
        {t("RAM-Disk / Frozen", "RAM-Disk / Donuk"),
         s.mountedRAMDiskCount >= 1 ? bytes(s.ramDiskTotalBytes)
                                    : QString::number(s.frozenAppCount) + " " + t("frozen", "donuk"),
         s.reclaimedFromFrozenBytes >= 1 ? "\u2193 " + bytes(s.reclaimedFromFrozenBytes) : join(s.ramDiskNames)},
    };
    // One colour per row of pills_, in the same order; a new pill needs an entry in both and a
    // higher bound in the loop below.
    const QColor colors[] = {
        s.swapUsedBytes >= 1 ? kCyan : VeskGlassTokens::textSecondary(),
        s.activeDiskPoolCount >= 1 ? kViolet : VeskGlassTokens::textMuted(),
        s.mountedSparseDiskCount >= 1 ? kMint : VeskGlassTokens::textMuted(),
        s.mountedRAMDiskCount >= 1 || s.frozenAppCount >= 1 ? VeskGlassTokens::warning() : VeskGlassTokens::textMuted(),
    };
    for (int i = 0; i < 4; ++i) pillWidgets_.push_back(new StatPill(pills_[i], colors[i]));
    auto* pills = new QWidget;
    pillGrid_ = new QGridLayout(pills);
    pillGrid_->setContentsMargins(0, 0, 0, 0);
    pillGrid_->setSpacing(8);
    content->addWidget(pills);
    // The gauges and pills have no parent until this call puts them into their grids.
    // resizeEvent() repeats it once the real width is known.
    relayout();
}

// The width the header needs on a single line, whatever its present direction. Badges of 200, 60
// and 80 need 340 + 2 * 7 = 354; buttons 220 wide add 8 + 220, which makes 582.
int VeskVirtualMemoryGaugeCard::wideHeaderWidth() const {
    int width = 0, count = 0;
    for (int i = 0; i < titleFlow_->count(); ++i)
        if (auto* widget = titleFlow_->itemAt(i)->widget(); widget && !widget->isHidden()) {
            width += widget->sizeHint().width();
            ++count;
        }
    width += std::max(0, count - 1) * 7;
    if (headerButtons_) width += 8 + headerButtons_->sizeHint().width();
    return width;
}

void VeskVirtualMemoryGaugeCard::relayout() {
    const int available = std::max(1, width() - 28);
    const bool wide = wideHeaderWidth() <= available;
    header_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Side by side, the titles take the spare width. Stacked, a stretch would claim spare height
    // instead, so it is dropped, and clearing the alignment lets the titles use the full width for
    // wrapping.
    header_->setStretchFactor(headerTitles_, wide ? 1 : 0);
    header_->setAlignment(headerTitles_, wide ? Qt::AlignVCenter : Qt::Alignment());
    if (headerButtons_) header_->setAlignment(headerButtons_, wide ? Qt::AlignVCenter : Qt::AlignLeft);
    auto place = [&](QGridLayout* grid, std::vector<QWidget*>& items, int minimum, int spacing, int& current) {
        // n columns need n * minimum + (n - 1) * spacing, and adding one spacing to both sides
        // gives this division. Gauges (260, 14) get two columns from 534 on: 548 / 274 = 2, but
        // 547 / 274 = 1. Four pills (155, 8) need 644. items must not be empty, or the upper bound
        // would fall below 1.
        const int columns = std::clamp((available + spacing) / (minimum + spacing), 1, static_cast<int>(items.size()));
        // Most resizes leave the column count alone; stopping here spares the grid from being
        // taken apart each time.
        if (columns == current) return;
        current = columns;
        // All items leave the grid before any is placed again, so none keeps its old cell. With
        // two columns, item 3 lands in row 1, column 1.
        for (auto* item : items) grid->removeWidget(item);
        for (std::size_t i = 0; i < items.size(); ++i)
            grid->addWidget(items[i], static_cast<int>(i) / columns, static_cast<int>(i) % columns);
    };
    place(gaugeGrid_, gauges_, 260, 14, gaugeColumns_);
    place(pillGrid_, pillWidgets_, 155, 8, pillColumns_);
}

void VeskVirtualMemoryGaugeCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

// Runs one command without blocking the GUI. The button stays disabled until the answer arrives,
// so it cannot start the same command twice at once.
void VeskVirtualMemoryGaugeCard::runCommand(QAbstractButton* button, VeskSuiteCommandKind kind, const char* successEN,
                                            const char* successTR) {
    button->setEnabled(false);
    QPointer<QAbstractButton> guard(button);
    auto feedback = onFeedback_;
    const auto runner = runner_;
    const auto from = sourceApp_;
    // Translated here because the worker must not read language_: the card may be destroyed while
    // the command runs. For the same reason the lambda lists its captures and leaves out `this`.
    const std::string fallback = vesk::veskText(successEN, successTR, std::nullopt, language_);
    std::thread([guard, feedback, runner, from, kind, fallback] {
        const auto result = runner(kind, from);
        // Posts the answer to the application's thread, where widgets may be touched. guard is
        // null by then if the button was deleted, and the host still gets its feedback.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [guard, feedback, result, fallback] {
            if (guard) guard->setEnabled(true);
            if (!feedback) return;
            // The fallback stands in just for a success without a summary; otherwise the command's
            // own summary is passed on.
            feedback(result.succeeded && result.summary.empty() ? fallback : result.summary);
        });
    }).detach();
}

// Sends on the GUI thread and does not wait, so unlike runCommand it neither disables the button
// nor reports to onFeedback_.
void VeskVirtualMemoryGaugeCard::openDiskLab() {
    VeskSuiteCommandBus::shared().send(VeskSuiteCommandKind::umbervaleOpenDiskLab, sourceApp_, VeskSuiteApp::umbervale,
                                       std::nullopt, std::nullopt, std::nullopt, true, true);
}

// Reads back what relayout() last chose, so the answer changes with the card's width.
bool VeskVirtualMemoryGaugeCard::usesWideHeader() const { return header_->direction() == QBoxLayout::LeftToRight; }

QSize VeskVirtualMemoryGaugeCard::minimumSizeHint() const {
    // Capped at 320 so that a parent layout can make the card narrow enough for relayout() to
    // stack the header and drop columns; the wide arrangement's own minimum could otherwise hold
    // it open.
    return {std::min(QWidget::minimumSizeHint().width(), 320), QWidget::minimumSizeHint().height()};
}
