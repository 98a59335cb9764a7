#pragma once
// Small helpers the action commands share: the user's text of an error and
// the milliseconds a run reports.

#include <chrono>
#include <cstdint>
#include <exception>
#include <string>

#include "Platform/Async/Clock.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

namespace glimra::actions {

// The engine error's (or a refused picture's) description in `language`,
// else what() of the error.
std::string errorText(const std::exception& error, VeskLanguage language);

// The whole milliseconds from `start` to `end`, rounded; a run of under two
// milliseconds reports 1, never 0.
std::int64_t reportedMilliseconds(platform::Clock::SteadyTime start, platform::Clock::SteadyTime end);

// The notice for a result dropped because the editor shows another image.
std::string staleResultText(VeskLanguage language);

} // namespace glimra::actions
