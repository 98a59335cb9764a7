#pragma once
// The studio's settings page: four glass cards in two rows (clipboard and
// workflow, the shortcut reference, permissions and signature, system and
// about) over the view model. While the page is on screen every change of
// the preferences, whoever made it, is saved at once. GUI thread only.

#include <functional>
#include <optional>
#include <vector>

#include <QWidget>

#include "GlimraCore/Model/GlimraPreferences.hpp"

class GlimraStudioViewModel;
class QScrollArea;
class QVBoxLayout;

class SettingsView : public QWidget {
    Q_OBJECT

public:
    explicit SettingsView(GlimraStudioViewModel& viewModel, QWidget* parent = nullptr);

    // Back to the top, as a fresh page would show (the studio keeps the page
    // between visits).
    void scrollToTop();

    // Switches the login item; by default the desktop's autostart entry.
    std::function<bool(bool)> setLaunchAtLogin;
    std::function<bool()> isLaunchAtLoginEnabled;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();
    QWidget* clipboardAndWorkflowCard();
    QWidget* hotkeysReferenceCard();
    QWidget* permissionsAndSignatureCard();
    QWidget* systemAndAboutCard();
    void recheckPermissions();
    void changeLaunchAtLogin(bool enabled);
    void preferencesDidChange();

    GlimraStudioViewModel& viewModel_;
    QScrollArea* scroll_ = nullptr;
    QWidget* page_ = nullptr;
    QVBoxLayout* pageLayout_ = nullptr;
    // Put the shown values back in place after a change of the view model.
    std::vector<std::function<void()>> refreshers_;
    // The last value the observer saw; set only while the page is shown.
    std::optional<GlimraPreferences> observed_;
};
