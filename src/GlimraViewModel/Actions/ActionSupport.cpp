/*
 * Turns the outcome of a command into what the user sees: an exception into text, two clock
 * readings into a duration, a dropped result into a notice, and a headline with its steps into a
 * banner. The free functions keep no state and take the language as an argument; the one view
 * model method stamps its banner with the wall clock.
 */
#include "GlimraViewModel/Actions/ActionSupport.hpp"

#include <cmath>

#include "GlimraCore/Model/GlimraError.hpp"
#include "GlimraCore/Render/PictureFileReader.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace glimra::actions {

namespace {

constexpr double kSmallestReportedMilliseconds = 2;

} // namespace

std::string errorText(const std::exception& error, VeskLanguage language) {
    // An exception of another type than the three tested here falls through to what(), which takes
    // no language.
    if (const auto* engineError = dynamic_cast<const GlimraError*>(&error)) return engineError->description(language);
    if (const auto* tooLarge = dynamic_cast<const glimra::PictureTooLargeError*>(&error))
        return tooLarge->description(language);
    if (const auto* scans = dynamic_cast<const glimra::PictureScanLimitError*>(&error))
        return scans->description(language);
    return error.what();
}

std::int64_t reportedMilliseconds(platform::Clock::SteadyTime start, platform::Clock::SteadyTime end) {
    // Rounding comes before the floor: 1.5 ms becomes 2 and reports 2, while 1.4 ms becomes 1 and
    // reports 1. An end before the start is negative and reports 1 too.
    const double milliseconds = std::round(std::chrono::duration<double, std::milli>(end - start).count());
    if (!std::isfinite(milliseconds) || milliseconds < kSmallestReportedMilliseconds) return 1;
    return static_cast<std::int64_t>(milliseconds);
}

std::string staleResultText(VeskLanguage language) {
    return vesk::veskText("The image changed while this ran — result dropped",
                          "Bu sırada görsel değişti — sonuç bırakıldı", language);
}

} // namespace glimra::actions

void GlimraStudioViewModel::postActionBanner(std::string key, bool isRunning, bool isSuccess, std::string headline,
                                             std::optional<std::string> detail, std::vector<ActionStepRecord> steps) {
    setActionBanner(ActionFeedbackBanner(std::move(key), isRunning, isSuccess, std::move(headline), std::move(detail),
                                         std::nullopt, std::move(steps), ports_.clock.wallNow()));
}
