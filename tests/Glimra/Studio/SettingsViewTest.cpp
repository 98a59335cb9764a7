// The settings page over a real view model and a temporary preferences file.

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>

#include "Glimra/Studio/SettingsView.hpp"
#include "GlimraViewModel/StudioFixture.hpp"
#include "VeskKit/Permissions/VeskLaunchAtLogin.hpp"
#include "VeskKitUI/Controls/VeskToggle.hpp"
#include "VeskKitUI/Glass/VeskGlassButtons.hpp"

namespace {

// Runs the settings page against a real view model and the fixture's preferences store, looking at
// three places that must agree: the control on the page, the view model's value and what the store
// loads from disk. Changes enter either by clicking a child found by object name or through a view
// model setter. Each test shows the page itself when it needs that, because saving and refreshing
// depend on whether the page is visible.
class SettingsViewTest : public testsupport::StudioFixture {
protected:
    void SetUp() override {
        makeViewModel();
        viewModel->setLanguage(VeskLanguage::en);
        settings = std::make_unique<SettingsView>(*viewModel);
        settings->resize(1100, 900);
    }

    // Both the object name and the type T must match, since findChild returns null otherwise.
    // Renaming a control in the page means renaming it here too.
    template <typename T> T* child(const char* name) { return settings->findChild<T*>(QString::fromLatin1(name)); }

