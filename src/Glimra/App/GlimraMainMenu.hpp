#pragma once
// The application's part of the main menu: the File items, the Edit
// overrides and the "Capture" menu with the language submenu. Every title
// reads the view model's language when the menu shows; every item forwards to
// a view-model command. GUI thread only.

#include <functional>

#include "VeskKit/Menus/VeskMainMenu.hpp"

class GlimraStudioViewModel;

namespace glimra {

// `showStudioWindow` brings the studio window up (the delegate's).
VeskMainMenuConfiguration mainMenuConfiguration(GlimraStudioViewModel& viewModel,
                                                std::function<void()> showStudioWindow);

} // namespace glimra
