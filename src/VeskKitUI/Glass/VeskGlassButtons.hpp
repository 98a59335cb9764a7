#pragma once
// The suite's two button looks. The primary button is a light plate with
// dark text that shrinks slightly while pressed (eased over 0.12 s); the
// glass button is a translucent plate, brighter when active, dimmed while
// pressed. A symbol from the icon registry (in the text's colour) or an
// icon may lead the title, or stand alone. Disabled, both dim. The whole
// plate takes clicks. GUI thread only.

#include <optional>

#include <QAbstractButton>

#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

class QVariantAnimation;

namespace vesk {
// The opacity of a disabled button's plate and label.
inline constexpr qreal kDisabledButtonOpacity = 0.45;
} // namespace vesk

class VeskPrimaryButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit VeskPrimaryButton(const QString& text, QWidget* parent = nullptr);

    // Leads the title; drawn in the title's ink. Takes over from icon().
    void setSymbol(std::optional<VeskSymbol> symbol);
    std::optional<VeskSymbol> symbol() const { return symbol_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // 0 at rest, 1 fully pressed; animated between the two.
    qreal pressProgress() const { return pressProgress_; }
    qreal currentScale() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void animatePress(bool pressed);

    std::optional<VeskSymbol> symbol_;
    qreal pressProgress_ = 0;
    QVariantAnimation* animation_;
};

class VeskGlassButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit VeskGlassButton(const QString& text, bool isActive = false, QWidget* parent = nullptr);

    bool isActive() const { return isActive_; }
    void setActive(bool active);
    // Leads the title; drawn in the title's colour. Takes over from icon().
    void setSymbol(std::optional<VeskSymbol> symbol);
    std::optional<VeskSymbol> symbol() const { return symbol_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    bool isActive_;
    std::optional<VeskSymbol> symbol_;
};
