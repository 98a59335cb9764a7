#pragma once
// The applications of the suite that the kit can address, their identities on
// this desktop (session-bus name, desktop records), and whether they are
// installed or running. Nothing is cached: every answer is computed afresh.
// "Installed" comes from the desktop's own records, never from an executable
// that happens to bear the name: a sibling's command-line tool may.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/EnumTable.hpp"

// X(case, raw value, symbol name)
#define VESK_SUITE_APPS(X)                                                                                             \
    X(wrenlock, "Wrenlock", "xmark.octagon.fill")                                                                      \
    X(umbervale, "Umbervale", "memorychip.fill")                                                                       \
    X(varrindel, "Varrindel", "waveform.path.ecg")                                                                     \
    X(embrivel, "Embrivel", "antenna.radiowaves.left.and.right")                                                       \
    X(thistlemar, "Thistlemar", "sparkles")                                                                            \
    X(orrindal, "Orrindal", "cup.and.saucer.fill")                                                                     \
    X(morvane, "Morvane", "timer")                                                                                     \
    X(nettlow, "Nettlow", "checklist.checked")                                                                         \
    X(kelvindor, "Kelvindor", "paperplane.fill")                                                                       \
    X(dunvarrow, "Dunvarrow", "arrow.left.arrow.right.circle.fill")                                                    \
    X(jandrevel, "Jandrevel", "arrow.down.circle.fill")                                                                \
    X(istolver, "Istolver", "arrow.down.to.line.circle.fill")                                                          \
    X(dorvique, "Dorvique", "camera.aperture")                                                                         \
    X(yestramon, "Yestramon", "bolt.batteryblock.fill")                                                                \
    X(lumbrey, "Lumbrey", "rectangle.topthird.inset.filled")                                                           \
    X(pellarix, "Pellarix", "slider.horizontal.2.square.on.square")                                                    \
    X(mirrowen, "Mirrowen", "waveform.and.mic")                                                                        \
    X(gessamin, "Gessamin", "play.rectangle.on.rectangle.fill")                                                        \
    X(glendrift, "Glendrift", "network.badge.shield.half.filled")                                                      \
    X(lissomar, "Lissomar", "terminal.fill")                                                                           \
    X(hesperan, "Hesperan", "shield.lefthalf.filled")                                                                  \
    X(farrowen, "Farrowen", "lock.shield.fill")                                                                        \
    X(hollivar, "Hollivar", "point.3.connected.trianglepath.dotted")                                                   \
    X(gorstal, "Gorstal", "magnifyingglass.circle.fill")                                                               \
    X(jessamor, "Jessamor", "book.pages.fill")                                                                         \
    X(nostravel, "Nostravel", "waveform.path")                                                                         \
    X(ombrevan, "Ombrevan", "scribble.variable")                                                                       \
    X(perrindal, "Perrindal", "ruler.fill")                                                                            \
    X(lorrimand, "Lorrimand", "music.note.list")                                                                       \
    X(cendrevo, "Cendrevo", "iphone.and.arrow.forward")                                                                \
    X(kestrove, "Kestrove", "slider.horizontal.3")                                                                     \
    X(tresmor, "Tresmor", "brain.head.profile")                                                                        \
    X(ulvarin, "Ulvarin", "envelope.badge.shield.half.filled.fill")                                                    \
    X(marrowick, "Marrowick", "cylinder.split.1x2.fill")                                                               \
    X(nimbrevan, "Nimbrevan", "server.rack")                                                                           \
    X(oskerval, "Oskerval", "key.viewfinder")                                                                          \
    X(pimbrelow, "Pimbrelow", "shippingbox.fill")                                                                      \
    X(rendlewick, "Rendlewick", "arrow.triangle.branch")                                                               \
    X(quarvenel, "Quarvenel", "externaldrive.fill.badge.checkmark")                                                    \
    X(vellicor, "Vellicor", "tablecells.fill")                                                                         \
    X(solvandrel, "Solvandrel", "checkerboard.shield")                                                                 \
    X(tamberlow, "Tamberlow", "desktopcomputer.and.macbook")                                                           \
    X(quessary, "Quessary", "camera.filters")                                                                          \
    X(ulmstrave, "Ulmstrave", "iphone.gen3.radiowaves.left.and.right")                                                 \
    X(vandrevil, "Vandrevil", "externaldrive.badge.timemachine")                                                       \
    X(wimbrelow, "Wimbrelow", "stethoscope")                                                                           \
    X(yorvandel, "Yorvandel", "checkmark.shield.fill")                                                                 \
    X(wystane, "Wystane", "folder.fill.badge.gearshape")                                                               \
    X(zelmorrow, "Zelmorrow", "externaldrive.badge.checkmark")                                                         \
    X(yarrowel, "Yarrowel", "bubble.left.and.bubble.right.fill")

