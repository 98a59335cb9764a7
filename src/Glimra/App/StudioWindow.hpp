#pragma once
// The studio window: an ordinary top-level window holding MainStudioView and
// the application's menu bar. Closing it hides it; the same window, with the
// view model's state, comes back the next time it is shown. GUI thread only.

#include <QMainWindow>

class GlimraStudioViewModel;
class MainStudioView;
class QMenuBar;

class StudioWindow final : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int kWidth = 1320;
    static constexpr int kHeight = 820;
    static constexpr int kMinimumWidth = 1120;
    static constexpr int kMinimumHeight = 700;

    // `menuBar` may be null (tests); the window takes ownership of it.
    StudioWindow(GlimraStudioViewModel& viewModel, QMenuBar* menuBar, QWidget* parent = nullptr);

    MainStudioView* studioView() const { return studioView_; }
    static QColor backgroundColor();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    MainStudioView* studioView_ = nullptr;
};
