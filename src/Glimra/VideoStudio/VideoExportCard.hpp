#pragma once
// The export card: codec and output size of the MP4, the progress of a
// running export, and the four ways out (MP4, quick GIF to the clipboard,
// animated GIF file, copy the video file). Exports are disabled without a
// video and while one runs; the copy only without a video. GUI thread only.

#include <functional>

#include <QWidget>

#include "GlimraCore/Model/VideoEditConfig.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class QLabel;
class QProgressBar;
class VeskGlassSymbolButton;
class VeskSegmentedPicker;

class VideoExportCard : public QWidget {
    Q_OBJECT
public:
    struct State {
        VideoExportCodec codec = VideoExportCodec::h264;
        std::int64_t maxDimension = 1920;
        bool hasVideo = false;
        bool isExporting = false;
        double progress = 0;
        std::int64_t gifFPS = 15;
    };
    struct Actions {
        std::function<void(VideoExportCodec)> setCodec;
        std::function<void(std::int64_t)> setMaxDimension;
        std::function<void()> exportMP4;
        std::function<void()> quickGIF;
        std::function<void()> saveGIF;
        std::function<void()> copyVideoFile;
    };

    VideoExportCard(VeskLanguage language, Actions actions, QWidget* parent = nullptr);

    void setState(const State& state);

    VeskSegmentedPicker* codecPicker() const { return codec_; }
    VeskSegmentedPicker* resolutionPicker() const { return resolution_; }
    QWidget* progressBlock() const { return progressBlock_; }
    QLabel* percentLabel() const { return percent_; }
    VeskGlassSymbolButton* mp4Button() const { return mp4_; }
    VeskGlassSymbolButton* quickGIFButton() const { return quickGIF_; }
    VeskGlassSymbolButton* saveGIFButton() const { return saveGIF_; }
    VeskGlassSymbolButton* copyButton() const { return copy_; }

private:
    VeskLanguage language_;
    Actions actions_;
    VeskSegmentedPicker* codec_;
    VeskSegmentedPicker* resolution_;
    QWidget* progressBlock_;
    QLabel* percent_;
    QProgressBar* bar_;
    VeskGlassSymbolButton* mp4_;
    VeskGlassSymbolButton* quickGIF_;
    VeskGlassSymbolButton* saveGIF_;
    VeskGlassSymbolButton* copy_;
};
