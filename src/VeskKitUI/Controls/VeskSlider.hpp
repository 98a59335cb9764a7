#pragma once
// A horizontal slider over a real range. onUserChange fires only for the
// user's drags, clicks and keys, never for setValue. A click off the knob
// puts the knob there and drags it on from there, as a seek bar does. GUI
// thread only.

#include <functional>

#include <QSlider>

class VeskSlider : public QSlider {
    Q_OBJECT
public:
    VeskSlider(double minimum, double maximum, double step, QWidget* parent = nullptr);

    double realValue() const;
    // Moves the knob without reporting a user change; values are clamped.
    void setRealValue(double value);

    std::function<void(double)> onUserChange;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRect knobRect() const;

    double minimum_;
    double maximum_;
    double step_;
    bool settingProgrammatically_ = false;
};
