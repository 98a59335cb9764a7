#pragma once
// The header's recording control: the Record menu while nothing records,
// Pause/Resume and Stop with the running time while a recording runs.
// Holds no state; follows the view model. GUI thread only.

#include <QWidget>

class GlimraStudioViewModel;
class QMenu;
class VeskGlassButton;
class VeskGlassSymbolButton;

class RecordMenuOrStopButton : public QWidget {
    Q_OBJECT

public:
    explicit RecordMenuOrStopButton(GlimraStudioViewModel& viewModel, QWidget* parent = nullptr);

    VeskGlassButton* recordButton() const { return record_; }
    VeskGlassSymbolButton* pauseButton() const { return pause_; }
    VeskGlassButton* stopButton() const { return stop_; }
    // The Record menu as it would open now (owned by this control).
    QMenu* buildMenu();

private:
    void update();

    GlimraStudioViewModel& viewModel_;
    VeskGlassButton* record_ = nullptr;
    VeskGlassSymbolButton* pause_ = nullptr;
    VeskGlassButton* stop_ = nullptr;
};
