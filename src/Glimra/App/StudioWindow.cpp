#include "Glimra/App/StudioWindow.hpp"

#include <QCloseEvent>
#include <QMenuBar>

#include "Glimra/Studio/MainStudioView.hpp"
#include "Glimra/Studio/StudioPalette.hpp"
#include "VeskKitUI/TitleBar/VeskUnifiedTitlebar.hpp"

StudioWindow::StudioWindow(GlimraStudioViewModel& viewModel, QMenuBar* menuBar, QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Glimra"));
    setObjectName(QStringLiteral("studioWindow"));
    StudioPalette::apply(*this);
    if (menuBar) setMenuBar(menuBar);
    studioView_ = new MainStudioView(viewModel, this);
    setCentralWidget(studioView_);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(kWidth, kHeight);
    // The first focus goes to an invisible sink, not to the first capture
    // button, so a Space typed at a freshly shown studio starts nothing.
    vesk::installUnifiedTitlebar(*this, VeskUnifiedTitlebarMode::unifiedHeader);
}

QColor StudioWindow::backgroundColor() { return StudioPalette::background(); }

void StudioWindow::closeEvent(QCloseEvent* event) {
    // Never closed: hidden, so the next showing finds it as it was left.
    event->ignore();
    hide();
}
