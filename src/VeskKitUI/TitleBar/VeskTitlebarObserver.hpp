#pragma once
// Watches one window and reports its title-bar metrics whenever they really
// change: after a resize, a change of full-screen state, a show or a layout.
// It also hands the initial keyboard focus to the window's focus sink once
// per showing, unless a text field already holds it. GUI thread only.

#include <functional>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "VeskKitUI/TitleBar/VeskUnifiedTitlebarMetrics.hpp"

class VeskTitlebarObserver : public QObject {
    Q_OBJECT
public:
    using Measure = std::function<VeskUnifiedTitlebarMetrics(const QWidget& window)>;

    // With no measure, the window's buttons are its children named
    // "closeButton", "minimizeButton" and "zoomButton".
    explicit VeskTitlebarObserver(Measure measure = {}, QObject* parent = nullptr);

    // Starts watching `window` (nothing stops watching); re-attaching the same window only measures.
    void attach(QWidget* window);
    QWidget* observedWindow() const { return window_; }
    // Measures now; calls onMetricsChange only when the value differs from the last one reported.
    void reportCurrentMetrics();
    std::optional<VeskUnifiedTitlebarMetrics> lastReported() const { return lastReported_; }

    std::function<void(const VeskUnifiedTitlebarMetrics&)> onMetricsChange;
    double fullscreenLeading = VeskUnifiedTitlebarMetrics::fullscreenLeadingMargin;
    double trafficLightGap = VeskUnifiedTitlebarMetrics::trafficLightGap;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clearSpuriousInitialFocusIfNeeded();

    Measure measure_;
    QPointer<QWidget> window_;
    std::optional<VeskUnifiedTitlebarMetrics> lastReported_;
    bool hasClearedInitialFocus_ = false;
};
