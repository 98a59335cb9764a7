#pragma once
// The editor's interaction mode as the tool strip drives it: drawing with a
// tool, select-and-move, or crop, held in two flags and a tool. The strip's
// buttons never leave both flags set. Pure values; any thread.

#include <optional>
#include <vector>

#include <QUuid>

#include "GlimraCore/Model/AnnotationItem.hpp"

struct EditorModeState {
    bool isSelectMode = false;
    bool isCropMode = false;
    AnnotationTool selectedTool = AnnotationTool::arrow;

    EditorModeState pressingSelect() const;
    EditorModeState pressingCrop() const;
    EditorModeState pressingTool(AnnotationTool tool) const;
    EditorModeState pressingResetCrop() const;

    // Exactly one mode-row button shows active: Select, Crop or the tool.
    bool selectActive() const { return isSelectMode && !isCropMode; }
    bool cropActive() const { return isCropMode; }
    bool toolActive(AnnotationTool tool) const { return !isCropMode && !isSelectMode && selectedTool == tool; }

    bool operator==(const EditorModeState&) const = default;
};

namespace glimra::editor {

// Whether the strip shows the label field: never in crop mode; while drawing
// with the text tool; in select mode while the selected annotation is text.
bool labelFieldDue(const EditorModeState& mode, const std::optional<QUuid>& selectedID,
                   const std::vector<AnnotationItem>& annotations);

} // namespace glimra::editor
