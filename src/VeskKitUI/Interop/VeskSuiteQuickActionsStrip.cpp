/*
 * Builds a row of chips once, in the constructor: which apps get chips, their titles and their
 * counts all follow from its arguments, so a new status needs a new strip. The constructor
 * collects specs, turns each into a Chip and wires its click. A click takes one of two paths: a
 * plain command goes out through services_.send on the GUI thread and reports at once, while an
 * awaited one runs services_.execute on a detached thread and posts its answer back to the
 * application's thread. The worker holds copies and never touches the strip, which may be gone by
 * then.
 */
#include "VeskKitUI/Interop/VeskSuiteQuickActionsStrip.hpp"

#include <thread>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>

#include "VeskKit/Interop/VeskSuiteCommandBus.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

namespace {

using K = VeskSuiteCommandKind;
using A = VeskSuiteApp;

// kViolet and kCyan are the same colours as the constants of those names in
// VeskVirtualMemoryGaugeCard.cpp, written there in hex (169, 139, 255 is A9 8B FF). Each file has
// its own copy, so a change of shade has to be made in both.
const QColor kViolet(169, 139, 255), kRose(255, 107, 129), kCyan(56, 232, 255);

// The nine kinds the constructor puts into specs each have a case here. A new chip needs a new
// case too, or it falls to the default; Chip paints a dot for a name the icon registry does not
// hold.
VeskSymbol chipSymbol(K kind) {
    switch (kind) {
    case K::umbervaleSmartOffload: return VeskSymbol("bolt.fill");
    case K::umbervaleThawAll: return VeskSymbol("sun.max.fill");
    case K::umbervaleOpenDiskLab: return VeskSymbol("externaldrive.badge.timemachine");
    case K::wrenlockAllFrozen: return VeskSymbol("xmark.octagon.fill");
    case K::wrenlockOpenCrosshair: return VeskSymbol("scope");
    case K::wrenlockToggleQuickHUD: return VeskSymbol("bolt.circle.fill");
    case K::wrenlockOpenAnalytics24h: return VeskSymbol("chart.bar.xaxis");
    case K::varrindelToggleHUD: return VeskSymbol("rectangle.inset.topright.filled");
    case K::varrindelOpenThermalsPower: return VeskSymbol("thermometer.medium");
    default: return VeskSymbol("");
    }
}

// A pill-shaped button that paints itself entirely. sizeHint and paintEvent each work out the same
// paddings, icon size and gap of 5, so a change to one must be made in the other or the text gets
// cut off.
class Chip : public QAbstractButton {
public:
    Chip(const QString& title, VeskSymbol symbol, QColor tint, bool emphasized, bool compact)
        : symbol_(QString::fromLatin1(symbol.name)), tint_(std::move(tint)), emphasized_(emphasized),
          compact_(compact) {
        setText(title);
        setFont(vesk::font(compact ? 10 : 11, QFont::DemiBold));
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        const int padX = compact_ ? 8 : 10, padY = compact_ ? 4 : 5;
        // Padding on both sides, icon, gap, text and one spare pixel. With a text 60 wide a
        // compact chip asks for 16 + 10 + 5 + 60 + 1 = 92, a regular one for 20 + 11 + 5 + 60 + 1
        // = 97.
        return {padX * 2 + iconSize() + 5 + metrics.horizontalAdvance(text()) + 1, metrics.height() + padY * 2};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = tint_, border = tint_;
        fill.setAlphaF(emphasized_ ? 0.30f : 0.14f);
        border.setAlphaF(emphasized_ ? 0.65f : 0.32f);
        // Disabled chips keep their border but halve the fill, so 0.14 becomes 0.07 and 0.30
        // becomes 0.15. This is how a chip shows that its command is still running.
        if (!isEnabled()) fill.setAlphaF(fill.alphaF() * 0.5f);
        // The half-pixel inset centres the 1-wide pen inside the widget; without it the outer half
        // of the border would be clipped.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setBrush(fill);
        p.setPen(QPen(border, 1));
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        QColor foreground = emphasized_ ? QColor(Qt::white) : tint_;
        if (!isEnabled()) foreground.setAlphaF(0.5f);
        const int padX = compact_ ? 8 : 10, icon = iconSize();
        const QRect iconRect(padX, (height() - icon) / 2, icon, icon);
        auto& icons = VeskIconRegistry::shared();
        // The registry is asked first, so a name it does not know ends in the dot below and the
        // text keeps its place either way.
        if (!symbol_.isEmpty() && icons.contains(symbol_)) {
            p.drawPixmap(iconRect, icons.pixmap(symbol_, icon, devicePixelRatioF(), foreground));
        } else {
            // A neutral dot for a symbol the icon set lacks.
            p.setPen(Qt::NoPen);
            p.setBrush(foreground);
            p.drawEllipse(QRectF(iconRect).adjusted(1.5, 1.5, -1.5, -1.5));
        }
        p.setPen(foreground);
        p.setFont(font());
        p.drawText(QRect(padX + icon + 5, 0, width() - padX - icon - 5, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   text());
    }

private:
    int iconSize() const { return compact_ ? 10 : 11; }

    QString symbol_;
    QColor tint_;
    bool emphasized_;
    bool compact_;
};

// Scrolls sideways only, so it is exactly as high as its row.
class RowScroller : public QScrollArea {
public:
    QSize sizeHint() const override { return rowSize(QScrollArea::sizeHint().width()); }
    // Width 0 lets a host make the strip narrower than its chips, which then scroll; the height
    // still follows the row so that nothing is cut off vertically.
    QSize minimumSizeHint() const override { return rowSize(0); }

private:
    // Gives height 0 as long as no row has been set with setWidget.
    QSize rowSize(int w) const { return {w, widget() ? widget()->sizeHint().height() : 0}; }
};

} // namespace

// The default ways out, all through the shared command bus. execute returns a result with a
// summary and is meant for the worker thread; send returns just a bool and is called on the GUI
// thread. An app counts as available when either its CLI or the app itself is found, so chips can
// show for an app that has the CLI alone.
VeskSuiteQuickActionsStrip::Services VeskSuiteQuickActionsStrip::Services::shared() {
    return {[](K kind, A from, A to) {
                return VeskSuiteCommandBus::shared().execute(kind, from, to, std::nullopt, std::nullopt, std::nullopt,
                                                             false, false, {}, 45);
            },
            [](K kind, A from, A to) {
                return VeskSuiteCommandBus::shared().send(kind, from, to, std::nullopt, std::nullopt, std::nullopt,
                                                          true, true);
            },
            [](A app) { return vesk::suite::isCLIAvailable(app) || vesk::suite::isInstalled(app); }};
}

QString VeskSuiteQuickActionsStrip::t(const char* en, const char* tr) const {
    return QString::fromStdString(vesk::veskText(en, tr, std::nullopt, language_));
}

// vmSummary and wrenlockStatus are read here and not kept, so the counts in the chip titles stay
// as they were at construction.
VeskSuiteQuickActionsStrip::VeskSuiteQuickActionsStrip(VeskSuiteApp currentApp,
                                                       std::optional<VeskVirtualMemorySummary> vmSummary,
                                                       std::optional<WrenlockLiveStatus> wrenlockStatus,
                                                       VeskLanguage language, bool compact,
                                                       std::function<void(const std::string&)> onFeedback,
                                                       Services services, QWidget* parent)
    : QWidget(parent), currentApp_(currentApp), language_(language), compact_(compact),
      onFeedback_(std::move(onFeedback)), services_(std::move(services)) {
    // The host's own app is ruled out before isAvailable is called, and an empty isAvailable hides
    // all three groups.
    auto shown = [&](A app) { return app != currentApp_ && services_.isAvailable && services_.isAvailable(app); };
    const bool umbervale = shown(A::umbervale), wrenlock = shown(A::wrenlock), varrindel = shown(A::varrindel);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // With no sibling to show, the strip takes no height and chips_ stays empty, which is what
    // isEmpty() reports.
    if (!umbervale && !wrenlock && !varrindel) {
        setFixedHeight(0);
        return;
    }
    auto* scroll = new RowScroller;
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the row grow to the viewport's width when the chips need less; the stretch added at the
    // end then takes up the spare room.
    scroll->setWidgetResizable(true);
    auto* row = new QWidget;
    row->setAutoFillBackground(true);
    QPalette palette = row->palette();
    palette.setColor(QPalette::Window, compact ? QColor(Qt::transparent) : VeskGlassTokens::surface1());
    row->setPalette(palette);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet("QScrollArea { background: transparent; }");
    auto* chipsRow = new QHBoxLayout(row);
    chipsRow->setSpacing(compact ? 6 : 8);
    chipsRow->setContentsMargins(compact ? 2 : 14, compact ? 0 : 7, compact ? 2 : 14, compact ? 0 : 7);
    if (!compact) {
        auto* captionSymbol = new QLabel;
        captionSymbol->setPixmap(VeskIconRegistry::shared().pixmap(VeskSymbol("square.grid.2x2.fill"), 10,
                                                                   devicePixelRatioF(), VeskGlassTokens::textMuted()));
        chipsRow->addWidget(captionSymbol);
        auto* caption = new QLabel(t("Suite Actions", "Suite Hızlı İşlemler"));
        caption->setFont(vesk::font(10.5, QFont::Bold));
        QPalette captionPalette = caption->palette();
        captionPalette.setColor(QPalette::WindowText, VeskGlassTokens::textMuted());
        caption->setPalette(captionPalette);
        caption->setContentsMargins(0, 0, 2, 0);
        chipsRow->addWidget(caption);
    }

    // One chip before it is built. `sent` is the line reported on success. `unavailable` is read
    // just for chips that are not awaited; awaited ones leave it empty because their click handler
    // builds its own text.
    struct Spec {
        K kind;
        A to;
        QString title, help, sent, unavailable;
        QColor tint;
        bool emphasized, awaited;
    };
    std::vector<Spec> specs;
    if (umbervale) {
        specs.push_back({K::umbervaleSmartOffload,
                         A::umbervale,
                         t("Smart RAM Offload", "Akıllı RAM Aç"),
                         t("Trigger Umbervale smart memory offload in the background",
                           "Arka planda Umbervale akıllı bellek rahatlatmayı çalıştır"),
                         t("Sent Smart RAM Offload to Umbervale", "Umbervale Akıllı RAM Açma tetiklendi"),
                         {},
                         kViolet,
                         false,
                         true});
        // The thaw chip appears only with something to thaw: a count of 3 gives "Thaw Apps (3)",
        // while 0 or a missing summary gives no chip.
        if (vmSummary && vmSummary->frozenAppCount >= 1) {
            const QString count = QString::number(vmSummary->frozenAppCount);
            specs.push_back(
                {K::umbervaleThawAll,
                 A::umbervale,
                 t("Thaw Apps (", "Donukları Uyandır (") + count + ")",
                 t("Resume all apps frozen by Umbervale", "Umbervale tarafından dondurulan tüm uygulamaları uyandır"),
                 t("Sent Thaw All command to Umbervale", "Umbervale tüm donukları uyandırma komutu gönderildi"),
                 {},
                 VeskGlassTokens::warning(),
                 false,
                 true});
        }
        // Compact mode leaves out the last chip of each group: this one, the 24h usage chip and
        // the thermals chip.
        if (!compact)
            specs.push_back({K::umbervaleOpenDiskLab, A::umbervale, t("Virtual Disk Lab", "Sanal Disk Lab"),
                             t("Open Umbervale Virtual Disk & mmap Pool Lab",
                               "Umbervale Sanal Disk ve Bellek Havuzu Laboratuvarını aç"),
                             t("Opening Umbervale Virtual Disk Lab", "Umbervale Sanal Disk Laboratuvarı açılıyor"),
                             t("Umbervale is not installed", "Umbervale kurulu değil"), kViolet, false, false});
    }
    if (wrenlock) {
        // Unlike the thaw chip, this one stays without a count. With 2 problematic apps it reads
        // "Kill Frozen (2)" and is emphasized; with 0 or no status it is plain "Kill Frozen".
        const bool counted = wrenlockStatus && wrenlockStatus->problematicCount >= 1;
        const QString suffix = counted ? " (" + QString::number(wrenlockStatus->problematicCount) + ")" : QString();
        const QString missing = t("Wrenlock is not installed", "Wrenlock kurulu değil");
        specs.push_back(
            {K::wrenlockAllFrozen,
             A::wrenlock,
             t("Kill Frozen", "Donmuşları Öldür") + suffix,
             t("Terminate unresponsive or frozen apps via Wrenlock",
               "Yanıt vermeyen/donmuş uygulamaları Wrenlock ile sonlandır"),
             t("Sent Kill All Frozen command to Wrenlock", "Wrenlock'e donmuş uygulamaları öldürme komutu gönderildi"),
             {},
             VeskGlassTokens::danger(),
             counted,
             true});
        specs.push_back({K::wrenlockOpenCrosshair, A::wrenlock, t("Target Window", "Pencere Hedefle"),
                         t("Activate Wrenlock crosshair to click-kill any frozen window",
                           "Herhangi bir donmuş pencereyi tıklayıp öldürmek için Wrenlock nişangahını aç"),
                         t("Wrenlock window targeter activated", "Wrenlock pencere hedefleme nişangahı açıldı"),
                         missing, kRose, false, false});
        specs.push_back({K::wrenlockToggleQuickHUD, A::wrenlock, t("Quick Kill HUD", "Hızlı Öldür HUD"),
                         t("Toggle Wrenlock floating Quick Kill HUD", "Wrenlock yüzen Hızlı Öldürme panelini aç/kapat"),
                         t("Toggled Wrenlock Quick HUD", "Wrenlock Hızlı Öldür HUD açıldı/kapatıldı"), missing, kRose,
                         false, false});
        if (!compact)
            specs.push_back(
                {K::wrenlockOpenAnalytics24h, A::wrenlock, t("24h Usage", "24s Analiz"),
                 t("Open Wrenlock 24h CPU / RAM / Disk analytics", "Wrenlock 24 saatlik CPU / RAM / Disk analizini aç"),
                 t("Opening Wrenlock 24h Analytics", "Wrenlock 24 Saatlik Analiz açılıyor"), missing, kRose, false,
                 false});
    }
    if (varrindel) {
        const QString missing = t("Varrindel is not installed", "Varrindel kurulu değil");
        specs.push_back({K::varrindelToggleHUD, A::varrindel, t("Varrindel HUD", "Varrindel HUD"),
                         t("Show or hide the Varrindel floating desktop telemetry HUD",
                           "Varrindel masaüstü yüzen sensör HUD'unu aç/kapat"),
                         t("Toggled Varrindel Floating HUD", "Varrindel Masaüstü HUD açıldı/kapatıldı"), missing, kCyan,
                         false, false});
        if (!compact)
            specs.push_back({K::varrindelOpenThermalsPower, A::varrindel, t("Thermals & Fan", "Sıcaklık & Fan"),
                             t("Open Varrindel live thermal sensors, fan RPM & power view",
                               "Varrindel canlı sıcaklık sensörleri, fan RPM ve güç ekranını aç"),
                             t("Opening Varrindel Thermals & Power", "Varrindel Sıcaklık ve Fan ekranı açılıyor"),
                             missing, kCyan, false, false});
    }

    for (const auto& spec : specs) {
        auto* chip = new Chip(spec.title, chipSymbol(spec.kind), spec.tint, spec.emphasized, compact);
        chip->setToolTip(spec.help);
        // Adding the chip to the row's layout makes the row its owner; chips_ holds plain pointers
        // for chips().
        chipsRow->addWidget(chip);
        chips_.push_back(chip);
        // The handler copies spec because specs is a local of the constructor. With `this` as the
        // context object the connection ends with the strip, so members can be used here, before
        // the thread starts.
        connect(chip, &QAbstractButton::clicked, this, [this, chip, spec] {
            if (!spec.awaited) {
                // An empty send counts as not sent and reports the `unavailable` text.
                const bool sent = services_.send && services_.send(spec.kind, currentApp_, spec.to);
                if (onFeedback_) onFeedback_((sent ? spec.sent : spec.unavailable).toStdString());
                return;
            }
            // Blocks a second click while the command runs; the posted answer enables the chip
            // again.
            chip->setEnabled(false);
            // The chip may be deleted before the answer comes. QPointer then turns null, where a
            // plain pointer would dangle.
            QPointer<QAbstractButton> guard(chip);
            // From here on everything the worker needs is copied into locals, so its by-value
            // capture does not pull in `this`. Using a member inside the thread's lambda would
            // break that.
            const auto execute = services_.execute;
            const auto feedback = onFeedback_;
            const auto from = currentApp_;
            const std::string sentText = spec.sent.toStdString();
            const std::string raw(platform::rawValue(spec.to));
            const std::string unavailable =
                vesk::veskText(raw + " CLI is unavailable", raw + " CLI bulunamadı", std::nullopt, language_);
            std::thread([=] {
                const auto result = execute ? execute(spec.kind, from, spec.to) : VeskSuiteCommandResult{};
                // Widgets may be touched only on the GUI thread, so the answer is queued to the
                // application object. That object, unlike the chip, outlives the strip, so the
                // host still gets its line when the strip is gone.
                QMetaObject::invokeMethod(QCoreApplication::instance(), [=] {
                    if (guard) guard->setEnabled(true);
                    if (!feedback) return;
                    // A summary from the command wins, on success and failure alike; the prepared
                    // texts fill in when it is empty.
                    if (!result.summary.empty())
                        feedback(result.summary);
                    else
                        feedback(result.succeeded ? sentText : unavailable);
                });
            }).detach();
        });
    }
    chipsRow->addStretch();
    // Set after the layout and the chips are in place, because the scroll area needs a finished
    // widget and the next line reads its height.
    scroll->setWidget(row);
    scroll->setFixedHeight(row->sizeHint().height());
    outer->addWidget(scroll);
}
