#pragma once
// A header's background that moves its window: pressing and dragging hands
// the move to the window manager; a double click minimises, maximises or
// does nothing, as the desktop's own title-bar setting says ("minimize",
// "toggle-maximize…" or absent maximises, anything else does nothing).
// GUI thread only.

#include <functional>
#include <optional>
#include <string>

#include <QPoint>
#include <QWidget>

class VeskWindowDragArea : public QWidget {
    Q_OBJECT
public:
    enum class DoubleClickAction { minimize, none, maximize };
    static DoubleClickAction doubleClickAction(const std::optional<std::string>& setting);

    explicit VeskWindowDragArea(QWidget* parent = nullptr);

    // Reads the setting on each double click; by default the desktop's.
    std::function<std::optional<std::string>()> doubleClickSetting;
    // Starts the window manager's move; by default QWindow::startSystemMove.
    std::function<bool()> startSystemMove;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::optional<QPointF> pressPoint_;
};
