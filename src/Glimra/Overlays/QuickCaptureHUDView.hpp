#pragma once
// The quick-capture HUD's content: a header (title, size, slide stepper,
// share, lock, close), the capture with its status badge, and two rows of
// four actions. It draws the controller's state and reports every action
// through a callback. The thumbnail is a drag source of the capture's file,
// else of the picture shown. GUI thread only.

#include <functional>

#include <QWidget>

#include "Glimra/Overlays/QuickCaptureHUDState.hpp"

class QLabel;
class QMimeData;
class QPushButton;

class QuickCaptureHUDView : public QWidget {
public:
    static constexpr QSize kSize{356, 252};
    static constexpr qreal kCornerRadius = 14;

    explicit QuickCaptureHUDView(const QuickCaptureHUDState& state, QWidget* parent = nullptr);
    void setState(const QuickCaptureHUDState& state);
    const QuickCaptureHUDState& state() const { return state_; }

    // What dragging the thumbnail offers now: the file as text/uri-list, else
    // the picture as image/png; nothing without either.
    QMimeData* makeDragData() const;

    std::function<void()> onEdit, onCopyRaw, onCopyBeautified, onSmartRedact, onCopyOCR, onPin, onSaveOrReveal,
        onDelete, onShare, onPrevSlide, onNextSlide, onToggleKeepOpen, onClose;
    std::function<void(bool)> onHoverChanged;

    QPushButton* button(const char* objectName) const;
    QWidget* preview() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    class Preview;
    class Badge;
    void placeBadge();

    QuickCaptureHUDState state_;
    QLabel* title_;
    QLabel* dimensions_;
    QWidget* stepper_;
    QLabel* position_;
    QPushButton* share_;
    QPushButton* lock_;
    Preview* preview_;
    Badge* badge_;
    QPushButton* edit_;
    QPushButton* redact_;
    QPushButton* pin_;
    QPushButton* save_;
    QPushButton* trash_;
};
