// Annotation editing, undo and redo, crops and the editor preview.

#include <chrono>

#include "../StudioFixture.hpp"
#include "support/EventLoopWait.hpp"

using namespace std::chrono_literals;
using testsupport::StudioFixture;

namespace {

// Drives the view model's editing commands directly, without a window, and reads back annotations,
// selection, counters, crop and preview. Points and crop rectangles are fractions of the image
// from 0 to 1, so they don't depend on its size. A new annotation becomes the selected one, and
// many tests rely on that by deleting, moving or recolouring right after adding. Removed
// annotations go to a redo stack, which a new annotation empties. Edits also arm the automatic
// copy, visible here as a pending entry on the scheduler.
class EditorCommandsTest : public StudioFixture {
protected:
    GlimraStudioViewModel& editor() {
        auto& vm = makeViewModel();
        vm.setSourceImage(picture());
        return vm;
    }
    // Start and end are the same point, as with a click. The step badge stays the selected tool
    // afterwards, so a test that wants another shape must choose it.
    void addBadge(GlimraStudioViewModel& vm, double x = 0.5) {
        vm.setSelectedTool(AnnotationTool::stepBadge);
        vm.addAnnotation({x, 0.5}, {x, 0.5}, {});
    }
    static std::vector<std::int64_t> badgeNumbers(const GlimraStudioViewModel& vm) {
        std::vector<std::int64_t> numbers;
        for (const auto& item : vm.annotations()) numbers.push_back(item.stepNumber);
        return numbers;
    }
    static std::vector<QUuid> ids(const GlimraStudioViewModel::AnnotationList& list) {
        std::vector<QUuid> result;
        for (const auto& item : list) result.push_back(item.id);
        return result;
    }
};

// Adding a badge uses the counter and moves it on, and undoing one moves it back: after badges 1
// and 2 it is 3, then 2, then 1. Undoing an arrow leaves it alone, as an arrow never used a
// number.
TEST_F(EditorCommandsTest, StepBadgesCountUpAndUndoCountsDownToOne) {
    auto& vm = editor();
    addBadge(vm, 0.2);
    addBadge(vm, 0.4);
    EXPECT_EQ(badgeNumbers(vm), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(vm.nextStepNumber(), 3);
    vm.undoLastAnnotation();
    EXPECT_EQ(vm.nextStepNumber(), 2);
    vm.undoLastAnnotation();
    EXPECT_EQ(vm.nextStepNumber(), 1);
    vm.setSelectedTool(AnnotationTool::arrow);
    vm.addAnnotation({0.1, 0.1}, {0.3, 0.3}, {});
    vm.undoLastAnnotation();
    EXPECT_EQ(vm.nextStepNumber(), 1);

    vm.setNextStepNumber(1);
    addBadge(vm);
    // Puts the counter back by hand while a badge still exists. The undo would now take it from 1
    // to 0, so this pins the lower limit.
    vm.setNextStepNumber(1);
    vm.undoLastAnnotation();
    EXPECT_EQ(vm.nextStepNumber(), 1);
}

TEST_F(EditorCommandsTest, ClearingStartsTheBadgesAgainAtOne) {
    auto& vm = editor();
    addBadge(vm, 0.2);
    addBadge(vm, 0.4);
    addBadge(vm, 0.6);
    EXPECT_EQ(badgeNumbers(vm), (std::vector<std::int64_t>{1, 2, 3}));
    vm.clearAnnotations();
    addBadge(vm);
    EXPECT_EQ(badgeNumbers(vm), (std::vector<std::int64_t>{1}));
}

// Undo gives the number back (4 to 3) and redo takes it again (3 to 4). Delete leaves the counter
// at 4, so redoing must not raise it to 5, or the next badge would skip a number.
TEST_F(EditorCommandsTest, ARedoneBadgeIsNotCountedTwice) {
    struct Case {
        const char* name;
        bool deleteInsteadOfUndo;
        std::int64_t nextAfterRemoval, nextAfterRedo;
    };
    const Case cases[] = {
        {"undo of badge 3", false, 3, 4},
        {"delete of badge 3", true, 4, 4},
    };
    for (const auto& c : cases) {
        auto& vm = editor();
        addBadge(vm, 0.2);
        addBadge(vm, 0.4);
        addBadge(vm, 0.6);
        const QUuid third = vm.annotations().back().id;
        // Badge 3 was added last and is therefore the selected one, so both branches remove the
        // same badge.
        if (c.deleteInsteadOfUndo)
            vm.deleteSelectedAnnotation();
        else
            vm.undoLastAnnotation();
        EXPECT_EQ(vm.nextStepNumber(), c.nextAfterRemoval) << c.name;
        vm.redoLastAnnotation();
        EXPECT_EQ(vm.annotations().back().id, third) << c.name;
        EXPECT_EQ(vm.nextStepNumber(), c.nextAfterRedo) << c.name;
        addBadge(vm, 0.8);
        EXPECT_EQ(vm.annotations().back().stepNumber, c.nextAfterRedo) << c.name;
    }
}

TEST_F(EditorCommandsTest, UndoAndRedoRestoreTheOrderAndANewAnnotationEndsRedo) {
    auto& vm = editor();
    vm.addAnnotation({0.1, 0.1}, {0.2, 0.2}, {});
    vm.addAnnotation({0.3, 0.3}, {0.4, 0.4}, {});
    vm.addAnnotation({0.5, 0.5}, {0.6, 0.6}, {});
    const auto before = ids(vm.annotations());
    vm.undoLastAnnotation();
    vm.undoLastAnnotation();
    vm.redoLastAnnotation();
    vm.redoLastAnnotation();
    EXPECT_EQ(ids(vm.annotations()), before);

    vm.undoLastAnnotation();
    // Three annotations less one, plus a new one, makes three again. If the redo stack had kept
    // the undone one, the redo below would give four.
    vm.addAnnotation({0.7, 0.7}, {0.8, 0.8}, {});
    EXPECT_TRUE(vm.redoStack().empty());
    vm.redoLastAnnotation();
    EXPECT_EQ(vm.annotations().size(), 3u);
}

TEST_F(EditorCommandsTest, AClickSelectsTheTopmostAnnotationOrNothing) {
    auto& vm = editor();
    vm.setSelectedTool(AnnotationTool::rectangle);
    vm.setSelectedColor(AnnotationColor::amber);
    vm.setStrokeWidth(3);
    vm.addAnnotation({0.1, 0.1}, {0.6, 0.6}, {});
    vm.setSelectedColor(AnnotationColor::cobalt);
    vm.setStrokeWidth(9);
    vm.addAnnotation({0.4, 0.4}, {0.9, 0.9}, {});
    const QUuid lower = vm.annotations()[0].id, upper = vm.annotations()[1].id;

    // This point lies inside the first rectangle only, away from its outline, so the inside counts
    // as a hit. At 0.5 both rectangles overlap and the later one wins. Selecting also loads the
    // annotation's colour and stroke into the tools.
    vm.selectAnnotation({0.2, 0.2});
    EXPECT_EQ(vm.selectedAnnotationID(), lower);
    EXPECT_EQ(vm.selectedColor(), AnnotationColor::amber);
    EXPECT_EQ(vm.strokeWidth(), 3);
    vm.selectAnnotation({0.5, 0.5});
    EXPECT_EQ(vm.selectedAnnotationID(), upper);
    EXPECT_EQ(vm.selectedColor(), AnnotationColor::cobalt);

    // Hits neither rectangle. The selection is dropped, but the tools keep the values of the last
    // one selected.
    vm.selectAnnotation({0.97, 0.03});
    EXPECT_FALSE(vm.selectedAnnotationID());
    EXPECT_EQ(vm.selectedColor(), AnnotationColor::cobalt);
    EXPECT_EQ(vm.strokeWidth(), 9);
}

TEST_F(EditorCommandsTest, ColourAndTextReachTheSelectionOnlyInSelectMode) {
    auto& vm = editor();
    vm.addAnnotation({0.1, 0.1}, {0.6, 0.6}, {}); // an arrow, selected
    const AnnotationColor original = vm.annotations()[0].color;

    // Outside select mode the colour is a setting for the next shape, even though the arrow is
    // still selected.
    vm.updateSelectedAnnotationColor(AnnotationColor::emerald);
    EXPECT_EQ(vm.selectedColor(), AnnotationColor::emerald);
    EXPECT_EQ(vm.annotations()[0].color, original);

    vm.setIsSelectMode(true);
    vm.updateSelectedAnnotationColor(AnnotationColor::violet);
    EXPECT_EQ(vm.annotations()[0].color, AnnotationColor::violet);

    // An arrow has no text to change, so the words go to the draft alone, and the text annotation
    // added further down takes them from there.
    vm.updateSelectedAnnotationText("Look");
    EXPECT_EQ(vm.textDraft(), "Look");
    EXPECT_EQ(vm.annotations()[0].text, "");

    vm.setIsSelectMode(false);
    vm.setSelectedTool(AnnotationTool::text);
    vm.addAnnotation({0.7, 0.7}, {0.7, 0.7}, {});
    EXPECT_EQ(vm.annotations()[1].text, "Look");
    vm.setIsSelectMode(true);
    vm.updateSelectedAnnotationText("Here");
    EXPECT_EQ(vm.annotations()[1].text, "Here");
}

TEST_F(EditorCommandsTest, DeletingSelectsTheNewTopAndRedoBringsItBackOnTop) {
    auto& vm = editor();
    vm.addAnnotation({0.1, 0.1}, {0.2, 0.2}, {});
    vm.addAnnotation({0.3, 0.3}, {0.4, 0.4}, {});
    const QUuid first = vm.annotations()[0].id, second = vm.annotations()[1].id;
    vm.setSelectedAnnotationID(first);
    vm.deleteSelectedAnnotation();
    EXPECT_EQ(ids(vm.annotations()), std::vector<QUuid>{second});
    EXPECT_EQ(vm.selectedAnnotationID(), second);
    // Redo appends the annotation and does not put it back at its old place, so the order becomes
    // second, first.
    vm.redoLastAnnotation();
    EXPECT_EQ(ids(vm.annotations()), (std::vector<QUuid>{second, first}));

    // An id that matches no annotation must delete nothing, not fall back to the top one.
    vm.setSelectedAnnotationID(QUuid::createUuid()); // stale
    vm.deleteSelectedAnnotation();
    EXPECT_EQ(vm.annotations().size(), 2u);
}

// The right edge is at 0.9, so of the 0.3 asked for only 0.1 fits; both ends move by that and the
// width stays 0.2. The vertical move is not limited by it and runs its full 0.1, from 0.2 to 0.3.
TEST_F(EditorCommandsTest, AMoveStopsAtTheEdgeWithItsShapeIntact) {
    auto& vm = editor();
    vm.setSelectedTool(AnnotationTool::rectangle);
    vm.addAnnotation({0.7, 0.2}, {0.9, 0.4}, {});
    vm.moveSelectedAnnotation(0.3, 0.1, true);
    const AnnotationItem& moved = vm.annotations()[0];
    EXPECT_NEAR(moved.startPoint.x, 0.8, 1e-9);
    EXPECT_NEAR(moved.endPoint.x, 1.0, 1e-9);
    EXPECT_NEAR(moved.endPoint.x - moved.startPoint.x, 0.2, 1e-9);
    EXPECT_NEAR(moved.startPoint.y, 0.3, 1e-9);
}

TEST_F(EditorCommandsTest, CropsAreStandardizedAndSlipsIgnored) {
    struct Case {
        const char* name;
        QRectF dragged;
        std::optional<QRectF> expected;
    };
    // Negative sizes come from dragging up and left: 0.8 − 0.6 and 0.9 − 0.7 both give a corner at
    // 0.2. The last case spans 0.5 to 1.3 across and −0.2 to 0.5 down, and is cut to the image as
    // 0.5 to 1 and 0 to 0.5. A strip 3 % wide or high counts as a slip of the mouse.
    const Case cases[] = {
        {"bottom right to top left", QRectF(0.8, 0.9, -0.6, -0.7), QRectF(0.2, 0.2, 0.6, 0.7)},
        {"3 % wide", QRectF(0.1, 0.1, 0.03, 0.5), std::nullopt},
        {"3 % high", QRectF(0.1, 0.1, 0.5, 0.03), std::nullopt},
        {"past the image", QRectF(0.5, -0.2, 0.8, 0.7), QRectF(0.5, 0, 0.5, 0.5)},
    };
    for (const auto& c : cases) {
        auto& vm = editor();
        vm.setIsCropMode(true);
        vm.applyCropRect(c.dragged);
        ASSERT_EQ(vm.cropRect().has_value(), c.expected.has_value()) << c.name;
        if (c.expected) {
            EXPECT_NEAR(vm.cropRect()->x(), c.expected->x(), 1e-9) << c.name;
            EXPECT_NEAR(vm.cropRect()->y(), c.expected->y(), 1e-9) << c.name;
            EXPECT_NEAR(vm.cropRect()->width(), c.expected->width(), 1e-9) << c.name;
            EXPECT_NEAR(vm.cropRect()->height(), c.expected->height(), 1e-9) << c.name;
            EXPECT_FALSE(vm.isCropMode()) << c.name;
            EXPECT_EQ(vm.toastMessage(), QString("Cropped — ready for Ctrl+V")) << c.name;
        } else {
            // After a slip the crop mode stays on, so the user can drag again at once, and no
            // message interrupts.
            EXPECT_TRUE(vm.isCropMode()) << c.name;
            EXPECT_FALSE(vm.toastMessage()) << c.name;
        }
    }
}

TEST_F(EditorCommandsTest, ClearingNothingArmsNoCopyAndClearingACropDoes) {
    auto& vm = editor();
    vm.clearAnnotations();
    // With no annotation and no crop nothing changes, so the clipboard must not be overwritten by
    // a needless copy.
    EXPECT_EQ(ui.scheduler.pendingCount(), 0u);

    vm.setCropRect(QRectF(0.1, 0.1, 0.5, 0.5));
    vm.clearAnnotations();
    EXPECT_FALSE(vm.cropRect());
    EXPECT_EQ(ui.scheduler.pendingCount(), 1u);
}

TEST_F(EditorCommandsTest, ThePreviewShowsTheFrameOnlyWhenTheEditorDoes) {
    auto& vm = editor();
    const QImage source = vm.sourceImage();
    vm.rebuildEditorPreview(false);
    EXPECT_GT(vm.renderedPreviewImage().width(), source.width());

    vm.setShowBeautifyInEditor(false);
    vm.rebuildEditorPreview(false);
    EXPECT_EQ(vm.renderedPreviewImage().size(), source.size());

    vm.setCropRect(QRectF(0, 0, 0.5, 0.5));
    vm.rebuildEditorPreview(false);
    // Half of the picture each way, so this size is tied to a 160×100 picture in the fixture.
    EXPECT_EQ(vm.renderedPreviewImage().size(), QSize(80, 50));
}

TEST_F(EditorCommandsTest, WithoutAnImageThePreviewIsEmptyAndNothingIsCopied) {
    auto& vm = makeViewModel();
    // Plants a stale preview, so that the empty one below proves it was cleared and not just never
    // set.
    vm.setRenderedPreviewImage(picture());
    vm.applyCropRect(QRectF(0.1, 0.1, 0.5, 0.5));
    EXPECT_TRUE(vm.renderedPreviewImage().isNull());
    ui.scheduler.advance(1s);
    EXPECT_EQ(engines.clipboard.writes, 0);
}

TEST_F(EditorCommandsTest, UndoWithAutomaticCopyOffRendersButArmsNothing) {
    auto& vm = editor();
    GlimraPreferences preferences = vm.preferences();
    // Switched off before the annotation is added; otherwise that edit would arm a copy and the
    // count at the end would not be zero.
    preferences.autoCopyAfterEdit = false;
    vm.setPreferences(preferences);
    vm.addAnnotation({0.1, 0.1}, {0.9, 0.9}, {});
    // Qt gives an image with new content a new cache key, so a changed key shows that the preview
    // was rendered again without comparing pixels.
    const qint64 before = vm.renderedPreviewImage().cacheKey();
    vm.undoLastAnnotation();
    EXPECT_NE(vm.renderedPreviewImage().cacheKey(), before);
    EXPECT_EQ(ui.scheduler.pendingCount(), 0u);
}

} // namespace
