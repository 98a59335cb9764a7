/*
 * Shows recent captures as a stack of slides in one small floating window and hides it after a
 * delay. show() appends a slide and starts packing its picture in the background; once packed, a
 * slide that is not on display gives up its decoded picture and is unpacked again when selected.
 * state_ describes what the view shows, and push() hands it over after a change. Hover, keep-open
 * and running work hold the automatic hiding back.
 */
#include "Glimra/Overlays/QuickCaptureHUDController.hpp"

#include <algorithm>
#include <set>

#include <QCursor>
#include <QLoggingCategory>
#include <QPushButton>

#include "Glimra/Overlays/OverlayPlacement.hpp"
#include "Glimra/Overlays/QuickCaptureHUDView.hpp"
#include "Platform/Async/DetachedTask.hpp"
#include "Platform/Async/RunOnPool.hpp"
#include "VeskKitUI/Panels/VeskDraggableFloatingPanel.hpp"

namespace {

Q_LOGGING_CATEGORY(lcQuickHUD, "glimra.overlays.quickhud")

constexpr std::chrono::milliseconds kRefrontDelay{80};

// A null picture reads "0×0", so a slide must be unpacked before its size is taken.
std::string dimensions(const QImage& image) {
    return std::to_string(image.width()) + "×" + std::to_string(image.height());
}

} // namespace

QuickCaptureHUDController::QuickCaptureHUDController(platform::WindowSystem& windowSystem,
                                                     platform::Scheduler& scheduler, DesktopOpenerPort& desktop,
                                                     platform::Clipboard& clipboard)
    : windowSystem_(windowSystem), scheduler_(scheduler), desktop_(desktop), shareMenu_(clipboard, desktop),
      host_(windowSystem) {
    host_.onEscapePressed = [this] { hide(); };
}

// Both scheduled callbacks capture this object, so neither may remain pending after it.
QuickCaptureHUDController::~QuickCaptureHUDController() {
    dismiss_.cancel();
    refront_.cancel();
}

// Null while the host has no content of this type; callers must check.
QuickCaptureHUDView* QuickCaptureHUDController::view() const {
    return dynamic_cast<QuickCaptureHUDView*>(host_.content());
}

void QuickCaptureHUDController::push() {
    if (auto* v = view()) v->setState(state_);
}

void QuickCaptureHUDController::show(QUuid slideID, bool stored, QImage image, std::string title,
                                     std::string statusText, bool statusIsError,
                                     std::optional<std::filesystem::path> dragFileURL,
                                     std::optional<std::filesystem::path> downloadedFileURL, QuickHUDCorner corner,
                                     double autoDismissSeconds, VeskLanguage language) {
    dismissDelay_ = glimra::overlays::autoDismissDelay(autoDismissSeconds);
    // Set before releaseUnseenPictures() runs below, since isShownSlide() answers false for every
    // slide while this is off.
    visibleSession_ = true;
    // The ticket differs for each call, so pack() can find its own slide even if two slides carry
    // the same id.
    const std::uint64_t ticket = nextTicket_++;
    if (!image.isNull()) {
        ++packing_;
        // Passes a copy that shares the pixels, because the slide takes the original by move
        // further down.
        platform::startDetached(pack(ticket, image), "packing a quick HUD slide");
    }
    Slide slide;
    slide.ticket = ticket;
    slide.id = slideID;
    slide.stored = stored;
    slide.image = std::move(image);
    slide.title = std::move(title);
    slide.statusText = std::move(statusText);
    slide.statusIsError = statusIsError;
    slide.dragFileURL = std::move(dragFileURL);
    slide.downloadedFileURL = std::move(downloadedFileURL);
    slides_.push_back(std::move(slide));
    // Drops the oldest slides from the front, so the new one at the back stays.
    if (slides_.size() > kMaximumSlides)
        slides_.erase(slides_.begin(), slides_.begin() + std::ptrdiff_t(slides_.size() - kMaximumSlides));
    state_.stackCount = int(slides_.size());
    state_.stackIndex = int(slides_.size()) - 1;
    // The new slide is now the shown one, so the previous one can release its decoded picture if
    // its packed bytes are ready.
    releaseUnseenPictures();
    applyActiveSlideToState();
    // Each new capture starts without hover or keep-open; a keep-open left from the previous one
    // would stop the countdown below.
    state_.isHovering = false;
    state_.keepOpen = false;
    state_.language = language;

    std::optional<std::size_t> primary;
    const auto screens = glimra::overlays::currentScreens(&primary);
    // Stays empty when there is no screen to place the window on, and the host is then shown
    // without a position.
    std::optional<QPoint> origin;
    if (const auto index = glimra::overlays::screenForPointer(screens, primary, QCursor::pos()))
        origin = glimra::overlays::hudOrigin(corner, screens[*index].available, QuickCaptureHUDView::kSize);
    host_.show(makeView(), QuickCaptureHUDView::kSize, origin, platform::WindowLevel::statusBar,
               QuickCaptureHUDView::kCornerRadius);

    refront_.cancel();
    // Shows the panel a second time after 80 ms. The session may have ended by then, so both the
    // flag and the panel are checked.
    refront_ = scheduler_.after(kRefrontDelay, nullptr, [this] {
        if (visibleSession_ && host_.panel()) host_.panel()->showPanel(platform::WindowLevel::statusBar);
    });
    scheduleAutoDismiss();
}

