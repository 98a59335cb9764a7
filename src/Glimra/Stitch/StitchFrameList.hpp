#pragma once
// The stitch page's frame list: the dashed drop zone while the queue is
// empty, else one row per frame (position, thumbnail, label, size, move up,
// move down, remove). It takes file drops: local files only, in the order
// the drop lists them, one callback per file. Plain values and callbacks.
// GUI thread only.

#include <filesystem>
#include <functional>
#include <vector>

#include <QImage>
#include <QScrollArea>
#include <QUuid>

#include "VeskKit/Localization/VeskLanguage.hpp"

class EditorButton;
class QLabel;
class QMimeData;
class QVBoxLayout;

namespace glimra::stitch {

// The local files a drop carries, in its order; anything else is left out.
std::vector<std::filesystem::path> droppedFrameFiles(const QMimeData& mime);

} // namespace glimra::stitch

class StitchFrameList : public QScrollArea {
    Q_OBJECT
public:
    struct Frame {
        QUuid id;
        QString label;
        QSize pixelSize;
        QImage thumbnail;

        bool operator==(const Frame& other) const {
            return id == other.id && label == other.label && pixelSize == other.pixelSize &&
                   thumbnail.cacheKey() == other.thumbnail.cacheKey();
        }
    };
    struct State {
        VeskLanguage language = VeskLanguage::en;
        std::vector<Frame> frames;
        bool isDropTargeted = false;

        bool operator==(const State&) const = default;
    };
    struct Actions {
        std::function<void(QUuid, int delta)> move;
        std::function<void(QUuid)> remove;
        std::function<void(bool)> setDropTargeted;
        std::function<void(const std::filesystem::path&)> addFile;
    };
    struct Row {
        QLabel* position = nullptr;
        EditorButton* up = nullptr;
        EditorButton* down = nullptr;
        EditorButton* remove = nullptr;
        QWidget* label = nullptr;
    };

    StitchFrameList(State state, Actions actions, QWidget* parent = nullptr);

    void setState(const State& state);
    const std::vector<Row>& rows() const { return rows_; }
    QWidget* dropZone() const { return dropZone_; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void rebuild();

    State state_;
    Actions actions_;
    QVBoxLayout* layout_ = nullptr;
    QWidget* dropZone_ = nullptr;
    QLabel* dropText_ = nullptr;
    std::vector<Row> rows_;
    std::vector<QWidget*> rowWidgets_;
};
