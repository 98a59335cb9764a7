#pragma once
// The capture bar's dock: close, the eight tools, the two output toggles,
// the options menu, the studio button and the primary button, painted in
// one row. It renders the controller's CaptureDockBarState; choices the
// controller decides fire a callback, option values are written into the
// state here and then reported by onOptionsUpdated. The bar casts its shadow
// into a clear margin around it; a press between the controls drags the
// window. GUI thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include "Glimra/Overlays/CaptureBarTypes.hpp"
#include "Glimra/Overlays/CaptureDockTexts.hpp"

class QMenu;

class MacCaptureDockBarView : public QWidget {
public:
    enum class Item { close, tool, copyToggle, saveToggle, options, studio, primary };
    struct Placed {
        Item item;
        QRectF rect;
        std::optional<QuickCaptureTool> tool;
    };

    // The state is the controller's and outlives the view.
    explicit MacCaptureDockBarView(CaptureDockBarState& state, QWidget* parent = nullptr);
    ~MacCaptureDockBarView() override;

    // Repaints after the controller changed the state.
    void refresh();
    // With a compositor the shadow blends over the screen; without one the
    // window has no margin and is cut to the bar's rounded shape.
    void setShadowShown(bool shown);
    bool shadowShown() const { return shadowShown_; }
    // Around the bar, for the shadow; none while it is not shown.
    QMargins shadowMargins() const;
    // The bar inside the window.
    QRectF barRect() const;
    // The row as laid out now, left to right.
    std::vector<Placed> layoutItems() const;
    // The options menu for the current state; the caller owns it.
    QMenu* buildOptionsMenu(QWidget* parent);
    // Runs the control at `item` as a click would (`shift` as read from the
    // click). The options menu pops up and this returns at once; the menu
    // goes when it closes, when the dock hides, or with the dock.
    void activate(const Placed& item, bool shift);
    QMenu* openMenu() const;

    std::function<void(QuickCaptureTool)> onSelectTool;
    std::function<void(CaptureOutputAction)> onSelectOutputAction;
    std::function<void(CaptureAspectPreset)> onSelectAspectPreset;
    std::function<void()> onOptionsUpdated;
    std::function<void()> onPickDownloadFolder;
    std::function<void()> onExecute;
    std::function<void()> onOpenStudio;
    std::function<void()> onClose;
    // The options menu opened (true) or closed (false): the canvas gives up its grab meanwhile.
    std::function<void(bool)> onMenuShown;
    // A drag ended with the window's top-left corner here (global).
    std::function<void(QPoint)> onMoved;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // A press between the controls drags the dock.
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void optionChanged();

    CaptureDockBarState& state_;
    QPointer<QMenu> menu_;
    std::optional<QPointF> dragPress_; // global, while a press on the background is held
    QPoint dragOrigin_;
    bool dragging_ = false;
    bool shadowShown_ = true;
};