enum class VeskSuiteApp {
#define VESK_SUITE_APP_CASE(name, raw, symbol) name,
    VESK_SUITE_APPS(VESK_SUITE_APP_CASE)
#undef VESK_SUITE_APP_CASE
};

template <> struct platform::RawValueTable<VeskSuiteApp> {
#define VESK_SUITE_APP_ENTRY(name, raw, symbol) std::pair{VeskSuiteApp::name, std::string_view(raw)},
    static constexpr EnumRawValues<VeskSuiteApp, 50> table{{{VESK_SUITE_APPS(VESK_SUITE_APP_ENTRY)}}};
#undef VESK_SUITE_APP_ENTRY
};
PLATFORM_RAW_VALUE_JSON(VeskSuiteApp)

// How the desktop knows an installed sibling.
struct VeskSuiteAppRecord {
    enum class Kind { desktopEntry, busActivation };
    Kind kind = Kind::desktopEntry;
    // "com.tavrel.<stem>.desktop" under applications/, or
    // "com.tavrel.<stem>.service" under dbus-1/services/, of a data folder.
    std::filesystem::path file;
    // What its Exec line starts, resolved to a safe executable, and the
    // arguments after it; no program only for a D-Bus-activatable entry
    // without Exec.
    std::optional<std::filesystem::path> program;
    std::vector<std::string> arguments;
    // Started by the session bus under the sibling's bus name.
    bool busActivatable = false;
};

namespace vesk::suite {

// "umbervale" for umbervale: the stem of every file, notification and bus name.
std::string stem(VeskSuiteApp app);
// "com.tavrel.umbervale": the session-bus name a running copy owns.
std::string bundleIdentifier(VeskSuiteApp app);
std::string_view symbolName(VeskSuiteApp app);

// The files that may record an installed sibling, in the order they count:
// the desktop entries, then the D-Bus activation files, of every data folder.
std::vector<std::filesystem::path> desktopEntryCandidates(VeskSuiteApp app);
std::vector<std::filesystem::path> busServiceCandidates(VeskSuiteApp app);
// The first desktop entry (Type=Application, not Hidden, TryExec and Exec
// found) or else the first activation file naming the bus name with an Exec
// that is found. An entry that is Hidden hides the entries after it.
std::optional<VeskSuiteAppRecord> installedRecord(VeskSuiteApp app);
// The program the record starts; its folder is where the sibling's tools lie.
std::optional<std::filesystem::path> installedPath(VeskSuiteApp app);
inline bool isInstalled(VeskSuiteApp app) { return installedRecord(app).has_value(); }

// Owns its bus name on the session bus, or (without an owner) a process of
// our user whose /proc/<pid>/comm equals the stem in any letter case and that
// runs the installed record's program (as its executable, or as the script
// its interpreter runs). A sibling's tool bearing the name is not running it.
bool isRunning(VeskSuiteApp app);
// The process that owns the bus name or matches by comm; nothing when none.
std::optional<long> runningProcessID(VeskSuiteApp app);

// Asks a running copy to come forward (its `Activate` on the session bus), or
// starts the installed sibling through its record: the session bus starts a
// bus-activatable one by name, otherwise the record's Exec runs detached.
// False when nothing started: not installed, the bus reported the start
// failed, or the program could not be executed.
bool launch(VeskSuiteApp app);

} // namespace vesk::suite
