// The banner shows only where screen capture can't work, in the user's language.

#include "Glimra/Studio/PermissionGuidanceBanner.hpp"
#include "GlimraViewModel/StudioFixture.hpp"

namespace {

// Checks when the capture warning appears, first through the function that picks its message and
// then on a live banner. What decides is whether there is an X11 display, not the session's type,
// and a granted permission hides the banner in any case. The helper builds a session from given
// values, so the desktop the tests run on has no influence.
platform::DisplaySession session(const char* type, const char* wayland, const char* display) {
    return platform::DisplaySession(platform::DisplaySession::Environment{type, wayland, display});
}

TEST(PermissionGuidanceBanner, ShownOnlyWhereCaptureIsUnavailable) {
    struct Case {
        platform::DisplaySession session;
        bool granted;
        VeskLanguage language;
        const char* message; // nullptr: hidden
    };
    for (const Case& c : {
             // A Wayland session with display ":0" gets no message, and the same session without a
             // display does. In the fifth case only the granted flag differs from the third, and
             // the message is gone.
             Case{session("x11", "", ":0"), false, VeskLanguage::en, nullptr},
             Case{session("wayland", "wayland-0", ":0"), false, VeskLanguage::en, nullptr}, // XWayland captures
             Case{session("wayland", "wayland-0", ""), false, VeskLanguage::en,
                  "Wayland session: screen capture needs X11 in this version"},
             Case{session("wayland", "wayland-0", ""), false, VeskLanguage::tr,
                  "Wayland oturumu: ekran yakalama bu sürümde X11 gerektirir"},
             Case{session("wayland", "wayland-0", ""), true, VeskLanguage::en, nullptr},
             Case{session("", "", ""), false, VeskLanguage::en, "No X11 display: screen capture is unavailable"},
         }) {
        const auto message = PermissionGuidanceBanner::message(c.session, c.granted, c.language);
        if (!c.message) {
            EXPECT_FALSE(message) << message->toStdString();
        } else {
            // Stops here if there is no message, since the next line reads the optional's value.
            ASSERT_TRUE(message) << c.message;
            EXPECT_EQ(*message, QString::fromUtf8(c.message));
        }
    }
}

class PermissionGuidanceBannerView : public testsupport::StudioFixture {};

TEST_F(PermissionGuidanceBannerView, HidesOnceCaptureIsGranted) {
    makeViewModel();
    viewModel->setLanguage(VeskLanguage::en);
    viewModel->setHasScreenRecordingPermission(false);
    // A session that can't capture, so the permission is the only thing left that can hide the
    // banner.
    PermissionGuidanceBanner banner(*viewModel, session("wayland", "wayland-0", ""));
    banner.show();
    EXPECT_TRUE(banner.isVisible());
    viewModel->setHasScreenRecordingPermission(true);
    // No events are processed in between: the banner hides as soon as the view model changes.
    EXPECT_FALSE(banner.isVisible());
}

} // namespace
