/*
 * Keeps a command's enumerator, its text name and its delivery style in step by expanding one list
 * three times: into the enum and the name table here, and into the style array behind
 * executionStyle(). A sender's envelope becomes JSON text through encoded(), and the receiver
 * gives that text to decode(), which returns a full record or nothing. The kind travels as its
 * name and the style does not travel at all, so each side works the style out from the kind. Apart
 * from constant tables, no state is held.
 */
#pragma once
// The vocabulary of commands one application of the suite sends another, the
// way each must be delivered, and the command record that travels in a drop
// file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/EnumTable.hpp"
#include "VeskKit/Interop/VeskSuiteApp.hpp"

// The style belongs to the kind, not to a single command: two envelopes of the same kind share it,
// and neither can override it. The list below abbreviates the three values to H, O and U, and
// those letters get their meaning from local constants inside executionStyle(). A fourth style
// would need a value here, a row in the table that follows, and a new letter there.
enum class VeskSuiteCommandExecutionStyle { headlessFeature, overlayOrMiniUI, openUI };

// Pairs each style with its text, spelled exactly like the enumerator. Unlike the kinds, the
// styles are not generated from a list, so a renamed or added style has to be changed in both
// places by hand.
template <> struct platform::RawValueTable<VeskSuiteCommandExecutionStyle> {
    // The 3 is the number of pairs below and must follow the enum above.
    static constexpr EnumRawValues<VeskSuiteCommandExecutionStyle, 3> table{{{
        std::pair{VeskSuiteCommandExecutionStyle::headlessFeature, std::string_view("headlessFeature")},
        std::pair{VeskSuiteCommandExecutionStyle::overlayOrMiniUI, std::string_view("overlayOrMiniUI")},
        std::pair{VeskSuiteCommandExecutionStyle::openUI, std::string_view("openUI")},
    }}};
};