// Takes the picture by value because the coroutine goes on after its caller has returned. When
// packing throws a standard exception, `packed` stays null and the lines after the catch still
// run, so packing_ is counted down in that case too.
QCoro::Task<> QuickCaptureHUDController::pack(std::uint64_t ticket, QImage image) {
    auto work = [image = std::move(image)] { return PackedImage::pack(image); };
    PackedImage packed;
    try {
        packed = co_await platform::runOnPool(&lifetime_, std::move(work));
    } catch (const std::exception& error) {
        // The slide keeps its decoded picture.
        qCWarning(lcQuickHUD) << "a slide could not be packed:" << error.what();
    }
    --packing_;
    // A slide deleted or pushed out meanwhile is not found: its bytes go.
    for (Slide& slide : slides_)
        if (slide.ticket == ticket) slide.packed = std::move(packed);
    releaseUnseenPictures();
}

// The test for a negative index comes before the cast, which would turn -1 into a huge number.
// While the window is hidden no slide counts as shown.
bool QuickCaptureHUDController::isShownSlide(std::size_t index) const {
    return visibleSession_ && state_.stackIndex >= 0 && std::size_t(state_.stackIndex) == index;
}

void QuickCaptureHUDController::releaseUnseenPictures() {
    for (std::size_t i = 0; i < slides_.size(); ++i) {
        Slide& slide = slides_[i];
        // Without packed bytes the decoded picture is the only copy, so it is kept.
        if (isShownSlide(i) || slide.packed.isNull()) continue;
        // The thumbnail shares pixels with its slide and would keep them in memory after the slide
        // lets go. Equal cache keys mean the same picture; one set by updatePreview() has another
        // key and stays.
        if (!visibleSession_ && state_.thumbnail.cacheKey() == slide.image.cacheKey()) state_.thumbnail = QImage();
        slide.image = QImage();
    }
}

std::size_t QuickCaptureHUDController::decodedPictureBytes() const {
    // Copies of one picture share their pixels and count once.
    std::set<qint64> counted;
    std::size_t bytes = 0;
    // With a 32-bit picture of 800 × 600 both in the slide and as thumbnail, this adds 1,920,000
    // bytes once, not twice.
    auto count = [&](const QImage& image) {
        if (!image.isNull() && counted.insert(image.cacheKey()).second) bytes += std::size_t(image.sizeInBytes());
    };
    for (const Slide& slide : slides_) count(slide.image);
    count(state_.thumbnail);
    return bytes;
}

std::size_t QuickCaptureHUDController::packedPictureBytes() const {
    std::size_t bytes = 0;
    for (const Slide& slide : slides_) bytes += slide.packed.byteSize();
    return bytes;
}

