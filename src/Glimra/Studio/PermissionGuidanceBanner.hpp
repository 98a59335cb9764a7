#pragma once
// The warning row at the top of the studio while screen capture can't work
// in this session (a Wayland session or no X11 display): the reason and a
// Recheck button. Hidden wherever capture works. GUI thread only.

#include <optional>

#include <QString>
#include <QWidget>

#include "Platform/DisplaySession.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class GlimraStudioViewModel;
class QLabel;
class VeskGlassButton;

class PermissionGuidanceBanner : public QWidget {
    Q_OBJECT

public:
    PermissionGuidanceBanner(GlimraStudioViewModel& viewModel,
                             platform::DisplaySession session = platform::DisplaySession::current(),
                             QWidget* parent = nullptr);

    // The reason to show, or nothing when the banner stays hidden.
    static std::optional<QString> message(const platform::DisplaySession& session, bool captureGranted,
                                          VeskLanguage language);

    QLabel* messageLabel() const { return message_; }
    VeskGlassButton* recheckButton() const { return recheck_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void update();

    GlimraStudioViewModel& viewModel_;
    platform::DisplaySession session_;
    QLabel* message_ = nullptr;
    VeskGlassButton* recheck_ = nullptr;
};
