// The alert after a capture that this session cannot make, and the
// permission reset, which on this desktop has nothing to reset.

#include "CaptureFixture.hpp"
#include "GlimraCore/Model/GlimraError.hpp"
#include "support/ScopedEnvironment.hpp"

using testsupport::CaptureFixture;

namespace {

// Feeds capture errors to the view model under chosen session variables and checks how they are
// shown. The same kind of error leads to an alert in a Wayland session but to an error toast on
// X11, so the session decides and not the error's text. The environment is set before the view
// model is obtained and stays in force until the test ends.
class PermissionAlertTest : public CaptureFixture {};

TEST_F(PermissionAlertTest, AWaylandSessionExplainsItselfInBothLanguages) {
    struct Case {
        VeskLanguage language;
        const char* title;
        const char* message;
        const char* button;
    };
    const Case cases[] = {
        {VeskLanguage::en, "Screen capture is not available",
         "Wayland session: screen capture needs X11 in this version\n\n"
         "Log in to the desktop with X11 (Xorg), then start Glimra again.",
         "OK"},
        {VeskLanguage::tr, "Ekran yakalama kullanılamıyor",
         "Wayland oturumu: ekran yakalama bu sürümde X11 gerektirir\n\n"
         "Bir X11 (Xorg) oturumuyla giriş yapıp Glimra'yı yeniden başlatın.",
         "Tamam"},
    };
    // A null value stands for a variable that must be absent. DISPLAY has to go too, since a
    // Wayland desktop often offers an X server through it.
    testsupport::ScopedEnvironment wayland(
        {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", nullptr}});
    auto& vm = studio();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // One view model serves both languages, so the list is emptied to make the count and the
        // first alert belong to this pass.
        ui.alerts.presented.clear();
        vm.setLanguage(c.language);
        vm.handleCaptureError(GlimraError::captureFailed("no X11"));
        settle();
        ASSERT_EQ(ui.alerts.presented.size(), 1u);
        const auto& alert = ui.alerts.presented[0];
        EXPECT_EQ(alert.title, c.title);
        EXPECT_EQ(alert.message, c.message);
        EXPECT_EQ(alert.buttons, std::vector<std::string>{c.button});
        EXPECT_FALSE(vm.hasScreenRecordingPermission());
    }
}

TEST_F(PermissionAlertTest, AnOrdinaryFailureOnX11ShowsNoAlert) {
    testsupport::ScopedEnvironment x11({{"XDG_SESSION_TYPE", "x11"}, {"WAYLAND_DISPLAY", nullptr}, {"DISPLAY", ":99"}});
    auto& vm = studio();
    vm.handleCaptureError(GlimraError::captureFailed("grab failed"));
    settle();
    EXPECT_TRUE(ui.alerts.presented.empty());
    // The failure is still told, just not in a dialog the user has to close.
    ASSERT_TRUE(vm.toastMessage().has_value());
    EXPECT_TRUE(vm.toastIsError());
}

TEST_F(PermissionAlertTest, ResetReadsThePermissionAgainAndSaysThereIsNothingToReset) {
    testsupport::ScopedEnvironment x11({{"XDG_SESSION_TYPE", "x11"}, {"WAYLAND_DISPLAY", nullptr}, {"DISPLAY", ":99"}});
    auto& vm = studio();
    // Starts from the wrong answer; otherwise a reset that did nothing would pass as well.
    vm.setHasScreenRecordingPermission(false);
    vm.setLanguage(VeskLanguage::tr);
    vm.resetScreenCapturePermissionAndOpenSettings();
    EXPECT_TRUE(vm.hasScreenRecordingPermission()) << "the reset re-reads the session instead of clearing the flag";
    ASSERT_TRUE(vm.actionBanner().has_value());
    const ActionFeedbackBanner& banner = *vm.actionBanner();
    EXPECT_EQ(banner.actionKey(), "tcc-reset");
    EXPECT_FALSE(banner.isRunning());
    EXPECT_TRUE(banner.isSuccess());
    EXPECT_EQ(banner.headline(), "Linux izin kaydı tutmaz; sıfırlanacak bir şey yok");
    EXPECT_FALSE(banner.detail().has_value());
    // Despite the method's name, no settings page is opened, as there is nothing to change in one.
    EXPECT_TRUE(ui.desktop.opened.empty());
}

} // namespace
