// Toasts and action banners.

#include <chrono>

#include "GlimraViewModel/GlimraStudioViewModel.hpp"

namespace {

constexpr std::chrono::milliseconds kToastLifetime{3600};

} // namespace

void GlimraStudioViewModel::showToast(const QString& message, bool isError) {
    services_.appLogger.log(isError ? VeskLogLevel::error : VeskLogLevel::info, "studio", message.toStdString());
    toastDismissTimer_.cancel();
    // The kind first: the studio draws the toast when the message changes.
    setToastIsError(isError);
    setToastMessage(message);
    // A newer toast cancels this timer; so does this object going away.
    toastDismissTimer_ = ports_.scheduler.after(kToastLifetime, this, [this] { setToastMessage(std::nullopt); });
}

void GlimraStudioViewModel::notifyIfStudioHidden(const std::string& summary, const std::string& body, bool isError) {
    if (ports_.notifier.studioOnScreen()) return;
    if (!ports_.notifier.notify(summary, body, isError))
        services_.appLogger.error("No desktop notification could be posted: " + summary, "studio");
}

void GlimraStudioViewModel::setActionBanner(const ActionFeedbackBanner& banner) {
    setActionBanner(OptionalBanner(banner));
    if (!banner.isRunning())
        services_.appLogger.log(VeskLogLevel::info, "action", "[" + banner.actionKey() + "] " + banner.headline());
}
