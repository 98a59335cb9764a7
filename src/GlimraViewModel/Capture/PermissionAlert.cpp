// The alert shown when a capture fails because this session cannot capture
// the screen, and the permission reset of the settings page. Linux keeps no
// per-application capture permission, so the alert explains the session and
// the reset only reads the state again.

#include <QPointer>

#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "Platform/DisplaySession.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/Permissions/VeskPermissionCenter.hpp"

namespace {

std::string sessionText(const platform::DisplaySession& session, VeskLanguage language) {
    if (session.canCapture()) return {};
    const bool wayland = session.kind() == platform::DisplaySession::Kind::wayland;
    const std::string english = session.unavailableText(platform::DisplaySession::Facility::capture);
    const std::string turkish = wayland ? "Wayland oturumu: ekran yakalama bu sürümde X11 gerektirir"
                                        : "X11 ekranı yok: ekran yakalama kullanılamıyor";
    return vesk::veskText(english, turkish, language);
}

} // namespace

QCoro::Task<> GlimraStudioViewModel::presentScreenRecordingPermissionAlert() {
    const VeskLanguage language = language_;
    const std::string hint =
        vesk::veskText("Log in to the desktop with X11 (Xorg), then start Glimra again.",
                       "Bir X11 (Xorg) oturumuyla giriş yapıp Glimra'yı yeniden başlatın.", language);
    const std::string session = sessionText(platform::DisplaySession::current(), language);
    AlertsPort::Alert alert{
        vesk::veskText("Screen capture is not available", "Ekran yakalama kullanılamıyor", language),
        session.empty() ? hint : session + "\n\n" + hint,
        {vesk::veskText("OK", "Tamam", language)},
    };
    co_await ports_.alerts.present(std::move(alert));
}

void GlimraStudioViewModel::resetScreenCapturePermissionAndOpenSettings() {
    setHasScreenRecordingPermission(VeskPermissionCenter::isScreenRecordingGranted());
    setActionBanner(ActionFeedbackBanner("tcc-reset", false, true,
                                         vesk::veskText("Linux keeps no permission records; nothing to reset",
                                                        "Linux izin kaydı tutmaz; sıfırlanacak bir şey yok", language_),
                                         std::nullopt, std::nullopt, {}, ports_.clock.wallNow()));
}
