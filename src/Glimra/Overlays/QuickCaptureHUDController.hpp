#pragma once
// The quick-capture HUD: a floating panel in a corner of the screen holding
// the pointer that offers the last captures (up to six, as slides) with
// their actions, and hides itself after a delay unless the pointer rests on
// it, it is locked open or a status runs. Owns the panel, the slides, the
// timer and the state its view draws; tells the view model only through
// the port's callbacks. Showing it never raises another window of ours.
// Only the shown slide's picture is held decoded: each slide is packed
// losslessly on the pool as it arrives, and a slide out of sight keeps only
// its packed bytes until it is shown again. GUI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QUuid>

#include "Glimra/Overlays/FloatingPanelHost.hpp"
#include "Glimra/Overlays/PackedImage.hpp"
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

    void show(QUuid slide, bool stored, QImage image, std::string title, std::string statusText, bool statusIsError,
              std::optional<std::filesystem::path> dragFileURL, std::optional<std::filesystem::path> downloadedFileURL,
              QuickHUDCorner corner, double autoDismissSeconds, VeskLanguage language) override;
    void updatePreview(QImage image, std::string statusText, bool isRunning, bool isError) override;
    void updateStatus(std::string statusText, bool isRunning, bool isError) override;
    void hide() override;
    bool isShown() const override { return visibleSession_; }

    const QuickCaptureHUDState& state() const { return state_; }
    bool isVisibleSession() const { return visibleSession_; }
    bool isDismissPending() const { return dismiss_.isPending(); }
    std::size_t slideCount() const { return slides_.size(); }
    QuickCaptureHUDView* view() const;
    FloatingPanelHost& host() { return host_; }
    // What the slides' pictures take: decoded, and packed.
    std::size_t decodedPictureBytes() const;
    std::size_t packedPictureBytes() const;
    // Slides whose packing has not come back yet.
    int packingCount() const { return packing_; }

private:
    struct Slide {
        std::uint64_t ticket = 0; // names the slide to its packing
        QUuid id;
        bool stored = true;
        // The picture, shown as the thumbnail too without a copy; null while
        // the slide is out of sight and packed.
        QImage image;
        PackedImage packed;
        std::string title;
        std::string statusText;
        bool statusIsError = false;
        std::optional<std::filesystem::path> dragFileURL;
        std::optional<std::filesystem::path> downloadedFileURL;
    };

    void push();
    QCoro::Task<> pack(std::uint64_t ticket, QImage image);
    void releaseUnseenPictures();
    bool isShownSlide(std::size_t index) const;
    void applyActiveSlideToState();
    void stepSlide(int step);
    // Makes the slide at `index` the shown one and tells the view model.
    void selectSlide(int index);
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
    std::uint64_t nextTicket_ = 1;
    int packing_ = 0;
    QObject lifetime_; // packings that come back after this is gone drop their bytes
};