// X(kind, style): H headless, O overlay or mini UI, U open UI. Declaration
// order is the ordinal order.
#define VESK_SUITE_COMMAND_KINDS(X)                                                                                    \
    X(umbervaleSmartOffload, H)                                                                                        \
    X(umbervaleBalancedOffload, H)                                                                                     \
    X(umbervaleThawAll, H)                                                                                             \
    X(umbervaleFreezePID, H)                                                                                           \
    X(umbervaleOpenDiskLab, U)                                                                                         \
    X(umbervaleOpenAppFreezer, U)                                                                                      \
    X(umbervaleToggleHUD, O)                                                                                           \
    X(wrenlockAllFrozen, H)                                                                                            \
    X(wrenlockOpenCrosshair, O)                                                                                        \
    X(wrenlockToggleQuickHUD, O)                                                                                       \
    X(wrenlockProcessTree, H)                                                                                          \
    X(wrenlockInspectPID, U)                                                                                           \
    X(wrenlockOpenAnalytics24h, U)                                                                                     \
    X(wrenlockOpenStartup, U)                                                                                          \
    X(wrenlockOpenPorts, U)                                                                                            \
    X(varrindelToggleHUD, O)                                                                                           \
    X(varrindelOpenMemoryDisk, U)                                                                                      \
    X(varrindelOpenThermalsPower, U)                                                                                   \
    X(varrindelStartThermalBenchmark, U)                                                                               \
    X(yestramonToggleTopUp, H)                                                                                         \
    X(mirrowenToggleDictation, O)                                                                                      \
    X(hesperanNewIdentity, H)                                                                                          \
    X(hesperanToggleConnection, H)                                                                                     \
    X(glendriftToggleCapture, H)                                                                                       \
    X(lumbreyToggleExpanded, O)                                                                                        \
    X(kelvindorImportRequest, U)                                                                                       \
    X(gessaminOpenMediaURL, U)                                                                                         \
    X(dunvarrowOpenSFTPHost, U)                                                                                        \
    X(farrowenToggleShield, H)                                                                                         \
    X(farrowenSwitchProfile, H)                                                                                        \
    X(hollivarRunWorkflow, H)                                                                                          \
    X(gorstalQuickSearch, H)                                                                                           \
    X(jessamorSaveURL, H)                                                                                              \
    X(nostravelOpenAudioFile, U)                                                                                       \
    X(ombrevanNewBoard, U)                                                                                             \
    X(perrindalToggleRuler, O)                                                                                         \
    X(lorrimandTogglePlayPause, H)                                                                                     \
    X(lorrimandNextTrack, H)                                                                                           \
    X(lorrimandPreviousTrack, H)                                                                                       \
    X(lorrimandSetVolume, H)                                                                                           \
    X(cendrevoConnectDevice, U)                                                                                        \
    X(kestroveToggleAppMute, H)                                                                                        \
    X(kestroveMuteAllActive, H)                                                                                        \
    X(kestroveUnmuteAll, H)                                                                                            \
    X(tresmorAskPrompt, H)                                                                                             \
    X(tresmorIndexFolder, H)                                                                                           \
    X(tresmorToggleQuickBar, O)                                                                                        \
    X(ulvarinCompose, U)                                                                                               \
    X(ulvarinSyncNow, H)                                                                                               \
    X(ulvarinOpenUnread, U)                                                                                            \
    X(marrowickOpenConnection, U)                                                                                      \
    X(marrowickRunQuery, H)                                                                                            \
    X(marrowickOpenSQLiteFile, U)                                                                                      \
    X(nimbrevanStartAll, H)                                                                                            \
    X(nimbrevanStopAll, H)                                                                                             \
    X(nimbrevanOpenSite, U)                                                                                            \
    X(nimbrevanParkFolder, H)                                                                                          \
    X(nimbrevanToggleTLS, H)                                                                                           \
    X(oskervalLockVault, H)                                                                                            \
    X(oskervalUnlockVault, U)                                                                                          \
    X(oskervalQuickSearch, U)                                                                                          \
    X(oskervalCopyTOTP, H)                                                                                             \
    X(oskervalInjectEnv, H)                                                                                            \
    X(pimbrelowRefresh, H)                                                                                             \
    X(pimbrelowStartAll, H)                                                                                            \
    X(pimbrelowStopAll, H)                                                                                             \
    X(pimbrelowOpenLogs, U)                                                                                            \
    X(pimbrelowPruneDangling, H)                                                                                       \
    X(rendlewickOpenRepo, U)                                                                                           \
    X(rendlewickRefresh, H)                                                                                            \
    X(rendlewickOpenWorktrees, U)                                                                                      \
    X(rendlewickGenerateAICommit, H)                                                                                   \
    X(quarvenelRefreshDrives, H)                                                                                       \
    X(quarvenelEjectAllExternal, H)                                                                                    \
    X(quarvenelInspectLocks, U)                                                                                        \
    X(quarvenelOpenFlasher, U)                                                                                         \
    X(quarvenelOpenBenchmark, U)                                                                                       \
    X(vellicorOpenFile, U)                                                                                             \
    X(vellicorRunSQL, H)                                                                                               \
    X(vellicorOpenDemo, U)                                                                                             \
    X(solvandrelToggleLockdown, H)                                                                                     \
    X(solvandrelSetMode, H)                                                                                            \
    X(solvandrelSwitchProfile, H)                                                                                      \
    X(solvandrelBlockProcess, H)                                                                                       \
    X(solvandrelOpenAudit, U)                                                                                          \
    X(solvandrelSimulateAlert, U)                                                                                      \
    X(tamberlowRefresh, H)                                                                                             \
    X(tamberlowStartMachine, H)                                                                                        \
    X(tamberlowStopMachine, H)                                                                                         \
    X(tamberlowCreateSnapshot, H)                                                                                      \
    X(tamberlowLaunchBurner, U)                                                                                        \
    X(quessaryOpenImage, U)                                                                                            \
    X(quessaryQuickUpscale, H)                                                                                         \
    X(quessaryRemoveBackground, H)                                                                                     \
    X(quessaryOpenBatch, U)                                                                                            \
    X(ulmstraveScanDevices, H)                                                                                         \
    X(ulmstraveStartBackup, H)                                                                                         \
    X(ulmstraveExportMessages, H)                                                                                      \
    X(ulmstraveOpenFiles, U)                                                                                           \
    X(vandrevilScanSnapshots, H)                                                                                       \
    X(vandrevilStartCarve, U)                                                                                          \
    X(vandrevilOpenRepair, U)                                                                                          \
    X(vandrevilOpenDiskImage, U)                                                                                       \
    X(yorvandelConnect, H)                                                                                             \
    X(yorvandelDisconnect, H)                                                                                          \
    X(yorvandelToggle, H)                                                                                              \
    X(yorvandelSwitchTopology, H)                                                                                      \
    X(yorvandelNewTorIdentity, H)                                                                                      \
    X(yorvandelToggleKillSwitch, H)                                                                                    \
    X(yorvandelImportURI, H)                                                                                           \
    X(wystaneOpenPath, U)                                                                                              \
    X(wystaneRevealPath, U)                                                                                            \
    X(wystaneOpenDualPane, U)                                                                                          \
    X(wystaneOpenDiff, U)                                                                                              \
    X(wystaneOpenBatchRename, U)                                                                                       \
    X(wystaneToggleShelf, O)                                                                                           \
    X(zelmorrowRunAll, H)                                                                                              \
    X(zelmorrowRunPlan, H)                                                                                             \
    X(zelmorrowOpenTimeTravel, U)                                                                                      \
    X(zelmorrowOpenVerify, U)                                                                                          \
    X(zelmorrowBindVolume, U)                                                                                          \
    X(morvaneStartTaskSession, O)                                                                                      \
    X(morvaneOpenMiniHUD, O)                                                                                           \
    X(morvaneTogglePause, H)                                                                                           \
    X(morvaneStopSession, H)                                                                                           \
    X(morvaneAddFiveMinutes, H)                                                                                        \
    X(morvaneCompleteSession, H)                                                                                       \
    X(morvaneToggleHUD, O)                                                                                             \
    X(morvaneToggleShield, H)                                                                                          \
    X(morvaneToggleAmbient, H)                                                                                         \
    X(morvaneUndockFromNettlow, H)                                                                                     \
    X(morvaneSyncProjectRules, H)                                                                                      \
    X(nettlowOpenQuickCapture, U)                                                                                      \
    X(nettlowOpenMiniCompanion, O)                                                                                     \
    X(nettlowDockMorvaneHUD, O)                                                                                        \
    X(nettlowSelectTask, U)                                                                                            \
    X(nettlowCompleteTask, H)                                                                                          \
    X(nettlowRefreshFromMorvane, H)                                                                                    \
    X(nettlowOpenToday, U)

