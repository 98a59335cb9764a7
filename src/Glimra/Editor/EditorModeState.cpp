/*
 * Computes the mode that follows each tool strip press as a new value, leaving the current one as
 * it was, and decides from mode, selection and annotations whether the label field is due.
 */
#include "Glimra/Editor/EditorModeState.hpp"

#include <algorithm>

// Toggles: select mode falls back to drawing with the kept selectedTool. Crop mode ends either
// way.
EditorModeState EditorModeState::pressingSelect() const {
    EditorModeState next = *this;
    next.isCropMode = false;
    next.isSelectMode = !isSelectMode;
    return next;
}

EditorModeState EditorModeState::pressingCrop() const {
    EditorModeState next = *this;
    next.isSelectMode = false;
    next.isCropMode = !isCropMode;
    return next;
}

// Positional initialisation: isSelectMode, isCropMode, selectedTool, in the struct's declaration
// order.
EditorModeState EditorModeState::pressingTool(AnnotationTool tool) const { return {false, false, tool}; }

EditorModeState EditorModeState::pressingResetCrop() const {
    EditorModeState next = *this;
    next.isCropMode = false;
    return next;
}

namespace glimra::editor {

bool labelFieldDue(const EditorModeState& mode, const std::optional<QUuid>& selectedID,
                   const std::vector<AnnotationItem>& annotations) {
    if (mode.isCropMode) return false;
    if (!mode.isSelectMode) return mode.selectedTool == AnnotationTool::text;
    if (!selectedID) return false;
    const auto it = std::find_if(annotations.begin(), annotations.end(),
                                 [&](const AnnotationItem& item) { return item.id == *selectedID; });
    // A selected id that matches no annotation counts as no selection.
    return it != annotations.end() && it->tool == AnnotationTool::text;
}

} // namespace glimra::editor
