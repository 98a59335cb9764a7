#pragma once
// The video studio's right column: a fixed-width scroll area stacking the
// recording, overlay, keyframe (while one is selected), beautify and export
// cards with 12 pixels between them. GUI thread only.

#include <QScrollArea>

class QVBoxLayout;

class VideoSidePanel : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kWidth = 306;

    // `beautify` may be null; every other card is required. The column takes them.
    VideoSidePanel(QWidget* recording, QWidget* effects, QWidget* keyframe, QWidget* beautify, QWidget* exportCard,
                   QWidget* parent = nullptr);
};
