/*
 * Stacks the given cards from top to bottom in a transparent scroll area and leaves out null ones.
 */
#include "Glimra/VideoStudio/VideoSidePanel.hpp"

#include <QVBoxLayout>

VideoSidePanel::VideoSidePanel(QWidget* recording, QWidget* effects, QWidget* keyframe, QWidget* beautify,
                               QWidget* exportCard, QWidget* parent)
    : QScrollArea(parent) {
    setFixedWidth(kWidth);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setStyleSheet(QStringLiteral("QScrollArea, #videoInspector { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    // Must match the #videoInspector selector in the style sheet above, or the content would lose
    // its transparent background.
    content->setObjectName(QStringLiteral("videoInspector"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (QWidget* card : {recording, effects, keyframe, beautify, exportCard})
        if (card) layout->addWidget(card);
    // Takes up spare height, so a short stack stays at the top.
    layout->addStretch(1);
    setWidget(content);
}
