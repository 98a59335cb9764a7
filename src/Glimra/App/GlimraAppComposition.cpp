#include "Glimra/App/GlimraAppComposition.hpp"

#include <csignal>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QSessionManager>
#include <QWidget>

#include "Glimra/App/GlimraMainMenu.hpp"
#include "Glimra/App/GlimraStatusItem.hpp"
#include "Glimra/App/StudioWindow.hpp"
#include "GlimraViewModel/Video/MediaVideoPlayer.hpp"
#include "Platform/Async/DetachedTask.hpp"
#include "Platform/Desktop.hpp"
#include "VeskKitUI/App/VeskAppKitLauncher.hpp"
#include "VeskKitUI/Feedback/VeskUnopenedLinkNotice.hpp"
#include "VeskKitUI/Menus/VeskAppMenuController.hpp"

namespace {

constexpr const char* kLogCategory = "lifecycle";

// A quit the session manager asked for, and its outcome once it is known.
struct SessionQuit {
    std::optional<QuitCoordinator::Outcome> outcome;
    QPointer<QEventLoop> waiting;
};

QCoro::Task<> runQuit(QuitCoordinator& quit, bool userPresent, std::shared_ptr<SessionQuit> session) {
    const QuitCoordinator::Outcome result = co_await quit.requestQuit(userPresent);
    if (!session) co_return;
    session->outcome = result;
    if (session->waiting) session->waiting->quit();
}

} // namespace

GlimraAppComposition::GlimraAppComposition(GlimraAppDelegate::LaunchOrigin origin)
    : windowSystem_(platform::makeWindowSystem()), applicationWindows_(windowSystem_.get()),
      services_(GlimraServices::defaults()), tracker_(*windowSystem_, ::getpid()),
      captureBar_(
          *windowSystem_, [this] { return services_.captureService.listShareableTargets().displays; },
          [this](std::uint32_t id) { return services_.captureService.captureDisplay(id, false, true); }, ::getpid()),
      regionSelector_(
          *windowSystem_, [this] { return services_.captureService.captureDisplays(false, true); }, ::getpid()),
      countdown_(*windowSystem_, scheduler_, platform::HotKeyBackend::forSession()),
      desktop_(
          services_.pasteboard, [this] { return viewModel_ ? viewModel_->language() : VeskLanguage::current(); },
          [this]() -> QWidget* {
              return delegate_ && delegate_->studioWindow() ? delegate_->studioWindow()->centralWidget() : nullptr;
          }),
      quickHUD_(*windowSystem_, scheduler_, desktop_, services_.pasteboard), recordingPill_(*windowSystem_),
      scrollingPill_(*windowSystem_), pinnedManager_(*windowSystem_), pins_(pinnedManager_),
      alerts_(QMessageBox::Information), quitAlerts_(QMessageBox::Warning),
      notifier_([this]() -> QWidget* { return delegate_ ? delegate_->studioWindow() : nullptr; },
                [this] { return delegate_ && delegate_->statusItem() && delegate_->statusItem()->isShownInTray(); },
                platform::makeSessionDesktopNotifications("Glimra", "glimra")) {
    GlimraUIPorts ports{captureBar_,    regionSelector_,
                        countdown_,     quickHUD_,
                        recordingPill_, scrollingPill_,
                        pins_,          alerts_,
                        fileChooser_,   desktop_,
                        notifier_,      sound_,
                        tracker_,       platform::Clock::system(),
                        scheduler_,     MediaVideoPlayer::factory()};
    viewModel_ = std::make_unique<GlimraStudioViewModel>(services_, ports);
    // Every link, folder or file the desktop does not open is told, with
    // what to copy, in the studio's language.
    vesk::installUnopenedNotice([this] { return viewModel_ ? viewModel_->language() : VeskLanguage::current(); });
    // A capture, an edit, a still of the video studio and a play run pass
    // through screen-sized buffers and decoders; once things are quiet the
    // memory they freed goes back to the system.
    for (const auto changed :
         {&GlimraStudioViewModel::sourceImageChanged, &GlimraStudioViewModel::renderedPreviewImageChanged,
          &GlimraStudioViewModel::historyEntriesChanged, &GlimraStudioViewModel::videoPreviewImageChanged,
          &GlimraStudioViewModel::isPlayingVideoChanged})
        connect(viewModel_.get(), changed, this, [this] { memoryTrim_.activity(); });

    GlimraAppDelegate::Environment environment{
        scheduler_,
        [this] { return captureBar_.canvas() != nullptr; },
        [] {
            VeskAppMenuController* controller = VeskAppKitLauncher::menuController();
            return controller ? controller->mainMenu() : nullptr;
        },
        [this](QWidget& window) { applicationWindows_.makeKeyAndOrderFront(VeskQtApplicationWindows::idOf(window)); },
        [this] { requestQuit(true); },
    };
    delegate_ = std::make_shared<GlimraAppDelegate>(*viewModel_, std::move(environment), origin);
    if (origin == GlimraAppDelegate::LaunchOrigin::login)
        services_.appLogger.info("Started at login; waiting in the tray", kLogCategory);

    quitTarget_ = std::make_unique<AppQuitTarget>(
        *viewModel_, [this] { cleanUp(); }, [this] { terminate(); });
    quit_ = std::make_unique<QuitCoordinator>(*quitTarget_, quitAlerts_);
    signals_ = std::make_unique<UnixSignalNotifier>(std::initializer_list<int>{SIGTERM, SIGINT});
    signals_->onSignal = [this](int) { requestQuit(false); };

    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        application->installEventFilter(this);
        connect(application, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
            const bool userPresent = manager.allowsInteraction();
            auto session = std::make_shared<SessionQuit>();
            platform::startDetached(runQuit(*quit_, userPresent, session), "session quit");
            // The session is told the data is safe once a recording being
            // stopped is stored: it may end right after the answer.
            if (!session->outcome) {
                QEventLoop waiting;
                session->waiting = &waiting;
                waiting.exec();
            }
            // A cancel goes back with the end of the interaction; releasing it
            // first would tell the session to go on and ask again for the cancel.
            if (session->outcome == QuitCoordinator::Outcome::cancelled)
                manager.cancel();
            else if (userPresent)
                manager.release();
        });
    }
}

