// The suite's status widgets in the gallery: the offload progress banner while
// a run lasts (full and compact, under memory pressure) and once it is done,
// the virtual-memory header pill and gauge card, and the quick-actions strip.

#include "GalleryRegistry.hpp"
#include "VeskKitUI/Interop/VeskOffloadProgressBanner.hpp"
#include "VeskKitUI/Interop/VeskSuiteQuickActionsStrip.hpp"
#include "VeskKitUI/Interop/VeskVirtualMemoryGaugeCard.hpp"
#include "VeskKitUI/Interop/VeskVirtualMemoryHeaderPill.hpp"

namespace {

using gallery::Scene;

UmbervaleOffloadLiveProgress run(bool running, bool done, int step, double fraction, const char* pressure) {
    return UmbervaleOffloadLiveProgress::make(0, running, done, step, 4, fraction, "Freezing idle apps",
                                              "Pasif uygulamalar donduruluyor", "Editor, Mail and 3 more paused",
                                              "Editor, Mail ve 3 uygulama duraklatıldı", 1288490188, 4294967296,
                                              {"Editor", "Mail"}, pressure);
}

Scene banner(VeskLanguage language, UmbervaleOffloadLiveProgress progress, bool compact) {
    const bool running = progress.isRunning;
    auto widget = std::make_unique<VeskOffloadProgressBanner>(
        std::move(progress), language, compact, [] {}, [] {});
    QStringList expected;
    if (running) expected << gallery::text(language, "Cancel", "İptal");
    return Scene{std::move(widget), expected, QSize(compact ? 380 : 620, 0)};
}

const gallery::Registration offloadBanner(
    "VeskOffloadProgressBanner",
    {
        {"running", [](VeskLanguage l) { return banner(l, run(true, false, 2, 0.42, ""), false); }},
        {"warning-compact", [](VeskLanguage l) { return banner(l, run(true, false, 3, 0.004, "warning"), true); }},
        {"critical", [](VeskLanguage l) { return banner(l, run(true, false, 1, 0.1, "critical"), false); }},
        {"done", [](VeskLanguage l) { return banner(l, run(false, true, 4, 1.0, "warning"), false); }},
    });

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
    return Scene{std::move(widget), {}, {}};
}

const gallery::Registration headerPill("VeskVirtualMemoryHeaderPill",
                                       {
                                           {"swap-only", [](VeskLanguage l) { return pill(l, false, "normal"); }},
                                           {"pool", [](VeskLanguage l) { return pill(l, true, "normal"); }},
                                           {"critical", [](VeskLanguage l) { return pill(l, true, "critical"); }},
                                       });

Scene gaugeCard(VeskLanguage language, bool expanded) {
    VeskVirtualMemorySummary s;
    s.physicalTotalBytes = 17179869184;
    s.physicalUsedBytes = 11811160064;
    s.swapTotalBytes = 2147483648;
    s.swapUsedBytes = expanded ? 805306368 : 0;
    s.pressureLevel = "normal";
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
    auto widget = std::make_unique<VeskVirtualMemoryGaugeCard>(
        s, language, QColor(0x38, 0xE8, 0xFF), VeskSuiteApp::nettlow, [](const std::string&) {},
        [](VeskSuiteCommandKind, VeskSuiteApp) { return VeskSuiteCommandResult{}; },
        VeskVirtualMemoryGaugeCard::Availability{true, true});
    return Scene{std::move(widget), {gallery::text(language, "Smart Offload", "Akıllı RAM Aç")}, QSize(720, 0)};
}

const gallery::Registration card("VeskVirtualMemoryGaugeCard",
                                 {
                                     {"standby", [](VeskLanguage l) { return gaugeCard(l, false); }},
                                     {"expanded", [](VeskLanguage l) { return gaugeCard(l, true); }},
                                 });

Scene strip(VeskLanguage language, bool compact) {
    VeskVirtualMemorySummary frozen;
    frozen.frozenAppCount = 2;
    VeskSuiteQuickActionsStrip::Services services{
        [](VeskSuiteCommandKind, VeskSuiteApp, VeskSuiteApp) { return VeskSuiteCommandResult{}; },
        [](VeskSuiteCommandKind, VeskSuiteApp, VeskSuiteApp) { return true; }, [](VeskSuiteApp) { return true; }};
    auto widget = std::make_unique<VeskSuiteQuickActionsStrip>(
        VeskSuiteApp::nettlow, frozen, 3, language, compact, [](const std::string&) {}, services);
    return Scene{std::move(widget), {}, QSize(compact ? 820 : 1400, 0)};
}

const gallery::Registration quickActions("VeskSuiteQuickActionsStrip",
                                         {
                                             {"studio-bar", [](VeskLanguage l) { return strip(l, false); }},
                                             {"compact", [](VeskLanguage l) { return strip(l, true); }},
                                         });

} // namespace
