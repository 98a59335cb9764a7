#pragma once
// The status card above the studio's page: one action banner with its glyph,
// headline, time, detail, step chips, progress bar and dismiss button. It
// draws the banner it is given and reports the dismiss click; nothing more.
// GUI thread only.

#include <functional>

#include <QWidget>

#include "Glimra/Studio/ActionFeedbackStripModel.hpp"

class QLabel;
class QProgressBar;
class QAbstractButton;

class ActionFeedbackStrip : public QWidget {
    Q_OBJECT

public:
    ActionFeedbackStrip(ActionFeedbackBanner banner, std::function<void()> onDismiss, QWidget* parent = nullptr);

    const glimra::studio::StripLook& look() const { return look_; }
    QAbstractButton* dismissButton() const { return dismiss_; }
    QProgressBar* progressBar() const { return progress_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    glimra::studio::StripLook look_;
    std::function<void()> onDismiss_;
    QAbstractButton* dismiss_ = nullptr;
    QProgressBar* progress_ = nullptr;
};
