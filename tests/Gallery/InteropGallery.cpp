// The suite's status widgets in the gallery: the offload progress banner while
// a run lasts (full and compact, under memory pressure) and once it is done,
// the virtual-memory header pill and gauge card, the quick-actions strip and
// a board of live activity tiles.

#include "GalleryRegistry.hpp"
#include "VeskKitUI/Glass/VeskFlowLayout.hpp"
#include "VeskKitUI/Interop/VeskLiveActivityTileView.hpp"
#include "VeskKitUI/Interop/VeskOffloadProgressBanner.hpp"
#include "VeskKitUI/Interop/VeskSuiteQuickActionsStrip.hpp"
#include "VeskKitUI/Interop/VeskVirtualMemoryGaugeCard.hpp"
#include "VeskKitUI/Interop/VeskVirtualMemoryHeaderPill.hpp"

namespace {

using gallery::Scene;

// Fixes the texts, the total of 4 steps, the byte figures and the app names, so the banner scenes
// differ only in run state, step, fraction and pressure.
UmbervaleOffloadLiveProgress run(bool running, bool done, int step, double fraction, const char* pressure) {
    return UmbervaleOffloadLiveProgress::make(0, running, done, step, 4, fraction, "Freezing idle apps",
                                              "Pasif uygulamalar donduruluyor", "Editor, Mail and 3 more paused",
                                              "Editor, Mail ve 3 uygulama duraklatıldı", 1288490188, 4294967296,
                                              {"Editor", "Mail"}, pressure);
}

Scene banner(VeskLanguage language, UmbervaleOffloadLiveProgress progress, bool compact) {
    // Read before progress is moved into the widget; the expected texts depend on it afterwards.
    const bool running = progress.isRunning;
    auto widget = std::make_unique<VeskOffloadProgressBanner>(
        std::move(progress), language, compact, [] {}, [] {});
    QStringList expected;
    // A finished run is not checked for a Cancel button.
    if (running) expected << gallery::text(language, "Cancel", "İptal");
    // The zero height leaves the height to GalleryFrame, which asks the layout for it at the given
    // width. With the margins taken off, 380 leaves 340 for the compact banner and 620 leaves 580.
    return Scene{std::move(widget), expected, QSize(compact ? 380 : 620, 0)};
}

// The fractions include the extremes: 0.004 is a bar that has barely started, and 1.0 comes with
// step 4 of 4 in the finished run, which keeps a warning pressure.
const gallery::Registration offloadBanner(
    "VeskOffloadProgressBanner",
    {
        {"running", [](VeskLanguage l) { return banner(l, run(true, false, 2, 0.42, ""), false); }},
        {"warning-compact", [](VeskLanguage l) { return banner(l, run(true, false, 3, 0.004, "warning"), true); }},
        {"critical", [](VeskLanguage l) { return banner(l, run(true, false, 1, 0.1, "critical"), false); }},
        {"done", [](VeskLanguage l) { return banner(l, run(false, true, 4, 1.0, "warning"), false); }},
    });

// Makes a pill from a summary that always has swap space. The expanded form adds one disk pool and
// uses 500000000 of 2000000000 swap bytes, a quarter.
Scene pill(VeskLanguage language, bool expanded, const char* pressure) {
    VeskVirtualMemorySummary summary;
    summary.pressureLevel = pressure;
    summary.swapTotalBytes = 2000000000;
    if (expanded) {
        summary.activeDiskPoolCount = 1;
        summary.diskPoolVirtualBytes = 8000000000;
        summary.swapUsedBytes = 500000000;
    }
    auto widget = std::make_unique<VeskVirtualMemoryHeaderPill>(summary, language, [] {});
    // No texts are expected, so only the layout checks judge this scene. The default QSize is -1
    // by -1, which the frame treats as no request.
    return Scene{std::move(widget), {}, {}};
}

const gallery::Registration headerPill("VeskVirtualMemoryHeaderPill",
                                       {
                                           {"swap-only", [](VeskLanguage l) { return pill(l, false, "normal"); }},
                                           {"pool", [](VeskLanguage l) { return pill(l, true, "normal"); }},
                                           {"critical", [](VeskLanguage l) { return pill(l, true, "critical"); }},
                                       });

// Shows the card with a resting or a busy summary. The width is that of the window, margins
// included.
Scene gaugeCard(VeskLanguage language, bool expanded, int width = 720) {
    VeskVirtualMemorySummary s;
    // 16 GiB of memory with 11 GiB in use, in both forms.
    s.physicalTotalBytes = 17179869184;
    s.physicalUsedBytes = 11811160064;
    s.swapTotalBytes = 2147483648;
    // Swap is untouched at rest. Expanded, it holds 768 of 2048 MiB, or 37.5 percent.
    s.swapUsedBytes = expanded ? 805306368 : 0;
    s.pressureLevel = "normal";
    // The resting form leaves these fields at their defaults. The pool is 8 GiB in size but takes
    // 2 GiB on disk, so the two figures can be told apart in the picture.
    if (expanded) {
        s.isUmbervaleRunning = true;
        s.swapFileCount = 2;
        s.swapEncrypted = true;
        s.activeDiskPoolCount = 1;
        s.diskPoolVirtualBytes = 8589934592;
        s.diskPoolActualDiskBytes = 2147483648;
        s.diskPoolNames = {"Scratch"};
        s.frozenAppCount = 3;
        s.reclaimedFromFrozenBytes = 1288490188;
    }
    // The callbacks do nothing or return a default result, so the scene itself carries out no
    // suite command.
    auto widget = std::make_unique<VeskVirtualMemoryGaugeCard>(
        s, language, QColor(0x38, 0xE8, 0xFF), VeskSuiteApp::nettlow, [](const std::string&) {},
        [](VeskSuiteCommandKind, VeskSuiteApp) { return VeskSuiteCommandResult{}; },
        VeskVirtualMemoryGaugeCard::Availability{true, true});
    // Below 600 pixels the height is fixed as well: a width of 440 gives a window of 440 by 364
    // and leaves 400 by 324 for the card. At 720 the height follows from the layout.
    return Scene{std::move(widget),
                 {gallery::text(language, "Smart Offload", "Akıllı RAM Aç")},
                 QSize(width, width < 600 ? 364 : 0)};
}

// The narrow state has the same data as the expanded one, so a difference between their pictures
// comes from the width.
const gallery::Registration card("VeskVirtualMemoryGaugeCard",
                                 {
                                     {"standby", [](VeskLanguage l) { return gaugeCard(l, false); }},
                                     {"expanded", [](VeskLanguage l) { return gaugeCard(l, true); }},
                                     {"expanded-narrow", [](VeskLanguage l) { return gaugeCard(l, true, 440); }},
                                 });

// Shows the strip with work waiting in two places, two frozen apps and three problematic items, at
// 1400 pixels or at 820 in its compact form.
Scene strip(VeskLanguage language, bool compact) {
    VeskVirtualMemorySummary frozen;
    frozen.frozenAppCount = 2;
    WrenlockLiveStatus wrenlock;
    wrenlock.problematicCount = 3;
    // Fixed answers, a default result and true for both questions, so the strip does not vary with
    // the apps on the machine that runs the gallery.
    VeskSuiteQuickActionsStrip::Services services{
        [](VeskSuiteCommandKind, VeskSuiteApp, VeskSuiteApp) { return VeskSuiteCommandResult{}; },
        [](VeskSuiteCommandKind, VeskSuiteApp, VeskSuiteApp) { return true; }, [](VeskSuiteApp) { return true; }};
    auto widget = std::make_unique<VeskSuiteQuickActionsStrip>(
        VeskSuiteApp::nettlow, frozen, wrenlock, language, compact, [](const std::string&) {}, services);
    return Scene{std::move(widget), {}, QSize(compact ? 820 : 1400, 0)};
}

const gallery::Registration quickActions("VeskSuiteQuickActionsStrip",
                                         {
                                             {"studio-bar", [](VeskLanguage l) { return strip(l, false); }},
                                             {"compact", [](VeskLanguage l) { return strip(l, true); }},
                                         });

// Wraps make() with the arguments the board does not vary. Titles go in as both languages, while
// the secondary text is already in the scene's language.
VeskLiveActivityTile activity(VeskSuiteApp app, const char* titleEN, const char* titleTR, const char* primary,
                              std::optional<QString> secondary, std::optional<double> progress,
                              std::optional<std::string> symbol, VeskLiveActivityTone tone) {
    // An absent secondary text stays absent rather than turning into an empty string.
    return VeskLiveActivityTile::make(app, 0, 1, titleEN, titleTR, primary,
                                      secondary ? std::optional(secondary->toStdString()) : std::nullopt, progress,
                                      std::move(symbol), tone, 0);
}

// Puts the sample tiles in one flow layout, so that tiles of different content are seen side by
// side and wrap into rows.
Scene tileBoard(VeskLanguage l) {
    using Tone = VeskLiveActivityTone;
    auto board = std::make_unique<QWidget>();
    auto* flow = new VeskFlowLayout(10, 10, board.get());
    flow->setContentsMargins(12, 12, 12, 12);
    // The tiles vary what is optional: some have no progress, and one has no secondary text. The
    // 0.625 matches its "5 / 8". The mixer names a symbol, "no.such.symbol", and the last tile has
    // a progress of 1.7, above a full bar, and a title meant for two lines.
    const VeskLiveActivityTile tiles[] = {
        activity(VeskSuiteApp::morvane, "Focus session", "Odak oturumu", "18:20",
                 gallery::text(l, "Deep work on the report", "Rapor üzerinde derin çalışma"), 0.64, std::nullopt,
                 Tone::active),
        activity(VeskSuiteApp::umbervale, "Memory pressure", "Bellek baskısı", "12.3G",
                 gallery::text(l, "Swap 4.0G in use", "Swap 4.0G kullanımda"), std::nullopt, std::nullopt,
                 Tone::warning),
        activity(VeskSuiteApp::nettlow, "Tasks today", "Bugünkü görevler", "5 / 8",
                 gallery::text(l, "Next: Review pull requests", "Sıradaki: Kod incelemeleri"), 0.625, std::nullopt,
                 Tone::success),
        activity(VeskSuiteApp::wrenlock, "Frozen apps", "Donmuş uygulamalar", "3", std::nullopt, std::nullopt,
                 std::nullopt, Tone::danger),
        activity(VeskSuiteApp::kestrove, "Audio mixer", "Ses mikseri", "2 / 6",
                 gallery::text(l, "Playing now", "Şu an çalıyor"), std::nullopt, std::string("no.such.symbol"),
                 Tone::neutral),
        activity(VeskSuiteApp::lorrimand, "Now playing", "Şimdi çalıyor", "2:41",
                 gallery::text(l, "A rather long track title that needs two lines",
                               "İki satıra sığması gereken oldukça uzun bir parça adı"),
                 1.7, std::nullopt, Tone::active),
    };
    QStringList expected;
    for (const auto& tile : tiles) {
        auto* view = new VeskLiveActivityTileView(tile, l);
        // The title is taken from the view, so the test checks that the text it chose for the
        // language is visible on the board.
        expected << view->titleText();
        flow->addWidget(view);
    }
    // Of the 780 pixels the frame takes 40 and the board's own margins 24, which leaves 716 for a
    // row of tiles.
    return Scene{std::move(board), expected, QSize(780, 0)};
}

// tileBoard already has the signature of a SceneFactory, so it is registered without a lambda.
const gallery::Registration liveTiles("VeskLiveActivityTileView", {{"board", tileBoard}});

} // namespace