// The lambdas test the controller's callbacks at the moment of the click, so one assigned after
// the view was made still takes effect. Edit and pin end the session before they call out.
QuickCaptureHUDView* QuickCaptureHUDController::makeView() {
    auto* v = new QuickCaptureHUDView(state_);
    v->onEdit = [this] {
        hide();
        if (onEditInStudio) onEditInStudio();
    };
    v->onCopyRaw = [this] {
        if (onCopyRaw) onCopyRaw();
    };
    v->onCopyBeautified = [this] {
        if (onCopyBeautified) onCopyBeautified();
    };
    v->onSmartRedact = [this] {
        if (onSmartRedactAndCopy) onSmartRedactAndCopy();
    };
    v->onCopyOCR = [this] {
        if (onCopyOCR) onCopyOCR();
    };
    v->onPin = [this] {
        hide();
        if (onPinToScreen) onPinToScreen();
    };
    v->onSaveOrReveal = [this] { saveOrReveal(); };
    v->onDelete = [this] { deleteCurrent(); };
    v->onShare = [this] { share(); };
    v->onPrevSlide = [this] { stepSlide(-1); };
    v->onNextSlide = [this] { stepSlide(+1); };
    v->onToggleKeepOpen = [this] { toggleKeepOpen(); };
    v->onClose = [this] { hide(); };
    v->onHoverChanged = [this](bool hovering) { hoverChanged(hovering); };
    return v;
}

// Copies the selected slide into the state and leaves hover, keep-open and language alone. The
// slide must hold its decoded picture by now, as both thumbnail and dimensions come from it.
void QuickCaptureHUDController::applyActiveSlideToState() {
    if (state_.stackIndex < 0 || std::size_t(state_.stackIndex) >= slides_.size()) return;
    const Slide& s = slides_[std::size_t(state_.stackIndex)];
    state_.thumbnail = s.image;
    state_.title = s.title;
    state_.dimensionsText = dimensions(s.image);
    state_.statusBadgeText = s.statusText;
    state_.statusIsRunning = false;
    state_.statusIsError = s.statusIsError;
    state_.dragFileURL = s.dragFileURL;
    state_.downloadedFileURL = s.downloadedFileURL;
    state_.isStored = s.stored;
    state_.stackCount = int(slides_.size());
}

// Changes only what is displayed, not the slide: stepping away and back brings the slide's own
// picture and status again.
void QuickCaptureHUDController::updatePreview(QImage image, std::string statusText, bool isRunning, bool isError) {
    // Read before the picture is moved away on the next line.
    state_.dimensionsText = dimensions(image);
    state_.thumbnail = std::move(image);
    state_.statusBadgeText = std::move(statusText);
    state_.statusIsRunning = isRunning;
    state_.statusIsError = isError;
    // The slide's file is not what is shown any more: drag and share offer the picture.
    state_.dragFileURL.reset();
    push();
    if (!state_.isHovering && !state_.keepOpen && !isRunning) scheduleAutoDismiss();
}

void QuickCaptureHUDController::updateStatus(std::string statusText, bool isRunning, bool isError) {
    state_.statusBadgeText = std::move(statusText);
    state_.statusIsRunning = isRunning;
    state_.statusIsError = isError;
    push();
    // While work is running no countdown is started; the later call with isRunning false starts it
    // afresh.
    if (!state_.isHovering && !state_.keepOpen && !isRunning) scheduleAutoDismiss();
}

// Ends the session but keeps the slides, so the next show() adds to the same stack. The flag is
// cleared first so that releaseUnseenPictures() also covers the slide that was on display.
void QuickCaptureHUDController::hide() {
    visibleSession_ = false;
    dismiss_.cancel();
    refront_.cancel();
    host_.hide();
    releaseUnseenPictures();
}

void QuickCaptureHUDController::stepSlide(int step) {
    const int count = int(slides_.size());
    if (count < 2) return;
    // In C++ the remainder keeps the sign, hence the second step. With 3 slides, going back from
    // index 0 gives (-1 + 3) % 3 = 2.
    selectSlide(((state_.stackIndex + step) % count + count) % count);
}

// The index must lie within slides_. It is stored first so that the release below spares the new
// slide, and the picture is unpacked before it is copied into the state.
void QuickCaptureHUDController::selectSlide(int index) {
    state_.stackIndex = index;
    Slide& shown = slides_[std::size_t(state_.stackIndex)];
    if (shown.image.isNull() && !shown.packed.isNull()) {
        shown.image = shown.packed.unpack();
        if (shown.image.isNull()) qCWarning(lcQuickHUD) << "a packed slide did not unpack";
    }
    releaseUnseenPictures();
    applyActiveSlideToState();
    push();
    const Slide& s = slides_[std::size_t(state_.stackIndex)];
    if (onSelectSlide) onSelectSlide(s.id, s.image, s.title, s.downloadedFileURL);
    // Cancelled here as well because a hovered or kept-open window does not reach the scheduling
    // call, and the previous slide's countdown would go on.
    dismiss_.cancel();
    if (!state_.isHovering && !state_.keepOpen) scheduleAutoDismiss();
}

