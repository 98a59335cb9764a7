// The feedback and diagnostics views in the gallery: the version and logs
// sheet, the clickable badge, both feedback buttons with the notice they show
// when no browser takes the page, and the composer.

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "GalleryRegistry.hpp"
#include "Platform/Clipboard/MemoryClipboard.hpp"
#include "VeskKit/Feedback/VeskFeedbackService.hpp"
#include "VeskKitUI/Feedback/VeskFeedbackButton.hpp"
#include "VeskKitUI/Feedback/VeskFeedbackSheet.hpp"
#include "VeskKitUI/Feedback/VeskUnopenedLinkNotice.hpp"
#include "VeskKitUI/Feedback/VeskVersionAndLogsView.hpp"
#include "VeskKitUI/Feedback/VeskVersionBadgeButton.hpp"
#include "support/EventLoopWait.hpp"

namespace {

using gallery::Scene;
using gallery::text;

// Shared by the logs, badge, button and composer scenes. The newer record in sampleReleases
// carries the same version and build, so the two have to be changed together.
const VeskAppVersion kVersion{"1.2", "45"};

// The folder is created on the first call and removed when the static is destroyed at exit. The
// function only joins paths; it creates nothing under the folder itself.
std::filesystem::path scratch(const std::string& name) {
    static QTemporaryDir dir;
    return std::filesystem::path(dir.path().toStdString()) / name;
}

// A logger per name in a scratch folder, alive for the whole run.
VeskAppLogger& logger(const std::string& name, bool filled) {
    // The map owns the loggers through unique_ptr, so a returned reference stays valid when other
    // names are added later.
    static std::map<std::string, std::unique_ptr<VeskAppLogger>> loggers;
    auto& slot = loggers[name];
    // The filled flag counts only on the first call for a name. A second logger("full", true)
    // returns the same logger without writing the sample entries again.
    if (!slot) {
        slot = std::make_unique<VeskAppLogger>("Glimra", scratch(name));
        if (filled) {
            // Six entries over four levels: three info and one each of debug, warn and error. The
            // single error gives the scene filtered to errors something to keep.
            slot->info("Capture service ready", "capture");
            slot->debug("Display :0 at 1920×1080, scale 1", "display");
            slot->warn("Hot key ⌃⇧4 is taken by another program", "hotkeys");
            slot->info("Saved region capture to ~/Pictures/Glimra", "history");
            slot->error("Could not open the camera: device busy", "recording");
            slot->info("Recording started at 30 fps", "recording");
        }
    }
    return *slot;
}

const platform::Bundle& emptyBundle() {
    // Rooted at a scratch path that nothing here fills, so the logs view gets its releases from
    // the list passed to it.
    static const platform::Bundle bundle(scratch("bundle"));
    return bundle;
}

// Returns the newer record first. The older one leaves bumpKind and both details fields at their
// defaults, so the view is laid out with a full record and a sparse one.
std::vector<VeskReleaseLogRecord> sampleReleases() {
    VeskReleaseLogRecord newer;
    newer.timestamp = "2024-06-12T09:30:00Z";
    newer.app = "Glimra";
    newer.toVersion = "1.2";
    newer.toBuild = 45;
    newer.bumpKind = "minor";
    newer.section = "Added";
    newer.summary = "Scrolling capture and a faster history";
    newer.summaryI18n = {{"tr", "Kaydırmalı yakalama ve daha hızlı geçmiş"}};
    newer.details = {"Stitches long pages while you scroll", "History opens twice as fast"};
    newer.detailsI18n = {{"tr", {"Siz kaydırırken uzun sayfaları birleştirir", "Geçmiş iki kat hızlı açılır"}}};
    VeskReleaseLogRecord older;
    older.timestamp = "2024-05-01T10:00:00Z";
    older.app = "Glimra";
    older.toVersion = "1.1";
    older.toBuild = 40;
    older.section = "Fixed";
    older.summary = "First release";
    older.summaryI18n = {{"tr", "İlk sürüm"}};
    return {newer, older};
}

// Builds the logs view, waits for its entries and lists the texts it must show. Only the full,
// unfiltered scene asks for a height of 1010; the filtered and empty ones ask for 800.
Scene logsScene(VeskLanguage l, bool filled, std::optional<VeskLogLevel> filter) {
    // Two names keep two loggers apart, so the entries written for the full scenes cannot turn up
    // in the empty one, whichever runs first.
    auto& log = logger(filled ? "full" : "empty", filled);
    auto view = std::make_unique<VeskVersionAndLogsView>(
        "Glimra", kVersion, log, VeskProductPalette::deepCrimson, l,
        filled ? sampleReleases() : std::vector<VeskReleaseLogRecord>{}, [] {}, emptyBundle());
    view->show();
    // The level is set before the wait, so the wait below already runs with the filter in place.
    if (filter) view->setMinimumLevel(*filter);
    // Entries arrive while events are processed. Without this wait the scene could be handed over
    // with its list still pending.
    testsupport::processEventsUntil([&] { return !view->entriesPending(); });
    // For Arabic these are the English strings, because text() returns the Turkish one for tr and
    // the English one for any other language.
    QStringList expected = {text(l, "Version & Release Info", "Sürüm Bilgileri"), text(l, "Copy", "Kopyala"),
                            text(l, "Folder", "Klasör"), text(l, "Clear", "Temizle")};
    if (!filled)
        expected << text(l, "No runtime log entries match the filter yet.", "Filtreye uyan çalışma logu henüz yok.");
    // The frame adds 20 pixels around the view; tall enough that nothing scrolls.
    return Scene{std::move(view), expected, QSize(760, filled && !filter ? 1010 : 800)};
}

// Draws a 320 by 200 vertical gradient with a translucent white panel and returns it encoded as
// PNG. Different colours give pictures that can be told apart as attachments.
QByteArray samplePNG(QColor top, QColor bottom) {
    QImage image(320, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, 200);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(QRect(40, 40, 140, 90), QColor(255, 255, 255, 200));
    // Painting has to end before save() reads the image; the painter would otherwise stay active
    // until the function returns.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer is not opened here: Qt's image writer opens a closed device for writing. The
    // encoded bytes go straight into png.
    image.save(&buffer, "PNG");
    return png;
}

// The points of a submission that composerScene can stop at. Each one but empty starts from the
// same filled form.
enum class Composer { empty, filled, sending, receipt };

// Brings the sheet to a phase by calling its state object directly: fields and attachments first,
// then beginSubmission, then finishSubmission with an error or a receipt. Nothing in here sends a
// report.
Scene composerScene(VeskLanguage l, Composer phase) {
    auto sheet = std::make_unique<VeskFeedbackSheet>("Glimra", kVersion, VeskProductPalette::deepCrimson, l,
                                                     std::nullopt, [] {});
    // The state belongs to the sheet. The reference stays good because the sheet lives on the heap
    // and is handed to the Scene only in the last statement.
    VeskFeedbackSheetState& state = sheet->state();
    // Repeats the app, version, language and absent value that the sheet was constructed with, so
    // a submission describes the same form that is shown.
    const VeskFeedbackSheetInputs inputs{"Glimra", kVersion, l, std::nullopt};
    QStringList expected;
    // The receipt scene is the one that does not look for the form's topic heading.
    if (phase != Composer::receipt) expected << text(l, "What is this about?", "Konu türü");
    if (phase != Composer::empty) {
        state.setKind(VeskFeedbackKind::bug);
        state.setEmail("ana@example.org");
        state.setSenderName(text(l, "Ana", "Ayşe").toStdString());
        state.setSubject(text(l, "Capture bar freezes", "Yakalama çubuğu donuyor").toStdString());
        state.setMessage(text(l, "After dragging a region the bar stops answering clicks.",
                              "Bir bölge sürükledikten sonra çubuk tıklamalara yanıt vermiyor.")
                             .toStdString());
        // The pictures come from a clipboard in memory, so the scene neither reads nor changes the
        // desktop's own.
        platform::MemoryClipboard clipboard;
        // Each write is followed by its own paste, so the two differently coloured pictures are
        // added one after the other.
        clipboard.write({{"image/png", samplePNG(QColor(0x4a, 0x1c, 0x40), QColor(0xc0, 0x39, 0x2b))}});
        state.pasteFromClipboard(clipboard, l);
        clipboard.write({{"image/png", samplePNG(QColor(0x1b, 0x4f, 0x72), QColor(0x48, 0xc9, 0xb0))}});
        state.pasteFromClipboard(clipboard, l);
        // Labelled as PNG, but the bytes hold no picture, so the paste path also meets data that
        // cannot be decoded. The filled scene still expects the "Screenshot pasted from
        // clipboard." hint afterwards.
        clipboard.write({{"image/png", QByteArray("not an image")}});
        state.pasteFromClipboard(clipboard, l);
    }
    if (phase == Composer::filled) {
        // The submission is begun before it is finished with an error, which is the order a real
        // rejection arrives in.
        state.beginSubmission(inputs);
        const QString rejection =
            text(l, "Please describe the steps that lead to the freeze.", "Lütfen donmaya yol açan adımları anlatın.");
        // The server's message is passed in the scene's language and expected word for word, since
        // the test compares whole strings.
        state.finishSubmission(VeskFeedbackError::serverRejected(rejection.toStdString()));
        expected << rejection << text(l, "Screenshot pasted from clipboard.", "Panodaki ekran görüntüsü eklendi.");
    }
    // Begins a submission and does not finish it, so the view is rendered while the report is
    // still on its way.
    if (phase == Composer::sending) {
        state.beginSubmission(inputs);
        expected << text(l, "Sending…", "Gönderiliyor…");
    }
    if (phase == Composer::receipt) {
        state.beginSubmission(inputs);
        const QString thanks = text(l, "Thanks! We read every note and reply within two days.",
                                    "Teşekkürler! Her notu okuyor, iki gün içinde yanıtlıyoruz.");
        // The receipt's message is expected as one whole text, beside the labels of the two
        // buttons that follow it.
        state.finishSubmission(VeskFeedbackReceipt{"FB-2024-0042", 3, thanks.toStdString()});
        expected << thanks << text(l, "Send Another Note", "Yeni Bildirim Gönder") << text(l, "Done", "Tamam");
    }
    // The plain send label is looked for only on the untouched form.
    if (phase == Composer::empty) expected << text(l, "Send Feedback", "Geri Bildirimi Gönder");
    // The size is the window's, so the frame's 20-pixel margins come off it: 640 by 980 leaves 600
    // by 940 for the sheet, and the receipt's 640 by 600 leaves 600 by 560.
    return Scene{std::move(sheet), expected, QSize(640, phase == Composer::receipt ? 600 : 980)};
}

// The arabic state ignores the language it is given. The test still runs it once for each of its
// languages, with the same Arabic view both times.
const gallery::Registration
    logs("VeskVersionAndLogsView",
         {
             {"full", [](VeskLanguage l) { return logsScene(l, true, std::nullopt); }},
             {"filteredErrors", [](VeskLanguage l) { return logsScene(l, true, VeskLogLevel::error); }},
             {"empty", [](VeskLanguage l) { return logsScene(l, false, std::nullopt); }},
             {"arabic", [](VeskLanguage) { return logsScene(VeskLanguage::ar, true, std::nullopt); }},
         });

// Both states share the "full" logger with the logs scenes. Whichever scene is made first creates
// and fills it.
const gallery::Registration
    badge("VeskVersionBadgeButton",
          {
              {"withFeedbackIcon",
               [](VeskLanguage l) {
                   // The badge gets a bare pointer, so the logger has to outlive it; logger()
                   // keeps each one until the program ends.
                   return Scene{std::make_unique<VeskVersionBadgeButton>(
                       "Glimra", kVersion, &logger("full", true), VeskProductPalette::deepCrimson, l, true, true)};
               }},
              {"versionOnly",
               [](VeskLanguage l) {
                   return Scene{std::make_unique<VeskVersionBadgeButton>(
                       "Glimra", kVersion, &logger("full", true), VeskProductPalette::deepCrimson, l, false, false)};
               }},
          });

const gallery::Registration
    feedbackButton("VeskFeedbackButton",
                   {
                       {"labeledPill",
                        [](VeskLanguage l) {
                            auto button = std::make_unique<VeskFeedbackButton>(
                                "Glimra", kVersion, VeskFeedbackKind::feature, l, VeskFeedbackButtonStyle::labeledPill);
                            // Read before the button is moved. Inside the braces below, which are
                            // evaluated left to right, the pointer would already be null.
                            const QString label = button->text();
                            return Scene{std::move(button), {label}};
                        }},
                       {"compactIcon",
                        [](VeskLanguage l) {
                            auto button = std::make_unique<VeskFeedbackButton>(
                                "Glimra", kVersion, VeskFeedbackKind::feature, l, VeskFeedbackButtonStyle::compactIcon);
                            // The icon form is looked up by its accessible name, which
                            // visibleTexts collects too. An empty name would fail the test,
                            // because empty strings are dropped there.
                            const QString name = button->accessibleName();
                            return Scene{std::move(button), {name}};
                        }},
                   });

// The notice a feedback entry shows when no browser takes the page.
Scene unopenedLinkScene(VeskLanguage l, bool withLink) {
    // Stays without a value when withLink is false. The notice must then show an explanation where
    // it would otherwise offer the link and its copy button.
    std::optional<std::string> link;
    if (withLink) link = VeskFeedbackService::webFeedbackURL("Glimra", kVersion, VeskFeedbackKind::feature, l);
    QStringList expected{text(l, "Couldn't open the feedback page", "Geri bildirim sayfası açılamadı"),
                         text(l, "Close", "Kapat")};
    if (withLink)
        expected << text(l, "Copy Link", "Bağlantıyı Kopyala")
                 << text(l, "Feedback page link", "Geri bildirim sayfasının bağlantısı");
    else
        expected << text(l, "No link could be made from the feedback address that is set.",
                         "Ayarlanan geri bildirim adresinden bağlantı oluşturulamadı.");
    return Scene{std::make_unique<VeskUnopenedLinkNotice>(link, l), expected};
}

// The notice of a folder the desktop did not show: its path to copy.
Scene unopenedFolderScene(VeskLanguage l) {
    // Sample text with spaces, long enough to strain the layout. The folder is neither created nor
    // opened here.
    const std::string path = "/home/ada/Pictures/Glimra Captures/2026-12/Scrolling Capture 2026-12-15 at 19.42.10";
    QStringList expected{text(l, "Couldn't show the folder", "Klasör gösterilemedi"),
                         text(l,
                              "No file manager opened the folder. Copy its path below and open it in your file "
                              "manager.",
                              "Klasörü hiçbir dosya yöneticisi açmadı. Aşağıdaki yolu kopyalayıp dosya yöneticinizde "
                              "açın."),
                         text(l, "Copy Path", "Yolu Kopyala"), text(l, "Close", "Kapat"),
                         text(l, "Folder path", "Klasörün yolu")};
    // The same notice as for links: Subject::folder makes the first argument a path and changes
    // the wording that is expected.
    return Scene{std::make_unique<VeskUnopenedLinkNotice>(path, l, nullptr, VeskUnopenedLinkNotice::Subject::folder),
                 expected};
}

const gallery::Registration
    unopenedLink("VeskUnopenedLinkNotice",
                 {
                     {"withLink", [](VeskLanguage l) { return unopenedLinkScene(l, true); }},
                     {"withoutLink", [](VeskLanguage l) { return unopenedLinkScene(l, false); }},
                     {"folder", [](VeskLanguage l) { return unopenedFolderScene(l); }},
                 });

// The arabic state reuses the filled phase, so its sample subject, message and rejection are in
// English inside an Arabic form.
const gallery::Registration
    composer("VeskFeedbackSheet",
             {
                 {"empty", [](VeskLanguage l) { return composerScene(l, Composer::empty); }},
                 {"tilesHintAndError", [](VeskLanguage l) { return composerScene(l, Composer::filled); }},
                 {"sending", [](VeskLanguage l) { return composerScene(l, Composer::sending); }},
                 {"receipt", [](VeskLanguage l) { return composerScene(l, Composer::receipt); }},
                 {"arabic", [](VeskLanguage) { return composerScene(VeskLanguage::ar, Composer::filled); }},
             });

} // namespace
