#pragma once
// The quick-capture HUD: a floating panel in a corner of the screen holding
// the pointer that offers the last captures (up to six, as slides) with
// their actions, and hides itself after a delay unless the pointer rests on
// it, it is locked open or a status runs. Owns the panel, the slides, the
// timer and the state its view draws; tells the view model only through
// the port's callbacks. Showing it never raises another window of ours.
// GUI thread only.

#include <memory>
#include <vector>

#include <QUuid>

#include "Glimra/Overlays/FloatingPanelHost.hpp"
#include "Glimra/Overlays/QuickCaptureHUDState.hpp"
#include "Glimra/Overlays/ShareMenu.hpp"
#include "GlimraViewModel/Ports/DesktopPorts.hpp"
#include "GlimraViewModel/Ports/HUDPorts.hpp"
#include "Platform/Async/Scheduler.hpp"

class QuickCaptureHUDView;

class QuickCaptureHUDController final : public QuickHUDPort {
public:
    static constexpr std::size_t kMaximumSlides = 6;

    QuickCaptureHUDController(platform::WindowSystem& windowSystem, platform::Scheduler& scheduler,
                              DesktopOpenerPort& desktop, platform::Clipboard& clipboard);
    ~QuickCaptureHUDController() override;

    void show(QUuid entryID, QImage image, std::string title, std::string statusText,
              std::optional<std::filesystem::path> dragFileURL, std::optional<std::filesystem::path> downloadedFileURL,
              QuickHUDCorner corner, double autoDismissSeconds, VeskLanguage language) override;
    void updatePreview(QImage image, std::string statusText, bool isRunning, bool isError) override;
    void updateStatus(std::string statusText, bool isRunning, bool isError) override;
    void hide() override;

    const QuickCaptureHUDState& state() const { return state_; }
    bool isVisibleSession() const { return visibleSession_; }
    bool isDismissPending() const { return dismiss_.isPending(); }
    std::size_t slideCount() const { return slides_.size(); }
    QuickCaptureHUDView* view() const;
    FloatingPanelHost& host() { return host_; }

private:
    struct Slide {
        QUuid entryID;
        QImage image; // shown as the thumbnail too, without a copy
        std::string title;
        std::string statusText;
        std::optional<std::filesystem::path> dragFileURL;
        std::optional<std::filesystem::path> downloadedFileURL;
    };

    void push();
    void applyActiveSlideToState();
    void stepSlide(int step);
    void scheduleAutoDismiss();
    void toggleKeepOpen();
    void hoverChanged(bool hovering);
    void saveOrReveal();
    void deleteCurrent();
    void share();
    QuickCaptureHUDView* makeView();

    platform::WindowSystem& windowSystem_;
    platform::Scheduler& scheduler_;
    DesktopOpenerPort& desktop_;
    ShareMenu shareMenu_;
    FloatingPanelHost host_;
    QuickCaptureHUDState state_;
    std::vector<Slide> slides_;
    std::optional<double> dismissDelay_;
    bool visibleSession_ = false;
    platform::TimerHandle dismiss_;
    platform::TimerHandle refront_;
};
