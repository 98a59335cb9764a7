// The studio's history page and settings page in the gallery, each over a
// view model of its own on fake ports and a temporary history.

#include <fstream>

#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "GalleryRegistry.hpp"
#include "Glimra/Studio/ActionFeedbackStrip.hpp"
#include "Glimra/Studio/HistoryGalleryView.hpp"
#include "Glimra/Studio/MainStudioView.hpp"
#include "Glimra/Studio/ModeSwitcherBar.hpp"
#include "Glimra/Studio/PermissionGuidanceBanner.hpp"
#include "Glimra/Studio/RecordMenuOrStopButton.hpp"
#include "Glimra/Studio/SettingsView.hpp"
#include "Glimra/Studio/UnifiedHeaderBar.hpp"
#include "GlimraCore/History/CaptureThumbnailCache.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "GlimraViewModel/Video/VideoExportPlan.hpp"
#include "Platform/Async/DetachedTask.hpp"
#include "support/EventLoopWait.hpp"
#include "support/ZeroPNG.hpp"
#include "support/fakes/FakeUIPorts.hpp"
#include "support/fakes/TestGlimraServices.hpp"

namespace {

using gallery::Scene;

// Holds the view model and its engines for as long as the page lives.
class StudioPage : public QWidget {
public:
    // The members are built before this body runs, so the engines and the fake ports exist when
    // the view model takes its services from them. The language is set before any page is added,
    // so a page reads the right one as it is built. With no margins, the page fills the whole
    // scene.
    explicit StudioPage(VeskLanguage language) {
        viewModel = std::make_unique<GlimraStudioViewModel>(engines.services(), ui.ports());
        viewModel->setLanguage(language);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // Adding the page to the layout makes it a child of this widget. Callers can therefore pass a
    // bare new and must not delete the page themselves.
    void setPage(QWidget* page) { layout()->addWidget(page); }

    // The view model is built from engines and ui, so it is declared after both: members are
    // destroyed in reverse order, and it goes first. Keep this order when adding members.
    testsupport::TestGlimraServices engines;
    testsupport::FakeUIPorts ui;
    std::unique_ptr<GlimraStudioViewModel> viewModel;
};

QImage sample(int index) {
    QImage image(1600, 1000, QImage::Format_RGBA8888_Premultiplied);
    QPainter p(&image);
    // Steps of 37 degrees keep neighbours apart: index 1 has hue 37 and index 9 has hue 333, so
    // the ten history pictures all differ. The modulo keeps larger indexes within the hue range,
    // for example 370 becomes 10 for index 10.
    const QColor base = QColor::fromHsv((index * 37) % 360, 120, 170);
    QLinearGradient g(QPointF(0, 0), QPointF(1600, 1000));
    g.setColorAt(0, base);
    g.setColorAt(1, base.darker(220));
    p.fillRect(image.rect(), g);
    p.fillRect(QRect(120, 120, 900, 60), QColor(255, 255, 255, 200));
    p.fillRect(QRect(120, 240, 1300, 600), QColor(20, 24, 32, 180));
    p.fillRect(QRect(180, 300, 500, 40), QColor(240, 200, 60));
    return image;
}

// Puts ten pictures and two recordings into the page's own history store, twelve entries in all,
// then hands the view model what the store reads back. The cards therefore show real stored
// entries and not objects made up here.
void fillHistory(StudioPage& page) {
    const char* titles[] = {"Screenshot 09:12", "Area 09:40",      "Window — Notes",   "Screenshot 10:02",
                            "Stitched page",    "Area 11:15",      "Screenshot 11:48", "Window — Terminal",
                            "Area 13:05",       "Screenshot 14:30"};
    // The titles are handed out from the end of the table: sample(0) is saved first as "Screenshot
    // 14:30" and sample(9) last as "Screenshot 09:12". The loop bound and the 9 both depend on the
    // table having ten titles.
    for (int i = 0; i < 10; ++i) page.engines.historyStore.saveImage(sample(i), titles[9 - i]);
    for (int i = 0; i < 2; ++i) {
        // The clip is a few bytes of text under an .mp4 name, since only a file to store is needed
        // here. The inner braces close the stream, so the text is on disk before saveVideo gets
        // the path.
        const auto source = page.engines.folder.path() / ("clip" + std::to_string(i) + ".mp4");
        { std::ofstream(source) << "recording"; }
        // The length is given by hand, as the file holds no video to measure: 12 seconds for the
        // first clip and 75 for the second, one below and one above a minute.
        page.engines.historyStore.saveVideo(source, i == 0 ? "Recording 15:20" : "Recording 16:05", 12.0 + i * 63,
                                            QSizeF(1920, 1080));
    }
    const auto entries = page.engines.historyStore.loadEntries();
    // Warm the cache so the pictures are in the first paint.
    for (const auto& entry : entries) {
        // An entry for which the store gives no file is passed over and stays in the list without
        // a warmed picture.
        if (const auto file = page.engines.historyStore.fileURL(entry)) {
            CaptureThumbnailCache::shared().loadThumbnail(*file, entry.kind(), 440);
        }
    }
    // Set last, after the thumbnails are loaded, so that no card asks for a picture before the
    // cache has been warmed.
    page.viewModel->setHistoryEntries(entries);
}

// Only whether entries is above zero matters: fillHistory saves its fixed twelve whatever the
// number. A null query leaves the search untouched.
Scene historyScene(VeskLanguage language, int entries, const char* query) {
    auto page = std::make_unique<StudioPage>(language);
    if (entries > 0) fillHistory(*page);
    // The history and the query are both in place before the view is made, so it starts out in the
    // state to be pictured and needs no later update.
    if (query) page->viewModel->setHistorySearchQuery(QString::fromUtf8(query));
    page->setPage(new HistoryGalleryView(*page->viewModel));
    QStringList expected{gallery::text(language, "Recent Captures & Recordings", "Son Yakalamalar ve Kayıtlar")};
    // An empty history and a search without a hit are expected to show the same sentence. A query
    // passed to this function must therefore match no title; one that finds a card would need
    // other expected texts.
    if (entries == 0 || query) {
        expected << gallery::text(language, "No captures saved yet", "Henüz kayıtlı yakalama yok");
    } else {
        expected << gallery::text(language, "Edit", "Düzenle") << QStringLiteral("Ctrl+V");
    }
    return Scene{std::move(page), expected, QSize(1100, 940)};
}

// The permission and the signature status are set by hand before the page is made, so the picture
// starts from a granted permission and an unsigned program instead of depending on how the test
// was built.
Scene settingsScene(VeskLanguage language) {
    auto page = std::make_unique<StudioPage>(language);
    page->viewModel->setHasScreenRecordingPermission(true);
    page->viewModel->setCodeSignatureStatus(VeskCodeSignatureStatus::unsignedCode());
    page->setPage(new SettingsView(*page->viewModel));
    return Scene{std::move(page),
                 {gallery::text(language, "Permissions & Identity", "İzinler ve İmza Durumu"),
                  gallery::text(language, "Shutter Sound", "Deklanşör Sesi"),
                  gallery::text(language, "Recheck", "Yenile")},
                 QSize(1200, 980)};
}

// The two flags give three states, and running is looked at first: success counts only once
// running is false. Neither flag set gives the warning strip with a failed step.
Scene stripScene(VeskLanguage language, bool running, bool success) {
    // The banner and the step records are given std::string, while the gallery's text helper
    // returns a QString, hence the conversion here and the one back for the expected text.
    const auto t = [language](const char* en, const char* tr) { return gallery::text(language, en, tr).toStdString(); };
    // The first step has always succeeded in 84 ms or whatever unit the record uses; only the
    // second follows the flags. While it runs it has no duration, as one is known only after a
    // step ends.
    std::vector<ActionStepRecord> steps{
        ActionStepRecord(QUuid::createUuid(), t("Capture", "Yakalama"), ActionStepRecord::Status::success, 84),
        ActionStepRecord(QUuid::createUuid(), t("Render", "İşleme"),
                         running ? ActionStepRecord::Status::running
                                 : (success ? ActionStepRecord::Status::success : ActionStepRecord::Status::failure),
                         running ? std::nullopt : std::optional<std::int64_t>(240)),
    };
    const std::string headline =
        running   ? t("Exporting MP4…", "MP4 dışa aktarılıyor…")
        : success ? t("Copied to clipboard", "Panoya kopyalandı")
                  : t("Screen Recording permission is not granted yet", "Ekran Kaydı izni henüz verilmedi");
    // Progress and detail exclude each other: a running banner carries 0.4 and no detail, a
    // finished one carries the detail and no progress. The warning state therefore has the same
    // detail as the success state.
    const ActionFeedbackBanner banner(
        "gallery", running, success, headline, running ? std::nullopt : std::optional<std::string>("1920×1080 PNG"),
        running ? std::optional<double>(0.4) : std::nullopt, steps, std::chrono::system_clock::now());
    return Scene{
        std::make_unique<ActionFeedbackStrip>(banner, [] {}), {QString::fromStdString(headline)}, QSize(720, 0)};
}

// What the studio says once when the settings file cannot be read.
Scene unreadableSettingsScene(VeskLanguage language) {
    // Turns the gallery's QString into the std::string the banner takes, as in stripScene.
    const auto t = [language](const char* en, const char* tr) { return gallery::text(language, en, tr).toStdString(); };
    const std::string headline = t("Settings could not be read", "Ayarlar okunamadı");
    // The path is plain text put behind the translated sentence. No settings file is read or
    // written for this scene, and the long line shows how the strip copes with a detail of this
    // length.
    const std::string detail = t("Defaults in use, changes not saved; the file is untouched: ",
                                 "Varsayılanlar kullanılıyor, değişiklikler kaydedilmiyor; dosyaya dokunulmadı: ") +
                               "/home/deniz/.config/Glimra/preferences.json";
    // Not running and not successful, so this is the same kind of banner as the warning strip, but
    // with no steps and no progress. Both the headline and the full detail are expected in the
    // picture.
    const ActionFeedbackBanner banner("preferences", false, false, headline, detail, std::nullopt, {},
                                      std::chrono::system_clock::now());
    return Scene{std::make_unique<ActionFeedbackStrip>(banner, [] {}),
                 {QString::fromStdString(headline), QString::fromStdString(detail)},
                 QSize(720, 0)};
}

// Registrations at namespace scope are constructed before main runs, when there is no QApplication
// yet and no widget may be made. Each state is therefore a lambda that builds its page only when
// called, once for the language it is given.
const gallery::Registration
    strip("ActionFeedbackStrip", {
                                     {"running", [](VeskLanguage l) { return stripScene(l, true, false); }},
                                     {"success", [](VeskLanguage l) { return stripScene(l, false, true); }},
                                     {"warning", [](VeskLanguage l) { return stripScene(l, false, false); }},
                                     {"settings-unreadable", [](VeskLanguage l) { return unreadableSettingsScene(l); }},
                                 });

// The search state fills the history first and then looks for "zzz", which none of the twelve
// titles contains, so its empty page comes from the search and not from an empty store.
const gallery::Registration
    historyGallery("HistoryGalleryView",
                   {
                       {"empty", [](VeskLanguage l) { return historyScene(l, 0, nullptr); }},
                       {"twelve-cards", [](VeskLanguage l) { return historyScene(l, 12, nullptr); }},
                       {"no-match", [](VeskLanguage l) { return historyScene(l, 12, "zzz"); }},
                   });

// The mode is set to history, whose label is the text expected in both states. The recording flag
// is set only when asked for, and both come before the bar is built.
Scene modeBarScene(VeskLanguage language, bool recording) {
    auto page = std::make_unique<StudioPage>(language);
    page->viewModel->setMode(StudioMode::history);
    if (recording) page->viewModel->setIsRecording(true);
    page->setPage(new ModeSwitcherBar(*page->viewModel));
    return Scene{std::move(page), {gallery::text(language, "History", "Geçmiş")}, QSize(1100, 0)};
}

const gallery::Registration modeBar("ModeSwitcherBar",
                                    {
                                        {"hint", [](VeskLanguage l) { return modeBarScene(l, false); }},
                                        {"recording", [](VeskLanguage l) { return modeBarScene(l, true); }},
                                    });

// Gives the view model a fixed window list, so the menus don't depend on what is open on the
// machine. In Qt menu text a single & marks a shortcut letter and is not drawn: unescaped, "Q&A"
// would read "QA" in the picture.
void listWindows(GlimraStudioViewModel& viewModel) {
    viewModel.setAvailableWindows({{11, "Release notes — draft", "Text Editor", {}},
                                   {12, "~/src/glimra", "Terminal", {}},
                                   {13, "Q&A board", "Tom & Jerry Browser", {}}});
}

// Both states have a source picture, so the header is shown with something to save. Only the
// recording state adds the elapsed time and the clipboard summary.
Scene headerScene(VeskLanguage language, bool recording) {
    auto page = std::make_unique<StudioPage>(language);
    page->viewModel->setSourceImage(sample(1));
    if (recording) {
        page->viewModel->setIsRecording(true);
        // 3725 seconds are one hour, two minutes and five seconds, which is the "1:02:05" expected
        // below. A time above an hour shows the longest form of the label; change the number and
        // the texts together.
        page->viewModel->setRecordingElapsed(3725);
        page->viewModel->setLastClipboardSummary(QStringLiteral("PNG 1920×1080"));
    }
    page->setPage(new UnifiedHeaderBar(*page->viewModel));
    const auto t = [language](const char* en, const char* tr) { return gallery::text(language, en, tr); };
    return Scene{std::move(page),
                 {t("Area", "Alan"), t("More", "Diğer"), t("Save PNG", "PNG Kaydet"),
                  recording ? t("Stop 1:02:05", "Bitir 1:02:05") : t("Record", "Video Kaydet")},
                 QSize(1120, 0)};
}

const gallery::Registration header("UnifiedHeaderBar",
                                   {
                                       {"idle", [](VeskLanguage l) { return headerScene(l, false); }},
                                       {"recording", [](VeskLanguage l) { return headerScene(l, true); }},
                                   });

// An open menu of the header, as a static list for the picture.
class HeaderMenuScene : public StudioPage {
public:
    // The windows and the delay go into the view model first, then the header is made and asked
    // for its menu, so the menu is built from the finished state. The flag picks the record menu
    // when true and the More menu when false.
    HeaderMenuScene(VeskLanguage language, bool record) : StudioPage(language) {
        listWindows(*viewModel);
        // A copy is changed and handed back whole, so the other preferences keep their values.
        GlimraPreferences preferences = viewModel->preferences();
        preferences.defaultDelaySeconds = 5;
        viewModel->setPreferences(preferences);
        // The header is needed only to build the menu. It is a child of the page but not in its
        // layout, and it is hidden so that it isn't painted over the menu.
        header_ = new UnifiedHeaderBar(*viewModel, this);
        header_->hide();
        QMenu* menu = record ? header_->recordControl()->buildMenu() : header_->buildMoreMenu();
        menu->setParent(this);
        // A QMenu is a popup window of its own by default. As a plain child widget it can sit in
        // the layout and be painted with the page, without being opened and without grabbing the
        // mouse or keyboard.
        menu->setWindowFlags(Qt::Widget);
        setPage(menu);
    }

private:
    // Owned by the page through its Qt parent, so it must not be deleted here.
    UnifiedHeaderBar* header_;
};

const gallery::Registration
    headerMenus("HeaderMenus",
                {
                    // Menu items are actions, not widgets the gallery can find: the unit tests read them.
                    {"more",
                     [](VeskLanguage l) {
                         return Scene{std::make_unique<HeaderMenuScene>(l, false), {}, QSize(420, 0)};
                     }},
                    {"record",
                     [](VeskLanguage l) {
                         return Scene{std::make_unique<HeaderMenuScene>(l, true), {}, QSize(420, 0)};
                     }},
                });

Scene studioScene(VeskLanguage language, bool dropping) {
    // An empty history: the gallery's checks don't see a scroll area's clipping.
    auto page = std::make_unique<StudioPage>(language);
    page->viewModel->setMode(StudioMode::history);
    // Here the view is made first and the state changed afterwards, unlike in most scenes above.
    // The outline, the strip and the toast thus appear only if the view follows the view model's
    // changes.
    auto* studio = new MainStudioView(*page->viewModel);
    page->setPage(studio);
    const auto t = [language](const char* en, const char* tr) { return gallery::text(language, en, tr); };
    if (dropping) {
        // Sets the flag directly, which shows the outline without a real drag over the window.
        page->viewModel->setIsStudioDropTargeted(true);
    } else {
        // A running export and the toast of a finished copy are set together, so one picture shows
        // both and how they share the space.
        page->viewModel->setActionBanner(ActionFeedbackBanner(
            "export", true, false, t("Exporting MP4…", "MP4 dışa aktarılıyor…").toStdString(), std::nullopt, 0.4,
            {ActionStepRecord(QUuid::createUuid(), t("Render", "İşleme").toStdString(),
                              ActionStepRecord::Status::running, std::nullopt)},
            std::chrono::system_clock::now()));
        page->viewModel->setToastMessage(t("Copied to clipboard", "Panoya kopyalandı"));
    }
    return Scene{std::move(page), {t("History", "Geçmiş")}, QSize(1120, 700)};
}

// The video studio after a GIF export the frame cap cut short: the toast
// says what it kept and how long the render took.
Scene cutGIFScene(VeskLanguage language) {
    auto page = std::make_unique<StudioPage>(language);
    page->viewModel->setMode(StudioMode::videoStudio);
    page->setPage(new MainStudioView(*page->viewModel));
    // The toast is made by the program's own function from invented results, and no export runs.
    // The same string is expected afterwards, so this scene checks that the text is shown, not how
    // it is worded.
    const QString said = QString::fromStdString(
        glimra::video::gifDoneText("891.5 KB", 7.7, GIFExportCoverage{260, true, 17.33, 24.8}, language));
    page->viewModel->setToastMessage(said);
    return Scene{std::move(page), {said}, QSize(1280, 1380)};
}

const gallery::Registration studio("MainStudioView",
                                   {
                                       {"strip-and-toast", [](VeskLanguage l) { return studioScene(l, false); }},
                                       {"drop-outline", [](VeskLanguage l) { return studioScene(l, true); }},
                                       {"cut-gif-toast", [](VeskLanguage l) { return cutGIFScene(l); }},
                                   });

// A dropped file that declares more pixels than the studio opens: the empty
// editor stays, and the toast names the file and both sizes.
class RefusedOpenPage : public StudioPage {
public:
    // Goes through the real open call instead of setting a toast by hand, so the picture shows the
    // refusal the studio itself produces. The view is built first and takes up the toast when it
    // comes.
    explicit RefusedOpenPage(VeskLanguage language) : StudioPage(language) {
        viewModel->setMode(StudioMode::screenshotEditor);
        setPage(new MainStudioView(*viewModel));
        const std::filesystem::path file = folder.filePath("Huge.png").toStdString();
        // 16384 × 16384 is 268,435,456 pixels, far above the 40 megapixels named in the expected
        // text. That is 268.4 million, which the text gives rounded up as 269.
        testsupport::writeZeroPNG(file, 16384, 16384, 32 * 1024);
        // The coroutine writes this local through a reference, so it has to stay alive until the
        // open has ended.
        bool finished = false;
        // The lambda captures nothing on purpose: a coroutine's parameters are kept in its own
        // frame, while captures stay in the lambda object. The path is taken by value and so
        // belongs to the coroutine for as long as it runs.
        auto drop = [](GlimraStudioViewModel& vm, std::filesystem::path dropped, bool& ended) -> QCoro::Task<> {
            co_await vm.openDroppedMediaURL(std::move(dropped));
            ended = true;
        };
        platform::startDetached(drop(*viewModel, file, finished), "gallery drop");
        // Runs the event loop until the open has ended, so the toast is there when the scene is
        // handed over. Without the wait the picture could be taken of an editor that has not
        // refused anything yet.
        testsupport::processEventsUntil([&] { return finished; });
    }

private:
    // Removed from disk with its file when the page is destroyed.
    QTemporaryDir folder;
};

const gallery::Registration refusedOpen(
    "MainStudioView-open",
    {{"refused-picture", [](VeskLanguage l) {
          // The expected sentence repeats the file name and the size written by RefusedOpenPage.
          // Change them in both places.
          const auto t = [l](const char* en, const char* tr) { return gallery::text(l, en, tr); };
          return Scene{std::make_unique<RefusedOpenPage>(l),
                       {t("Cannot open Huge.png: The image is too large: 16384×16384 pixels (269 megapixels); at "
                          "most 40 megapixels can be opened.",
                          "Huge.png açılamadı: Görüntü çok büyük: 16384×16384 piksel (269 megapiksel); en fazla 40 "
                          "megapiksel açılabilir.")},
                       QSize(1200, 980)};
      }}});

// Uses the same 3725 seconds as the header scene, so the button alone must show the same
// "1:02:05". Without a recording the button offers to start one.
Scene recordScene(VeskLanguage language, bool recording) {
    auto page = std::make_unique<StudioPage>(language);
    if (recording) {
        page->viewModel->setIsRecording(true);
        page->viewModel->setRecordingElapsed(3725);
    }
    page->setPage(new RecordMenuOrStopButton(*page->viewModel));
    return Scene{std::move(page),
                 {recording ? gallery::text(language, "Stop 1:02:05", "Bitir 1:02:05")
                            : gallery::text(language, "Record", "Video Kaydet")},
                 QSize(260, 0)};
}

const gallery::Registration record("RecordMenuOrStopButton",
                                   {
                                       {"idle", [](VeskLanguage l) { return recordScene(l, false); }},
                                       {"recording", [](VeskLanguage l) { return recordScene(l, true); }},
                                   });

Scene bannerScene(VeskLanguage language) {
    auto page = std::make_unique<StudioPage>(language);
    // The scene's session is Wayland while the test process runs on X11: keep
    // the view model's capture grant as that session would report it.
    GlimraStudioViewModel* viewModel = page->viewModel.get();
    viewModel->setHasScreenRecordingPermission(false);
    // Any later change of the grant is set back to false at once. This relies on the setter
    // staying silent when the value is unchanged: a change to true makes the handler set false,
    // that signals once more, and the second call changes nothing. With the view model as context,
    // the connection ends with it.
    QObject::connect(viewModel, &GlimraStudioViewModel::hasScreenRecordingPermissionChanged, viewModel,
                     [viewModel] { viewModel->setHasScreenRecordingPermission(false); });
    // The session is described by hand and not read from the environment of the process, so the
    // banner gives the Wayland guidance on an X11 test run too.
    page->setPage(new PermissionGuidanceBanner(
        *page->viewModel, platform::DisplaySession(platform::DisplaySession::Environment{"wayland", "wayland-0", ""})));
    // The Turkish label differs from the one on the settings page, where the same English
    // "Recheck" is "Yenile".
    return Scene{std::move(page), {gallery::text(language, "Recheck", "Kontrol Et")}, QSize(900, 0)};
}

const gallery::Registration permissionBanner("PermissionGuidanceBanner",
                                             {
                                                 {"wayland", [](VeskLanguage l) { return bannerScene(l); }},
                                             });

const gallery::Registration settings("SettingsView", {
                                                         {"default", [](VeskLanguage l) { return settingsScene(l); }},
                                                     });

} // namespace
