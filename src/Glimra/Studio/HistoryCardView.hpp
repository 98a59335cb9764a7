#pragma once
// One card of the history gallery: the preview with its kind badge, the
// title and size line, and the copy, edit, show-in-folder and delete buttons,
// with the card's context menu. A click on the preview opens the entry; a
// drag from it carries the file's URL. Every action goes up through
// onAction. GUI thread only.

#include <filesystem>
#include <functional>
#include <optional>

#include <QPoint>
#include <QWidget>

#include "Glimra/Studio/HistoryGalleryModel.hpp"
#include "GlimraCore/Model/CaptureHistoryEntry.hpp"

class QLabel;
class QMenu;
class HistoryThumbnailView;

class HistoryCardView : public QWidget {
    Q_OBJECT

public:
    // `file` is the entry's media file; nothing when its name is unusable.
    HistoryCardView(CaptureHistoryEntry entry, std::optional<std::filesystem::path> file, VeskLanguage language,
                    QWidget* parent = nullptr);

    const CaptureHistoryEntry& entry() const { return entry_; }
    HistoryThumbnailView* thumbnail() const { return thumbnail_; }
    // The context menu as it would open now (owned by the card).
    QMenu* buildContextMenu();

    // The action and, for Share, where the pointer is.
    std::function<void(glimra::studio::HistoryCardAction, QPoint)> onAction;
    // Carries the file's URL out; a QDrag unless replaced (tests replace it).
    std::function<void(const QUrl&)> performDrag;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void trigger(glimra::studio::HistoryCardAction action, QPoint globalPosition = {});
    void startDrag();

    CaptureHistoryEntry entry_;
    std::optional<std::filesystem::path> file_;
    VeskLanguage language_;
    HistoryThumbnailView* thumbnail_ = nullptr;
    std::optional<QPoint> pressPosition_;
    bool dragging_ = false;
};
