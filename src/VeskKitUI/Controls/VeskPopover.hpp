#pragma once
// A floating glass panel anchored to a rectangle on screen: below it and
// centred, or above it when there is no room below, kept inside the
// screen. It closes on a click outside or Escape. GUI thread only.

#include <functional>

#include <QRect>
#include <QWidget>

namespace vesk {

enum class PopoverEdge { below, above };

struct PopoverPlacement {
    QRect frame;
    PopoverEdge edge;
    friend bool operator==(const PopoverPlacement&, const PopoverPlacement&) = default;
};

// Where a popover of `size` goes for `anchor` on a screen with `available` area.
PopoverPlacement popoverPlacement(const QRect& anchor, const QSize& size, const QRect& available);

} // namespace vesk

class VeskPopover : public QWidget {
    Q_OBJECT
public:
    explicit VeskPopover(QWidget* content, QWidget* parent = nullptr);

    // Shows the popover for `anchor` in global coordinates.
    void showAnchored(const QRect& anchor);
    vesk::PopoverEdge edge() const { return edge_; }

    std::function<void()> onClose;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    vesk::PopoverEdge edge_ = vesk::PopoverEdge::below;
};
