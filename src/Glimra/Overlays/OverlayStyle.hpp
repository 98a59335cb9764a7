#pragma once
// The look the pills and the quick-capture HUD share: the accent, a rounded
// glass backdrop that paints itself, flat capsule buttons with a symbol, and
// labels in the kit's fonts. GUI thread only.

#include <QColor>
#include <QFont>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

class QLabel;

namespace glimra::overlays {

// The overlays' accent (the crimson palette's), at `alpha`.
QColor accent(qreal alpha = 1.0);
QColor rgba(qreal r, qreal g, qreal b, qreal a);

QLabel* makeLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);

struct ButtonLook {
    QColor background = Qt::transparent;
    QColor foreground = Qt::white;
    QColor border = Qt::transparent;
    qreal fontPoints = 11.5;
    QFont::Weight weight = QFont::DemiBold;
    int padX = 8, padY = 5;
    int radius = -1; // -1: a capsule
    int iconPoints = 12;
};

// A flat button: optional symbol, then `text`.
QPushButton* makeButton(const QString& text, std::optional<VeskSymbol> symbol, const ButtonLook& look,
                        QWidget* parent = nullptr);
// Sets a button's text as shown, "&" included.
void setButtonText(QPushButton& button, const QString& text);
// Changes the symbol (tinted in `tint`) of a button made above.
void setButtonSymbol(QPushButton& button, VeskSymbol symbol, const QColor& tint, int points);
void styleButton(QPushButton& button, const ButtonLook& look);

} // namespace glimra::overlays

// A rounded (or capsule) glass shape behind its children.
class GlassBackdrop : public QWidget {
public:
    // `radius` -1 makes a capsule.
    GlassBackdrop(qreal radius, QColor fill, QColor stroke, qreal strokeWidth, QWidget* parent = nullptr);
    qreal cornerRadius() const { return radius_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal radius_;
    QColor fill_, stroke_;
    qreal strokeWidth_;
};