GlimraAppComposition::~GlimraAppComposition() {
    platform::Desktop::shared().setUnopenedHandler({});
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    signals_.reset();
    delegate_.reset();
    viewModel_.reset();
}

VeskMainMenuConfiguration GlimraAppComposition::mainMenu() {
    return glimra::mainMenuConfiguration(*viewModel_, [this] {
        if (delegate_) delegate_->showStudioWindow();
    });
}

void GlimraAppComposition::requestQuit(bool userPresent) {
    platform::startDetached(runQuit(*quit_, userPresent, nullptr), "quit");
}

bool GlimraAppComposition::eventFilter(QObject* watched, QEvent* event) {
    // The menu's Quit (Ctrl+Q) and the desktop's own quit requests arrive as
    // a Quit event; they take the same path as the tray's Quit.
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance() && !terminating_) {
        requestQuit(true);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void GlimraAppComposition::cleanUp() {
    services_.hotkeyManager.unregisterAll();
    captureBar_.finish();
    pinnedManager_.closeAll();
    quickHUD_.hide();
    recordingPill_.hide();
    scrollingPill_.hide();
    services_.bookmarkStore.stopAccessingAll();
}

void GlimraAppComposition::terminate() {
    terminating_ = true;
    services_.appLogger.info("Quitting", kLogCategory);
    keepClipboard();
    QCoreApplication::exit(0);
}

void GlimraAppComposition::keepClipboard() {
    // X keeps no clipboard of its own: what we copied last goes with us unless
    // the keeper takes it over.
    try {
        services_.pasteboard.keepAfterExit();
    } catch (const std::exception& error) {
        services_.appLogger.warn(std::string("The clipboard could not be kept after quitting: ") + error.what(),
                                 kLogCategory);
    }
}
