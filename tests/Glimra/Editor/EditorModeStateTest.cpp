// The tool strip's mode machine and the rule for its label field.

#include <gtest/gtest.h>

#include "Glimra/Editor/EditorModeState.hpp"

namespace {

using T = AnnotationTool;

// Runs each button from each mode it is tried in. Pressing Select or Crop a second time returns to
// drawing, and the tool survives those round trips; pressing a tool leaves either mode.
TEST(EditorModeState, ButtonsMoveBetweenDrawSelectAndCrop) {
    const EditorModeState draw{false, false, T::ellipse};
    const EditorModeState select{true, false, T::ellipse};
    const EditorModeState crop{false, true, T::ellipse};
    const struct {
        const char* name;
        EditorModeState from;
        EditorModeState to;
    } cases[] = {
        {"draw, Select", draw, draw.pressingSelect()},          {"select, Select", select, select.pressingSelect()},
        {"crop, Select", crop, crop.pressingSelect()},          {"draw, Crop", draw, draw.pressingCrop()},
        {"select, Crop", select, select.pressingCrop()},        {"crop, Crop", crop, crop.pressingCrop()},
        {"select, tool", select, select.pressingTool(T::text)}, {"crop, tool", crop, crop.pressingTool(T::text)},
        {"crop, Reset Crop", crop, crop.pressingResetCrop()},
    };
    // Matched to the cases by index, so both lists must keep the same order and length.
    const EditorModeState expected[] = {
        select, draw, select, crop, crop, draw, {false, false, T::text}, {false, false, T::text}, draw,
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].to, expected[i]) << cases[i].name;
        EXPECT_FALSE(cases[i].to.isSelectMode && cases[i].to.isCropMode) << cases[i].name;
        // Exactly one button may be lit: Select, Crop or the chosen tool. A tool lit during select
        // or crop mode would make the sum 2.
        const int active = int(cases[i].to.selectActive()) + int(cases[i].to.cropActive()) +
                           int(cases[i].to.toolActive(cases[i].to.selectedTool));
        EXPECT_EQ(active, 1) << cases[i].name;
    }
}

TEST(EditorModeState, TheLabelFieldShowsForTextOnlyAndNeverWhileCropping) {
    // Both items need real ids, because the selection is looked up by id among them.
    AnnotationItem note;
    note.id = QUuid::createUuid();
    note.tool = T::text;
    AnnotationItem box;
    box.id = QUuid::createUuid();
    box.tool = T::rectangle;
    const std::vector<AnnotationItem> items{box, note};
    // While drawing, the tool decides and the selection is ignored; in select mode it is the other
    // way round. Cropping hides the field in any case, and an id that matches no item counts as
    // nothing selected.
    const struct {
        const char* name;
        EditorModeState mode;
        std::optional<QUuid> selected;
        bool due;
    } cases[] = {
        {"drawing text", {false, false, T::text}, std::nullopt, true},
        {"drawing a box", {false, false, T::rectangle}, note.id, false},
        {"cropping with the text tool", {false, true, T::text}, std::nullopt, false},
        {"select, text selected", {true, false, T::arrow}, note.id, true},
        {"select, box selected", {true, false, T::text}, box.id, false},
        {"select, nothing selected", {true, false, T::text}, std::nullopt, false},
        {"select, a stale id", {true, false, T::text}, QUuid::createUuid(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(glimra::editor::labelFieldDue(c.mode, c.selected, items), c.due) << c.name;
}

} // namespace
