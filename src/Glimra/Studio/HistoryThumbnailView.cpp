/*
 * Paints one capture's thumbnail, or a gradient with a symbol while there is no picture. startLoad
 * takes the image from the cache if it can and otherwise queues a job on the loader, whose result
 * comes back to finishLoad on the GUI thread. ticket_ tells the current load from outdated ones,
 * and request_ holds the queued job so it can be cancelled or promoted. Painting goes through
 * rendered_, a finished frame that is cleared whenever the image changes.
 */
#include "Glimra/Studio/HistoryThumbnailView.hpp"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QPointer>

#include "GlimraViewModel/Editor/BeautifySwatches.hpp"
#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

// Loading starts at once, before the first paint. The cache and the loader are held by reference
// and must outlive the view; a running job also uses the cache by raw pointer.
HistoryThumbnailView::HistoryThumbnailView(std::filesystem::path file, CaptureMediaKind kind, QWidget* parent,
                                           CaptureThumbnailCache& cache, HistoryThumbnailLoader& loader)
    : QWidget(parent), file_(std::move(file)), kind_(kind), cache_(cache), loader_(loader) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    startLoad();
}

// Removes a job that is still waiting. One already running goes on, and its result is dropped
// because the guard is null by then.
HistoryThumbnailView::~HistoryThumbnailView() { cancelLoad(); }

// Does nothing without an open request, and the loader ignores a job that has already started.
void HistoryThumbnailView::promoteLoad() {
    if (request_) loader_.promote(*request_);
}

void HistoryThumbnailView::cancelLoad() {
    if (request_) loader_.cancel(*request_);
    request_.reset();
}

void HistoryThumbnailView::setFile(std::filesystem::path file, CaptureMediaKind kind) {
    if (file == file_ && kind == kind_) return;
    file_ = std::move(file);
    kind_ = kind;
    // The old picture is cleared first, so the placeholder and not the previous file's image shows
    // while the new one loads.
    image_ = QImage();
    rendered_ = QPixmap();
    startLoad();
    update();
}

void HistoryThumbnailView::startLoad() {
    cancelLoad();
    // Counts up even when the cache has the image, so a late result can't replace it. If load 1 is
    // still running when setFile starts load 2, finishLoad(1) returns early.
    const std::uint64_t ticket = ++ticket_;
    // A cached image is ready on return, and loadFinished is not emitted for it.
    if (auto cached = cache_.cachedThumbnail(file_, kMaxPixelSize)) {
        loading_ = false;
        image_ = *cached;
        rendered_ = QPixmap();
        return;
    }
    loading_ = true;
    QPointer<HistoryThumbnailView> guard(this);
    // The job gets its own copies and the cache pointer, because it runs on a pool thread and must
    // not read the view's members there.
    CaptureThumbnailCache* cache = &cache_;
    const std::filesystem::path file = file_;
    const CaptureMediaKind kind = kind_;
    auto load = [guard, cache, file, kind, ticket] {
        QImage image = cache->loadThumbnail(file, kind, kMaxPixelSize).value_or(QImage());
        // The guard is only read on the GUI thread, where the view lives.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, ticket, image = std::move(image)] {
                if (guard) guard->finishLoad(ticket, image);
            },
            Qt::QueuedConnection);
    };
    // finishLoad arrives through the event queue of the same GUI thread, so it can't run before
    // request_ is set here, however quick the job is.
    request_ = loader_.request(load);
}

void HistoryThumbnailView::finishLoad(std::uint64_t ticket, const QImage& image) {
    if (ticket != ticket_) return; // for a file this view no longer shows
    request_.reset();
    // A failed load arrives as a null image: the placeholder stays, and loadFinished is emitted
    // all the same.
    loading_ = false;
    image_ = image;
    rendered_ = QPixmap();
    update();
    emit loadFinished();
}

