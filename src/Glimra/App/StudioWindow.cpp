#include "Glimra/App/StudioWindow.hpp"

#include <QCloseEvent>
#include <QMenuBar>

#include "Glimra/Studio/MainStudioView.hpp"

StudioWindow::StudioWindow(GlimraStudioViewModel& viewModel, QMenuBar* menuBar, QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Glimra"));
    setObjectName(QStringLiteral("studioWindow"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, backgroundColor());
    setPalette(palette);
    setAutoFillBackground(true);
    if (menuBar) setMenuBar(menuBar);
    studioView_ = new MainStudioView(viewModel, this);
    setCentralWidget(studioView_);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(kWidth, kHeight);
}

QColor StudioWindow::backgroundColor() { return QColor::fromRgbF(0.08f, 0.03f, 0.07f, 1.0f); }

void StudioWindow::closeEvent(QCloseEvent* event) {
    // Never closed: hidden, so the next showing finds it as it was left.
    event->ignore();
    hide();
}
