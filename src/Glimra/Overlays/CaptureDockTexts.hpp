#pragma once
// The capture dock's texts and toggle rules as plain functions: the primary
// button's title, what a click on an output toggle selects (Shift read from
// the click), the frame-rate flip, the timer and preset titles.

#include <cstdint>
#include <string>

#include "Glimra/Overlays/CaptureBarTypes.hpp"

namespace glimra::overlays {

enum class CaptureOutputToggle { copy, save };

std::string primaryButtonTitle(QuickCaptureTool tool, CaptureOutputAction action, VeskLanguage language);
CaptureOutputAction outputActionAfterClick(CaptureOutputToggle toggle, bool shift, CaptureOutputAction current);
// 60 becomes 30, everything else 60.
std::int64_t nextFrameRate(std::int64_t fps);
// "Freeform" / "Serbest"; the ratios are the same in every language.
std::string aspectPresetTitle(CaptureAspectPreset preset, VeskLanguage language);
// "None" / "Yok" for 0, else "5s".
std::string timerItemTitle(std::int64_t seconds, VeskLanguage language);
// "Timer: 10s" / "Zamanlayıcı: 10 sn".
std::string timerMenuTitle(std::int64_t seconds, VeskLanguage language);
// The options button's label: "Options" / "Ayar", or "5s" while a timer is set.
std::string optionsButtonLabel(std::int64_t seconds, VeskLanguage language);

} // namespace glimra::overlays
