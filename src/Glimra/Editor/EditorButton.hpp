#pragma once
// The studio pages' buttons: a text with an optional leading symbol on the
// glass plate (brighter while active) or on the primary light plate; dimmed
// while disabled. A full-width button stretches to its row. GUI thread only.

#include <optional>

#include <QAbstractButton>

#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

class EditorButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Style { glass, primary, plain };

    EditorButton(Style style, std::optional<VeskSymbol> symbol, const QString& text, QWidget* parent = nullptr);

    // Only texts that differ are set, so nothing repaints for an equal one.
    void setLabel(const QString& text);
    void setActive(bool active);
    bool isActive() const { return active_; }
    void setSymbol(std::optional<VeskSymbol> symbol);
    void setFullWidth(bool fullWidth);
    void setSymbolColour(const QColor& colour);
    void setSymbolPoints(int points);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int symbolPoints() const;

    Style style_;
    std::optional<VeskSymbol> symbol_;
    bool active_ = false;
    bool fullWidth_ = false;
    std::optional<QColor> symbolColour_;
    std::optional<int> symbolPoints_;
};
