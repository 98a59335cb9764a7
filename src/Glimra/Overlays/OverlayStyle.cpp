/*
 * Builds the overlays' labels and buttons and paints their rounded background. makeButton sets up
 * text, style sheet and icon through setButtonText, styleButton and setButtonSymbol, which can
 * also be called later to change one aspect of an existing button. The style sheet colours the
 * text but not the icon, whose tint is baked into its pixmap, so a new foreground needs a new
 * symbol as well. GlassBackdrop works apart from these and draws itself from the values given at
 * construction.
 */
#include "Glimra/Overlays/OverlayStyle.hpp"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "VeskKit/UI/VeskProductPalette.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"

namespace glimra::overlays {

QColor accent(qreal alpha) {
    QColor c = VeskProductPalette(VeskProductPalette::deepCrimson).accentColor();
    c.setAlphaF(float(alpha));
    return c;
}

QColor rgba(qreal r, qreal g, qreal b, qreal a) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }

QLabel* makeLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    // Edits a copy of the label's palette, so the roles other than WindowText keep their colours.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

namespace {

// Writes all four channels, alpha included, as integers from 0 to 255 for the style sheet.
QString css(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace

void styleButton(QPushButton& button, const ButtonLook& look) {
    // A capsule: half the button's height (text line, padding and border).
    const int capsule = (QFontMetrics(vesk::font(look.fontPoints, look.weight)).height() + 2 * look.padY + 2) / 2;
    // Any negative radius selects the capsule. With a text line of 14 pixels and padY 5 it is (14
    // + 10 + 2) / 2 = 13, the last 2 being the top and bottom border.
    const int radius = look.radius < 0 ? capsule : look.radius;
    // Each arg call fills the lowest placeholders still open, so the calls must keep this order:
    // three colours, radius, padY, padX, then the disabled text colour, which is the foreground at
    // half alpha (255 becomes 127).
    button.setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; "
                                        "border-radius: %4px; padding: %5px %6px; }"
                                        "QPushButton:disabled { color: %7; }")
                             .arg(css(look.background), css(look.foreground), css(look.border))
                             .arg(radius)
                             .arg(look.padY)
                             .arg(look.padX)
                             .arg(css(QColor(look.foreground.red(), look.foreground.green(), look.foreground.blue(),
                                             look.foreground.alpha() / 2))));
    // The same font as measured for the capsule above; another one would change the height and the
    // radius would no longer fit.
    button.setFont(vesk::font(look.fontPoints, look.weight));
}

void setButtonText(QPushButton& button, const QString& text) {
    // Works on a copy because replace changes the string in place, while the accessible name below
    // needs the single "&".
    QString shown = text;
    // "&" would mark a keyboard mnemonic.
    button.setText(shown.replace(QLatin1Char('&'), QStringLiteral("&&")));
    button.setAccessibleName(text);
}

void setButtonSymbol(QPushButton& button, VeskSymbol symbol, const QColor& tint, int points) {
    // Without an application object there is no ratio to ask for, so the pixmap is made at 1.0.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    button.setIcon(QIcon(VeskIconRegistry::shared().pixmap(symbol, points, ratio, tint)));
    button.setIconSize(QSize(points, points));
}

QPushButton* makeButton(const QString& text, std::optional<VeskSymbol> symbol, const ButtonLook& look,
                        QWidget* parent) {
    auto* button = new QPushButton(parent);
    setButtonText(*button, text);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // A click then leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    styleButton(*button, look);
    if (symbol) setButtonSymbol(*button, *symbol, look.foreground, look.iconPoints);
    return button;
}

} // namespace glimra::overlays

GlassBackdrop::GlassBackdrop(qreal radius, QColor fill, QColor stroke, qreal strokeWidth, QWidget* parent)
    : QWidget(parent), radius_(radius), fill_(fill), stroke_(stroke), strokeWidth_(strokeWidth) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void GlassBackdrop::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the path, so insetting by half its width keeps the whole stroke inside
    // the widget. At height 40 and stroke 2 the shape is 38 high and a capsule's radius 19.
    const QRectF r = QRectF(rect()).adjusted(strokeWidth_ / 2, strokeWidth_ / 2, -strokeWidth_ / 2, -strokeWidth_ / 2);
    const qreal radius = radius_ < 0 ? r.height() / 2 : radius_;
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p.fillPath(path, fill_);
    if (strokeWidth_ > 0) p.strokePath(path, QPen(stroke_, strokeWidth_));
}