void HistoryThumbnailView::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (pixels.isEmpty()) return;
    // A cleared rendered_ has size 0 by 0 and so never matches. The key includes the kind because
    // videos get a different symbol, even where views without a picture share "none".
    if (rendered_.size() != pixels || rendered_.devicePixelRatio() != ratio) {
        // Cards built again for the same picture (a re-opened page, a row
        // scrolled back) find its frame in the pixmap cache.
        const QString key = QStringLiteral("HistoryThumbnailView:%1:%2:%3x%4@%5")
                                .arg(image_.isNull() ? QStringLiteral("none") : QString::number(image_.cacheKey()))
                                .arg(static_cast<int>(kind_))
                                .arg(pixels.width())
                                .arg(pixels.height())
                                .arg(ratio);
        if (!QPixmapCache::find(key, &rendered_) || rendered_.size() != pixels) {
            rendered_ = QPixmap(pixels);
            rendered_.setDevicePixelRatio(ratio);
            rendered_.fill(Qt::transparent);
            QPainter offscreen(&rendered_);
            renderFrame(offscreen, QRectF(rect()));
            offscreen.end();
            QPixmapCache::insert(key, rendered_);
        }
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, rendered_);
}

void HistoryThumbnailView::renderFrame(QPainter& painter, const QRectF& frame) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal dpr = devicePixelRatioF();
    QPainterPath clip;
    clip.addRoundedRect(frame, 10, 10);
    painter.setClipPath(clip);
    if (!image_.isNull()) {
        // Fill the frame, keeping the aspect ratio; the overflow is clipped.
        const QSizeF scaled = QSizeF(image_.size()).scaled(frame.size(), Qt::KeepAspectRatioByExpanding);
        // Centred, so both sides lose the same amount. A 400 by 300 image in a 300 by 150 frame
        // scales to 300 by 225 and starts 37.5 above the frame.
        const QRectF target(frame.center().x() - scaled.width() / 2, frame.center().y() - scaled.height() / 2,
                            scaled.width(), scaled.height());
        // Scaled once by the image's own smooth scaler, then copied untransformed.
        QImage fitted = image_.scaled((scaled * dpr).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        fitted.setDevicePixelRatio(dpr);
        painter.drawImage(target.topLeft().toPoint(), fitted);
        if (kind_ == CaptureMediaKind::video) {
            const int size = 34;
            const QRectF symbol(frame.center().x() - size / 2.0, frame.center().y() - size / 2.0, size, size);
            // A soft dark halo stands in for the shadow.
            QRadialGradient halo(symbol.center(), size / 2.0 + 8);
            // The radius is 34 / 2 + 8 = 25, so the halo is even up to 15 from the centre and
            // fades out at 25.
            halo.setColorAt(0.6, QColor(0, 0, 0, 140));
            halo.setColorAt(1.0, QColor(0, 0, 0, 0));
            painter.setPen(Qt::NoPen);
            painter.setBrush(halo);
            painter.drawEllipse(symbol.center(), size / 2.0 + 8, size / 2.0 + 8);
            painter.drawPixmap(symbol.topLeft(), VeskIconRegistry::shared().pixmap(VeskSymbol("play.circle.fill"), size,
                                                                                   dpr, QColor(255, 255, 255, 235)));
        }
        return;
    }
    QLinearGradient gradient(frame.topLeft(), frame.bottomRight());
    const std::vector<QColor> colours = glimra::swatchColors(BeautifyGradientPreset::deepCrimson);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // Spreads the colours evenly, three of them at 0, 0.5 and 1. A single colour is put at 0,
        // which avoids dividing zero by zero.
        gradient.setColorAt(colours.size() == 1 ? 0.0 : static_cast<qreal>(i) / static_cast<qreal>(colours.size() - 1),
                            colours[i]);
    }
    painter.fillRect(frame, gradient);
    const int size = 32;
    const VeskSymbol symbol = kind_ == CaptureMediaKind::video ? VeskSymbol("play.circle.fill") : VeskSymbol("photo");
    const QPixmap pixmap = VeskIconRegistry::shared().pixmap(symbol, size, dpr, QColor(255, 255, 255, 217));
    painter.drawPixmap(QPointF(frame.center().x() - size / 2.0, frame.center().y() - size / 2.0), pixmap);
}
