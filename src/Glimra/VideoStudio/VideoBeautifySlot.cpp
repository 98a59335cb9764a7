#include "Glimra/VideoStudio/VideoBeautifySlot.hpp"

namespace glimra::videostudio {

// The shared beautify card plugs in here: bound to beautifyStyle, with the
// view model's language, and scheduleVideoPreviewRefresh() as its change callback.
QWidget* makeVideoBeautifyCard(GlimraStudioViewModel&) { return nullptr; }

} // namespace glimra::videostudio
