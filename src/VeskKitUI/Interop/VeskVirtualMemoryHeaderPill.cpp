/*
 * Paints a capsule button with a status dot, an icon and a short title, all taken from one memory
 * summary. The constructor stores the summary and sets the title once; painting works out colour
 * and icon from the same stored copy, so new figures need a new pill. Measuring and painting share
 * the layout constants, titleFont() and text(), and have to change together or the title is
 * clipped.
 */
#include "VeskKitUI/Interop/VeskVirtualMemoryHeaderPill.hpp"

#include <QPainter>

#include "VeskKit/Interop/VeskSuiteApp.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"

namespace {

constexpr int kPaddingX = 9, kPaddingY = 4, kSpacing = 5, kDot = 6, kSymbol = 11;

QFont titleFont() {
    QFont font = vesk::font(11, QFont::DemiBold);
    font.setFamilies({"DejaVu Sans Mono", "Liberation Mono", "monospace"});
    font.setStyleHint(QFont::Monospace);
    return font;
}

QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

} // namespace

VeskVirtualMemoryHeaderPill::VeskVirtualMemoryHeaderPill(VeskVirtualMemorySummary summary, VeskLanguage language,
                                                         std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), summary_(std::move(summary)), language_(language), onTap_(std::move(onTap)) {
    setText(pillTitle(summary_, language_));
    setToolTip(QString::fromStdString(vesk::veskText("Virtual Memory active — click to open Umbervale",
                                                     "Sanal Bellek aktif — Umbervale ile yönetmek için tıklayın",
                                                     std::nullopt, language_)));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &VeskVirtualMemoryHeaderPill::activate);
}

// The order of the tests is the priority: critical pressure beats an active expansion, which beats
// a warning. A summary with the expansion active and pressure "warning" therefore gets the violet,
// not the warning colour.
QColor VeskVirtualMemoryHeaderPill::tint(const VeskVirtualMemorySummary& summary) {
    if (summary.pressureLevel == "critical") return VeskGlassTokens::danger();
    if (summary.isUmbervaleVirtualExpansionActive()) return QColor(0xA9, 0x8B, 0xFF);
    if (summary.pressureLevel == "warning") return VeskGlassTokens::warning();
    return QColor(0x38, 0xE8, 0xFF);
}

// An empty badge gives "VM ON" in English; a badge "X" gives "VM: X".
QString VeskVirtualMemoryHeaderPill::pillTitle(const VeskVirtualMemorySummary& summary, VeskLanguage language) {
    const QString word = QString::fromStdString(vesk::veskText("VM", "Sanal Bellek", std::nullopt, language));
    const std::string badge = summary.compactBadgeText();
    return badge.empty() ? word + " ON" : word + ": " + QString::fromStdString(badge);
}

VeskSymbol VeskVirtualMemoryHeaderPill::symbol(const VeskVirtualMemorySummary& summary) {
    return summary.isUmbervaleVirtualExpansionActive() ? VeskSymbol("externaldrive.badge.timemachine")
                                                       : VeskSymbol("memorychip");
}

// The owner's callback replaces the launch; the two never both run.
void VeskVirtualMemoryHeaderPill::activate() {
    if (onTap_)
        onTap_();
    else
        vesk::suite::launch(VeskSuiteApp::umbervale);
}

// The fixed parts add up to 9 * 2 + 6 + 5 + 11 + 5 + 2 = 47 pixels beside the title. paintEvent()
// starts the title at x = 36 and gives it width - 43, so at this size it has 4 pixels to spare.
QSize VeskVirtualMemoryHeaderPill::sizeHint() const {
    const QFontMetrics metrics(titleFont());
    const int width = kPaddingX * 2 + kDot + kSpacing + kSymbol + kSpacing + metrics.horizontalAdvance(text()) + 2;
    return {width, std::max(metrics.height(), kSymbol) + kPaddingY * 2};
}

void VeskVirtualMemoryHeaderPill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = tint(summary_);
    // Half a pixel of inset keeps the 1-pixel outline, which is centred on its path, inside the
    // widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(withAlpha(color, 0.2));
    p.setPen(QPen(withAlpha(color, 0.45), 1));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);

    int x = kPaddingX;
    const int mid = height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(x, mid - kDot / 2.0, kDot, kDot));
    x += kDot + kSpacing;
    p.drawPixmap(QPoint(x, mid - kSymbol / 2),
                 VeskIconRegistry::shared().pixmap(symbol(summary_), kSymbol, devicePixelRatioF(), color));
    x += kSymbol + kSpacing;
    p.setPen(color);
    p.setFont(titleFont());
    p.drawText(QRect(x, 0, width() - x - kPaddingX + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}
