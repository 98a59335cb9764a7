#pragma once
// The beautify card of the video studio's column: the shared beautify editor
// bound to the view model's style, asking for a video preview refresh after
// each change. GUI thread only.

#include <QWidget>

#include "GlimraViewModel/GlimraStudioViewModel.hpp"

namespace glimra::videostudio {

QWidget* makeVideoBeautifyCard(GlimraStudioViewModel& viewModel);

} // namespace glimra::videostudio
