#pragma once
// The row under the studio's header: one tab per studio mode, the current one
// drawn active, and on the trailing side the recording pill, the last
// clipboard copy or the shortcut hint. A tab click switches the mode; the
// History tab re-reads the history and Settings re-reads the permissions.
// GUI thread only.

#include <vector>

#include <QWidget>

class GlimraStudioViewModel;
class QLabel;
class VeskGlassButton;

class ModeSwitcherBar : public QWidget {
    Q_OBJECT

public:
    explicit ModeSwitcherBar(GlimraStudioViewModel& viewModel, QWidget* parent = nullptr);

    VeskGlassButton* tab(int index) const { return tabs_.at(static_cast<std::size_t>(index)); }
    QLabel* statusLabel() const { return statusText_; }

private:
    void updateTabs();
    void updateStatus();

    GlimraStudioViewModel& viewModel_;
    std::vector<VeskGlassButton*> tabs_;
    QWidget* status_ = nullptr;
    QLabel* statusSymbol_ = nullptr;
    QLabel* statusText_ = nullptr;
};