// The enumerators take their values from their row in the list, starting at 0:
// umbervaleSmartOffload is 0, umbervaleBalancedOffload is 1 and nettlowOpenToday, the last of 139
// rows, is 138. A row inserted in the middle shifts all the later values. That is harmless to the
// generated tables, which shift with it, and to the drop files, which carry names. It does matter
// to code that would store or send the number itself, because two builds with different lists
// would then read it differently.
enum class VeskSuiteCommandKind {
// Keeps the name and drops the style, so the letters H, O and U need not exist as identifiers at
// this point. The helper supplies the comma itself because the rows in the list have no
// separators. The comma left after the last row is legal in an enumerator list.
#define VESK_SUITE_KIND_CASE(name, style) name,
    // The list macro takes the helper's name as its X argument and applies it to each row. The
    // helper is undefined again straight afterwards, so it does not leak into the files that
    // include this header.
    VESK_SUITE_COMMAND_KINDS(VESK_SUITE_KIND_CASE)
#undef VESK_SUITE_KIND_CASE
};

// Gives each kind the text under which it is written to and read from JSON. The specialization has
// to be visible before anything makes the compiler instantiate RawValueTable for this enum, which
// is why it follows the enum directly and comes before the JSON macro and the envelope. As it is
// generated from the same list, a new row gets its enumerator and its text together.
template <> struct platform::RawValueTable<VeskSuiteCommandKind> {
// The # operator turns the row's name into a string literal, so yorvandelToggle becomes the text
// "yorvandelToggle", with the same letter case. Renaming a row therefore changes the wire format
// as well as the C++ name: a receiver built with the old list does not know the new text, and its
// decode() returns nothing for such a command. The string_view can point at the literal because
// literals live as long as the program.
#define VESK_SUITE_KIND_ENTRY(name, style) std::pair{VeskSuiteCommandKind::name, std::string_view(#name)},
    // The 139 is the number of rows in the list, written by hand because the list does not count
    // itself. Adding or removing a kind means changing this number in the same edit: one more row
    // makes it 140. The size of the style array in executionStyle() needs no such care, since it
    // is deduced from its initializer.
    static constexpr EnumRawValues<VeskSuiteCommandKind, 139> table{
        {{VESK_SUITE_COMMAND_KINDS(VESK_SUITE_KIND_ENTRY)}}};
#undef VESK_SUITE_KIND_ENTRY
};
// Supplies the JSON conversion for the kind that encoded() uses when it assigns the field and
// decode() uses when it asks for a required VeskSuiteCommandKind. It is placed outside any
// namespace, beside the enum, and after the table it draws on. The style enum has no such line, as
// it is not a field of the envelope.
PLATFORM_RAW_VALUE_JSON(VeskSuiteCommandKind)

