#pragma once
// A small selectable capsule with a label and an optional symbol; selected
// chips take an accent-tinted fill. GUI thread only.

#include <optional>

#include <QAbstractButton>
#include <QColor>

#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

class VeskChip : public QAbstractButton {
    Q_OBJECT
public:
    explicit VeskChip(const QString& text, std::optional<VeskSymbol> symbol = std::nullopt, QWidget* parent = nullptr);

    void setAccent(const QColor& accent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<VeskSymbol> symbol_;
    QColor accent_;
};
