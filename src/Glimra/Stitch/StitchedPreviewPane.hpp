#pragma once
// The stitch page's right pane: the result's size and measured steps with
// Copy, Edit & Beautify and Save above the picture, or an empty state. The
// size reads as a warning when a join was not vouched for by a match. The
// picture is shown at most 760 points wide and scrolls both ways; it is held
// in no more pixels than the screen shows there nor than the result has
// (glimra::stitch::previewSize), scaled down once on the pool when needed.
// Plain values and callbacks. GUI thread; the scaling on the pool.

#include <functional>
#include <vector>

#include <QImage>
#include <QWidget>

#include "VeskKit/Localization/VeskLanguage.hpp"

class EditorButton;
class ElidedLabel;
class QLabel;
class QScrollArea;
class QStackedWidget;

class StitchedPreviewPane : public QWidget {
    Q_OBJECT
public:
    struct State {
        VeskLanguage language = VeskLanguage::en;
        // Both present, or the empty state shows.
        QImage preview;
        QSize resultPixels;
        std::vector<double> steps;
        // Indices into `steps` of the joins nothing vouched for.
        std::vector<std::size_t> untrustedSteps;

        bool operator==(const State& other) const {
            return language == other.language && preview.cacheKey() == other.preview.cacheKey() &&
                   resultPixels == other.resultPixels && steps == other.steps && untrustedSteps == other.untrustedSteps;
        }
    };
    struct Actions {
        std::function<void()> copy;
        std::function<void()> edit;
        std::function<void()> save;
    };

    StitchedPreviewPane(State state, Actions actions, QWidget* parent = nullptr);

    void setState(const State& state);
    bool isShowingResult() const;

    QLabel* sizeLabel() const { return size_; }
    // The symbol before the size: a seal, or a warning sign.
    QLabel* sizeSymbol() const { return seal_; }
    // One line, cut with an ellipsis; the whole list is its tooltip.
    ElidedLabel* stepsLabel() const { return steps_; }
    EditorButton* copyButton() const { return copy_; }
    EditorButton* editButton() const { return edit_; }
    EditorButton* saveButton() const { return save_; }
    // The picture's widget; its size is the shown size in points.
    QWidget* picture() const { return picture_; }
    // How many times a result was scaled for showing.
    int pictureBuilds() const;
    // The picture drawn: the result itself or its scaled copy; null while the
    // copy is being made.
    const QImage& heldPicture() const;

private:
    void apply();

    State state_;
    Actions actions_;
    QStackedWidget* stack_ = nullptr;
    QWidget* result_ = nullptr;
    QWidget* empty_ = nullptr;
    QLabel* seal_ = nullptr;
    QLabel* size_ = nullptr;
    ElidedLabel* steps_ = nullptr;
    bool warning_ = false;
    EditorButton* copy_ = nullptr;
    EditorButton* edit_ = nullptr;
    EditorButton* save_ = nullptr;
    QScrollArea* scroller_ = nullptr;
    QWidget* picture_ = nullptr;
    QLabel* emptyTitle_ = nullptr;
    QLabel* emptyText_ = nullptr;
};
