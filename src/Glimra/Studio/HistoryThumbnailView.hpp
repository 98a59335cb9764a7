#pragma once
// The 132-high preview on top of a history card: the file's cached thumbnail
// (440 pixels at most), a play symbol over recordings, and a deep-crimson
// gradient with a symbol until the picture is ready or when there is none.
// A cache hit shows in the first paint; otherwise the picture is loaded by the
// thumbnail loader, whose request is cancelled when the view goes or changes
// file before it starts, and dropped when it arrives after that.
// GUI thread only.

#include <cstdint>
#include <filesystem>
#include <optional>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "Glimra/Studio/HistoryThumbnailLoader.hpp"
#include "GlimraCore/History/CaptureThumbnailCache.hpp"
#include "GlimraCore/Model/CaptureHistoryEntry.hpp"

class HistoryThumbnailView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 132;
    static constexpr int kMaxPixelSize = 440;

    HistoryThumbnailView(std::filesystem::path file, CaptureMediaKind kind, QWidget* parent = nullptr,
                         CaptureThumbnailCache& cache = CaptureThumbnailCache::shared(),
                         HistoryThumbnailLoader& loader = HistoryThumbnailLoader::shared());
    ~HistoryThumbnailView() override;

    // Another file restarts the load; the same one changes nothing.
    void setFile(std::filesystem::path file, CaptureMediaKind kind);
    const std::filesystem::path& file() const { return file_; }
    CaptureMediaKind kind() const { return kind_; }
    // Null while loading and after a failed load.
    const QImage& image() const { return image_; }
    bool isLoading() const { return loading_; }
    // A load still waiting runs before every one asked for earlier.
    void promoteLoad();

    QSize sizeHint() const override { return {240, kHeight}; }
    QSize minimumSizeHint() const override { return {60, kHeight}; }

signals:
    // A load finished, with or without a picture.
    void loadFinished();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void startLoad();
    void cancelLoad();
    void finishLoad(std::uint64_t ticket, const QImage& image);
    // The rounded, scaled picture (or placeholder) at the current size.
    void renderFrame(QPainter& painter, const QRectF& frame);

    std::filesystem::path file_;
    CaptureMediaKind kind_;
    CaptureThumbnailCache& cache_;
    HistoryThumbnailLoader& loader_;
    std::optional<HistoryThumbnailLoader::Ticket> request_;
    QImage image_;
    // What renderFrame drew last, reused while size, scale and picture stay;
    // scrolling then paints one pixmap per card.
    QPixmap rendered_;
    bool loading_ = false;
    std::uint64_t ticket_ = 0;
};