    std::unique_ptr<SettingsView> settings;
};

TEST_F(SettingsViewTest, FlippingShutterSoundSavesItAlone) {
    settings->show();
    QApplication::processEvents();
    // Loaded after the page has opened, so anything written while it opens is already part of the
    // baseline.
    const GlimraPreferences before = engines.preferencesStore.load();
    child<VeskToggle>("playCaptureSound")->click();
    GlimraPreferences expected = before;
    // The whole struct is compared below, so a click that also changed another field would fail
    // the test.
    expected.playCaptureSound = !before.playCaptureSound;
    EXPECT_EQ(engines.preferencesStore.load(), expected);
    EXPECT_EQ(viewModel->preferences(), expected);
}

TEST_F(SettingsViewTest, ChangesMadeWhileAnotherPageShowsAreNotSavedHere) {
    settings->show();
    QApplication::processEvents();
    settings->hide();
    GlimraPreferences changed = viewModel->preferences();
    changed.includeCursorInScreenshots = !changed.includeCursorInScreenshots;
    viewModel->setPreferences(changed);
    // The flag was inverted in the view model only. A store that still differs from it shows that
    // the hidden page wrote nothing.
    EXPECT_NE(engines.preferencesStore.load().includeCursorInScreenshots, changed.includeCursorInScreenshots);
    // ...and the page shows the new value when it comes back.
    settings->show();
    QApplication::processEvents();
    EXPECT_EQ(child<VeskToggle>("includeCursorInScreenshots")->isChecked(), changed.includeCursorInScreenshots);
}

TEST_F(SettingsViewTest, AutoDismissValueFollowsThePreferences) {
    settings->show();
    GlimraPreferences changed = viewModel->preferences();
    // Fractions are cut, so 29.9 gives 29; less than a second counts as no auto-dismiss; and huge
    // values stop at 1000000, because converting a double that does not fit into an integer is
    // undefined in C++.
    for (const auto& [seconds, shown] :
         {std::pair{29.9, "29s"}, std::pair{0.5, "Stay Open"}, std::pair{1e300, "1000000s"}}) {
        changed.quickOverlayAutoDismissSeconds = seconds;
        viewModel->setPreferences(changed);
        // No events are processed after the setter, so the label has to be updated by the change
        // signal itself.
        EXPECT_EQ(child<QLabel>("autoDismissValue")->text(), QString::fromUtf8(shown)) << seconds;
    }
}

TEST_F(SettingsViewTest, ALoginItemThatCannotBeWrittenLeavesTheToggleOnTheRealState) {
    // Both hooks are replaced before the page is shown: the write reports failure and the read
    // reports that the entry is off.
    settings->setLaunchAtLogin = [](bool) { return false; };
    settings->isLaunchAtLoginEnabled = [] { return false; };
    settings->show();
    auto* toggle = child<VeskToggle>("launchAtLogin");
    // The click turns the toggle on by itself, so the page has to set it back once the write has
    // failed.
    toggle->click();
    EXPECT_FALSE(viewModel->launchAtLoginEnabled());
    EXPECT_FALSE(toggle->isChecked());
}

TEST_F(SettingsViewTest, LaunchAtLoginWithAReadOnlyAutostartFolder) {
    const auto autostart = VeskLaunchAtLogin::entryPath().parent_path();
    std::filesystem::create_directories(autostart);
    // Read and execute without write: the folder can be listed and entered, but no entry can be
    // created in it.
    std::filesystem::permissions(autostart, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    settings->show();
    child<VeskToggle>("launchAtLogin")->click();
    // Restored before the first check or skip, so no outcome leaves a locked folder behind.
    std::filesystem::permissions(autostart, std::filesystem::perms::owner_all);
    // A superuser is not held back by the permission bits. If the entry exists, the failure could
    // not be provoked and there is nothing to check.
    if (std::filesystem::exists(VeskLaunchAtLogin::entryPath()))
        GTEST_SKIP() << "running with rights over every folder";
    EXPECT_FALSE(viewModel->launchAtLoginEnabled());
    EXPECT_FALSE(child<VeskToggle>("launchAtLogin")->isChecked());
}

TEST_F(SettingsViewTest, RecheckPostsTheBannerOfTheScreenRecordingPermission) {
    settings->show();
    child<VeskGlassButton>("recheck")->click();
    ASSERT_TRUE(viewModel->actionBanner());
    EXPECT_EQ(viewModel->actionBanner()->actionKey(), "perm-check");
    // Compared with the view model's own permission state, so the test holds whichever state the
    // fixture reports.
    EXPECT_EQ(viewModel->actionBanner()->isSuccess(), viewModel->hasScreenRecordingPermission());
}

TEST_F(SettingsViewTest, ATurkishSwitchRendersTheSignatureLineInTurkish) {
    // The status is set while the page is in English, so the Turkish line has to be rebuilt from
    // the stored status when the language changes.
    viewModel->setCodeSignatureStatus(VeskCodeSignatureStatus::unsignedCode());
    viewModel->setLanguage(VeskLanguage::tr);
    QApplication::processEvents();
    EXPECT_EQ(child<QLabel>("signature")->text(), QStringLiteral("Kod imzası yok — Linux izinleri imzaya bağlamaz."));
}

TEST_F(SettingsViewTest, PermissionRowsShowTheirStateAndOfferNoAction) {
    struct Case {
        bool granted;
        const char* en;
        const char* tr;
    };
    for (const Case c : {Case{true, "Granted", "Verildi"}, Case{false, "Not Granted", "Verilmedi"}}) {
        // The previous case ended in Turkish. Going back to English lets each case set its
        // permissions there and reach Turkish through a switch.
        viewModel->setLanguage(VeskLanguage::en);
        viewModel->setHasScreenRecordingPermission(c.granted);
        viewModel->setHasCameraPermission(c.granted);
        viewModel->setHasAccessibilityPermission(c.granted);
        for (const VeskLanguage language : {VeskLanguage::en, VeskLanguage::tr}) {
            viewModel->setLanguage(language);
            QApplication::processEvents();
            const auto rows =
                settings->findChildren<VeskGlassButton*>(QRegularExpression(QStringLiteral("^permission-")));
            // Stops here on a wrong count, since an empty list would let the loop below pass
            // without checking a row.
            ASSERT_EQ(rows.size(), 3);
            for (const VeskGlassButton* row : rows) {
                EXPECT_EQ(row->text(), QString::fromUtf8(language == VeskLanguage::tr ? c.tr : c.en));
                EXPECT_FALSE(row->isEnabled()) << row->text().toStdString();
            }
        }
    }
}

} // namespace
