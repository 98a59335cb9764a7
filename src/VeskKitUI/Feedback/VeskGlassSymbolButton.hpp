#pragma once
// A glass button with an optional leading symbol: the translucent plate of
// the glass look, or the accent-filled plate of a prominent button. Disabled,
// it dims. GUI thread only.

#include <optional>

#include <QAbstractButton>
#include <QColor>

#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

class VeskGlassSymbolButton : public QAbstractButton {
    Q_OBJECT
public:
    VeskGlassSymbolButton(std::optional<VeskSymbol> symbol, const QString& text, const QFont& font,
                          QWidget* parent = nullptr);

    // Fills the plate with `accent` and draws white text.
    void setProminent(const QColor& accent);
    void setPadding(qreal horizontal, qreal vertical);
    // Replaces the symbol; for a busy indicator beside the text.
    void setSymbol(std::optional<VeskSymbol> symbol);
    std::optional<VeskSymbol> symbol() const { return symbol_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int symbolSize() const;

    std::optional<VeskSymbol> symbol_;
    std::optional<QColor> accent_;
    qreal horizontalPadding_ = 10;
    qreal verticalPadding_ = 5;
};
