#pragma once
// The suite's two button looks. The primary button is a light plate with
// dark text that shrinks slightly while pressed (eased over 0.12 s); the
// glass button is a translucent plate, brighter when active, dimmed while
// pressed. The whole plate takes clicks. GUI thread only.

#include <QAbstractButton>

class QVariantAnimation;

class VeskPrimaryButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit VeskPrimaryButton(const QString& text, QWidget* parent = nullptr);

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

    qreal pressProgress_ = 0;
    QVariantAnimation* animation_;
};

class VeskGlassButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit VeskGlassButton(const QString& text, bool isActive = false, QWidget* parent = nullptr);

    bool isActive() const { return isActive_; }
    void setActive(bool active);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    bool isActive_;
};