namespace vesk::suite {

// Finds the style by position in an array expanded from the list, so the answer comes from the
// row's letter and not from the wording of the name. For example wrenlockOpenCrosshair has ordinal
// 8, and the ninth letter in the list is O, which gives overlayOrMiniUI although the name says
// "Open". The definition needs no edit when a kind is added, but it has to be rebuilt with this
// header, or the array and the enum would differ.
VeskSuiteCommandExecutionStyle executionStyle(VeskSuiteCommandKind kind);
// True for the H rows alone; O and U both count as needing the target's interface. Names are no
// guide here: gorstalQuickSearch is H and gives true, while oskervalQuickSearch is U and gives
// false. Changing a row's letter between H and the other two therefore changes the answer for
// every caller, with no other edit.
inline bool isHeadlessFeature(VeskSuiteCommandKind kind) {
    // Goes through executionStyle() instead of keeping a second table, so the two answers cannot
    // disagree.
    return executionStyle(kind) == VeskSuiteCommandExecutionStyle::headlessFeature;
}

} // namespace vesk::suite

// One command: what, from whom, to whom, and its optional arguments, which the
// envelope never interprets.
struct VeskSuiteCommandEnvelope {
    // Has no default and starts out empty, so a sender has to fill it, normally from newID().
    // decode() insists on the key being present but accepts any string as its value; the UUID form
    // is a convention of the sender and is not checked on the way in.
    std::string id;             // upper-case UUID text
    // Held as a number but sent as date text: encoded() formats it and decode() parses it, giving
    // up on the whole command when the text is no date. The bus judges a command's age by it, so
    // it must be set at sending time. With a limit of 25 seconds, a stamp of 1000 is still in
    // range when `now` is 1025 and out of range at 1026. The default of 0 means 1970 and would
    // count as long expired.
    std::int64_t timestamp = 0; // seconds since the epoch, UTC
    // The defaults of this field and the next two only give a new envelope defined values. They
    // form an ordinary-looking command, which encoded() would write without complaint, so a sender
    // must set all three. They never come out of decode(), which either overwrites them from
    // required keys or returns nothing.
    VeskSuiteApp sourceApp = VeskSuiteApp::wrenlock;
    // Nothing in the envelope ties the target to the kind: decode() accepts umbervaleThawAll
    // addressed to wrenlock. Choosing a pair that belongs together is up to the sender.
    VeskSuiteApp targetApp = VeskSuiteApp::wrenlock;
    // Sent by name, so sender and receiver may number their kinds differently as long as both
    // lists contain the name.
    VeskSuiteCommandKind kind = VeskSuiteCommandKind::umbervaleSmartOffload;
    // Presence is what counts, not the value: encoded() tests the optional itself, so a set 0 is
    // written as a number and only an empty optional leaves the key out. Code that reads it should
    // likewise test has_value() and not compare with 0.
    std::optional<std::int32_t> targetPID;
    // An empty string that is set is still written, as a key with the value "", and so stays
    // distinct from a name that was never given.
    std::optional<std::string> targetName;
    // One free string for whatever else a kind needs. An argument with several parts has to be
    // packed into it by the sender and unpacked by the handler, who must agree on the form for
    // that kind.
    std::optional<std::string> payload;

    // Compares all eight fields, id and timestamp included. Two sends of the same command with
    // fresh ids are therefore unequal, and a check for "the same request again" has to compare the
    // chosen fields itself. An empty optional differs from one holding "" or 0. A field added to
    // the struct joins this comparison by itself, but it has to be added to encoded() and decode()
    // by hand, or it is lost on the way and the decoded envelope no longer equals the one sent.
    bool operator==(const VeskSuiteCommandEnvelope&) const = default;

    // The compact JSON object; optional fields only when set.
    std::string encoded() const;
    // Nothing for malformed JSON, a missing or mistyped required key, an
    // unknown application or kind, a bad date or a targetPID beyond 32 bits.
    static std::optional<VeskSuiteCommandEnvelope> decode(std::string_view json);
    // A fresh random UUID in upper-case text.
    static std::string newID();
};