// Cancels before checking, so calling this with keep-open set or no delay configured leaves no
// countdown behind.
void QuickCaptureHUDController::scheduleAutoDismiss() {
    dismiss_.cancel();
    if (!dismissDelay_ || state_.keepOpen) return;
    // Seconds stay a double up to the cast, so a fraction such as the half in 2.5 s reaches the
    // conversion.
    const auto delay =
        std::chrono::duration_cast<platform::Scheduler::Duration>(std::chrono::duration<double>(*dismissDelay_));
    dismiss_ = scheduler_.after(delay, nullptr, [this] {
        // Checked again on firing, because updateStatus() can report running work without
        // cancelling the countdown. It then lapses without hiding anything.
        if (state_.isHovering || state_.keepOpen || state_.statusIsRunning) return;
        hide();
    });
}

// Switching keep-open off under the pointer starts nothing; hoverChanged() does so when the
// pointer leaves.
void QuickCaptureHUDController::toggleKeepOpen() {
    state_.keepOpen = !state_.keepOpen;
    push();
    if (state_.keepOpen)
        dismiss_.cancel();
    else if (!state_.isHovering)
        scheduleAutoDismiss();
}

// Leaving the window grants the full delay again, not what was left of it. Keep-open is checked by
// scheduleAutoDismiss().
void QuickCaptureHUDController::hoverChanged(bool hovering) {
    state_.isHovering = hovering;
    if (hovering)
        dismiss_.cancel();
    else
        scheduleAutoDismiss();
}

// A slide with a downloaded file is revealed in its folder; otherwise the save callback is asked.
void QuickCaptureHUDController::saveOrReveal() {
    if (state_.downloadedFileURL)
        desktop_.showInFolder(*state_.downloadedFileURL);
    else if (onSaveAs)
        onSaveAs();
}

void QuickCaptureHUDController::deleteCurrent() {
    // A capture the history did not store leaves nothing to trash.
    if (state_.stackIndex < 0 || std::size_t(state_.stackIndex) >= slides_.size()) return;
    const Slide& current = slides_[std::size_t(state_.stackIndex)];
    if (!current.stored) return;
    // Copied because the erase below invalidates the reference to the slide.
    const QUuid deleted = current.id;
    slides_.erase(slides_.begin() + state_.stackIndex);
    if (slides_.empty()) {
        hide();
        if (onDeleteCapture) onDeleteCapture(deleted);
        return;
    }
    // Only that slide goes: the next newer one (or the newest) takes its place.
    if (onDeleteCapture) onDeleteCapture(deleted);
    state_.stackCount = int(slides_.size());
    // Of three slides, deleting index 1 leaves the index at 1, where the newer one has moved in.
    // Deleting index 2 gives min(2, 1) = 1, the newest left.
    selectSlide(std::min(state_.stackIndex, int(slides_.size()) - 1));
}

void QuickCaptureHUDController::share() {
    auto* v = view();
    if (!v) return;
    std::optional<std::filesystem::path> file;
    std::error_code error;
    // With the error code passed in, a missing file yields false instead of an exception, and the
    // thumbnail is shared in its place.
    if (state_.dragFileURL && std::filesystem::is_regular_file(*state_.dragFileURL, error)) file = state_.dragFileURL;
    if (!file && state_.thumbnail.isNull()) return;
    // Keeps a pending countdown from hiding the window while the menu is open.
    dismiss_.cancel();
    QPushButton* anchor = v->button("share");
    // Opens at the button's lower left corner, or at the view's top left if there is no such
    // button.
    const QPoint at = anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : v->mapToGlobal(QPoint());
    // Hands over either the file or the picture, not both.
    shareMenu_.popUp(v, at, file, file ? QImage() : state_.thumbnail, state_.language);
}
