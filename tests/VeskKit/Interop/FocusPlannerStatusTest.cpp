/*
 * Checks the live status records that two applications exchange as JSON: defaults for absent keys,
 * limits on numbers, refusal of wrong types and the exact text written. Most tests start from an
 * object holding only the two required keys, add or remove one key, decode it and look at the
 * resulting field. The same limits are tried through the make functions, since records also come
 * from code and not just from JSON. Window frames are the exception, keeping odd sizes when
 * decoded but not when built.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Platform/JSON.hpp"
#include "VeskKit/Interop/MorvaneLiveStatus.hpp"
#include "VeskKit/Interop/NettlowLiveStatus.hpp"

using platform::JSON;
namespace json = platform::json;

namespace {

constexpr double kStamp = 1740821400; // 2025-03-01T09:30:00Z
// Holds exactly the keys a record cannot do without, so whatever else a decoded record contains is
// a default.
const JSON kStampOnly = {{"timestamp", "2025-03-01T09:30:00Z"}, {"senderPID", 31}};

// Only a JSON error counts as a refusal. Another kind of exception passes through and fails the
// test.
template <typename Record> bool decodes(const JSON& object) {
    try {
        (void)object.get<Record>();
        return true;
    } catch (const platform::JSONError&) {
        return false;
    }
}

// Works on a copy, so one case cannot leak its key into the next.
JSON with(std::string key, JSON value) {
    JSON object = kStampOnly;
    object[key] = std::move(value);
    return object;
}

// Varies only the two time values that progress depends on; the rest stays fixed so that the
// golden text can be compared.
MorvaneLiveStatus session(std::int64_t remaining, std::int64_t total) {
    return MorvaneLiveStatus::make(kStamp, 31, true, false, "pomodoro50", remaining, total, "Write", "t1", "Draft",
                                   "Book", true, 3, 12, false, true, 80, 4, 6, 5400, false);
}

} // namespace

TEST(FocusStatusRecord, StampOnlyObjectDecodesToDefaults) {
    const auto s = kStampOnly.get<MorvaneLiveStatus>();
    EXPECT_EQ(s.timestamp, kStamp);
    EXPECT_EQ(s.senderPID, 31);
    EXPECT_FALSE(s.isRunning);
    EXPECT_FALSE(s.isBreak);
    EXPECT_EQ(s.sessionModeRaw, "pomodoro25");
    EXPECT_EQ(s.remainingSeconds, 1500);
    EXPECT_EQ(s.totalSeconds, 1500);
    EXPECT_EQ(s.currentIntention, "");
    EXPECT_FALSE(s.activeTaskID || s.activeTaskTitle || s.activeProjectName);
    EXPECT_FALSE(s.isShieldActive || s.isStrictMode || s.isAmbientPlaying || s.isDockedInsideNettlow);
    EXPECT_EQ(s.lockedAppsCount + s.blockedDomainsCount + s.focusScorePercent + s.completedSessionsToday +
                  s.currentStreakDays,
              0);
    EXPECT_EQ(s.todayProductiveSeconds, 0);
    // The default session has 1500 of 1500 seconds left, so nothing is done yet.
    EXPECT_EQ(s.progress(), 0);

    for (const char* key : {"timestamp", "senderPID"}) {
        // Each required key is removed alone, so neither can hide that the other is no longer
        // demanded.
        JSON without = kStampOnly;
        without.erase(key);
        EXPECT_FALSE(decodes<MorvaneLiveStatus>(without)) << key;
        EXPECT_FALSE(decodes<NettlowLiveStatus>(without)) << key;
    }
}

TEST(FocusStatusRecord, DecoderClampsPresentValuesAndRefusesWrongTypes) {
    // The member pointer ties a JSON key to the field it must land in, so a key decoded into the
    // wrong field fails as well as a wrong limit.
    struct Case {
        const char* key;
        JSON value;
        std::int64_t MorvaneLiveStatus::*field;
        std::int64_t stored;
    } cases[] = {
        {"totalSeconds", 0, &MorvaneLiveStatus::totalSeconds, 1},
        {"remainingSeconds", -20, &MorvaneLiveStatus::remainingSeconds, 0},
        {"focusScorePercent", 140, &MorvaneLiveStatus::focusScorePercent, 100},
        {"focusScorePercent", -5, &MorvaneLiveStatus::focusScorePercent, 0},
        {"lockedAppsCount", -1, &MorvaneLiveStatus::lockedAppsCount, 0},
        {"currentStreakDays", nullptr, &MorvaneLiveStatus::currentStreakDays, 0},
        {"completedSessionsToday", 7, &MorvaneLiveStatus::completedSessionsToday, 7},
    };
    // A total of 0 becomes 1, which keeps the later division valid. A score of 140 stops at 100,
    // and a null streak reads as its default.
    for (const auto& c : cases) EXPECT_EQ(with(c.key, c.value).get<MorvaneLiveStatus>().*c.field, c.stored) << c.key;

    // Kept out of the table because this field is not one of the 64-bit integers the member
    // pointers there can address.
    EXPECT_EQ(with("todayProductiveSeconds", -3).get<MorvaneLiveStatus>().todayProductiveSeconds, 0);
    EXPECT_FALSE(with("isRunning", nullptr).get<MorvaneLiveStatus>().isRunning);
    EXPECT_TRUE(with("isRunning", true).get<MorvaneLiveStatus>().isRunning);
    EXPECT_FALSE(decodes<MorvaneLiveStatus>(with("isRunning", "yes")));
    // A fraction is refused, not rounded, while out-of-range whole numbers are corrected.
    EXPECT_FALSE(decodes<MorvaneLiveStatus>(with("totalSeconds", 12.5)));
    EXPECT_FALSE(decodes<MorvaneLiveStatus>(with("activeTaskID", 4)));
    // Unknown keys are ignored, so a record from a sender that writes more fields can still be
    // read.
    EXPECT_TRUE(decodes<MorvaneLiveStatus>(with("someFutureKey", "ignored")));
}

TEST(FocusStatusRecord, InitialiserClampsAndProgress) {
    // The values that would break a limit go in together. The productive time is not a number and
    // must end as 0, because no ordinary comparison would catch it.
    const auto s = MorvaneLiveStatus::make(kStamp, 1, false, false, "", -4, 0, "", {}, {}, {}, false, -1, -2, false,
                                           false, 140, -3, -4, std::nan(""), false);
    EXPECT_EQ(s.remainingSeconds, 0);
    EXPECT_EQ(s.totalSeconds, 1);
    EXPECT_EQ(s.lockedAppsCount, 0);
    EXPECT_EQ(s.blockedDomainsCount, 0);
    EXPECT_EQ(s.focusScorePercent, 100);
    EXPECT_EQ(s.completedSessionsToday, 0);
    EXPECT_EQ(s.currentStreakDays, 0);
    EXPECT_EQ(s.todayProductiveSeconds, 0);

    // 300 of 1500 seconds are left, so 1 - 300 / 1500 = 0.8.
    EXPECT_DOUBLE_EQ(session(300, 1500).progress(), 0.8);
    // More time left than the total would give about -0.33, which is held at 0.
    EXPECT_EQ(session(2000, 1500).progress(), 0);
    // The total of 0 was raised to 1 when the record was made, so this is 1 - 0 / 1 and not a
    // division by zero.
    EXPECT_EQ(session(0, 0).progress(), 1);
    EXPECT_EQ(session(1500, 1500).progress(), 0);
}

TEST(FocusStatusRecord, GoldenCodingRoundTrips) {
    const auto s = session(300, 1500);
    // The comparison is made on text: keys in alphabetical order, no spaces and a UTC time in
    // whole seconds. Renaming a key or changing a number's form breaks it.
    const std::string golden =
        R"({"activeProjectName":"Book","activeTaskID":"t1","activeTaskTitle":"Draft","blockedDomainsCount":12,)"
        R"("completedSessionsToday":4,"currentIntention":"Write","currentStreakDays":6,"focusScorePercent":80,)"
        R"("isAmbientPlaying":true,"isBreak":false,"isDockedInsideNettlow":false,"isRunning":true,)"
        R"("isShieldActive":true,"isStrictMode":false,"lockedAppsCount":3,"remainingSeconds":300,"senderPID":31,)"
        R"("sessionModeRaw":"pomodoro50","timestamp":"2025-03-01T09:30:00Z","todayProductiveSeconds":5400,)"
        R"("totalSeconds":1500})";
    EXPECT_EQ(json::write(JSON(s)), golden);
    EXPECT_EQ(json::parse(golden).get<MorvaneLiveStatus>(), s);
    auto noTask = s;
    noTask.activeTaskID.reset();
    // An empty optional leaves its key out altogether and does not write null.
    EXPECT_FALSE(JSON(noTask).contains("activeTaskID"));
}

TEST(PlannerStatusRecord, StampOnlyObjectDecodesToDefaults) {
    const auto s = kStampOnly.get<NettlowLiveStatus>();
    EXPECT_EQ(s.dailyCapacityMinutes, 360);
    EXPECT_EQ(s.nextBestTaskMinutes, 25);
    EXPECT_EQ(s.openTodayCount + s.completedTodayCount + s.overdueCount + s.inProgressCount + s.plannedMinutesToday, 0);
    EXPECT_FALSE(s.nextBestTaskID || s.nextBestTaskTitle);
    EXPECT_FALSE(s.miniPanelFrame || s.studioWindowFrame);
    EXPECT_FALSE(s.isMorvaneDockedInside);
}

TEST(PlannerStatusRecord, DecoderAndInitialiserClampAlike) {
    // Unlike the counts, two fields have a floor above zero: capacity is raised from 10 to 30 and
    // the task length from 3 to 5.
    struct Case {
        const char* key;
        std::int64_t value;
        std::int64_t NettlowLiveStatus::*field;
        std::int64_t stored;
    } cases[] = {
        {"dailyCapacityMinutes", 10, &NettlowLiveStatus::dailyCapacityMinutes, 30},
        {"nextBestTaskMinutes", 3, &NettlowLiveStatus::nextBestTaskMinutes, 5},
        {"openTodayCount", -2, &NettlowLiveStatus::openTodayCount, 0},
        {"overdueCount", 4, &NettlowLiveStatus::overdueCount, 4},
    };
    for (const auto& c : cases) EXPECT_EQ(with(c.key, c.value).get<NettlowLiveStatus>().*c.field, c.stored) << c.key;
    // Takes the same two low values as the table plus negative counts, so decoding and building
    // cannot drift apart unnoticed.
    const auto made = NettlowLiveStatus::make(kStamp, 1, -2, -1, -1, -1, -1, 10, {}, {}, 3, {}, {}, false);
    EXPECT_EQ(made.openTodayCount, 0);
    EXPECT_EQ(made.completedTodayCount, 0);
    EXPECT_EQ(made.plannedMinutesToday, 0);
    EXPECT_EQ(made.dailyCapacityMinutes, 30);
    EXPECT_EQ(made.nextBestTaskMinutes, 5);
}

TEST(PlannerStatusRecord, FramesDecodeUnclampedAndWholly) {
    const JSON frame = {{"x", 10}, {"y", 20}, {"width", -20}, {"height", 40}};
    // Decoding keeps the width of -20, whereas the make function below turns a negative or
    // undefined size into 0.
    EXPECT_EQ(with("miniPanelFrame", frame).get<NettlowLiveStatus>().miniPanelFrame->width, -20);
    EXPECT_EQ(VeskScreenRect::make(10, 20, -20, 40).width, 0);
    EXPECT_EQ(VeskScreenRect::make(10, 20, 5, std::nan("")).height, 0);

    JSON noHeight = frame;
    noHeight.erase("height");
    // A frame needs all four numbers, and one incomplete frame makes the whole record fail, not
    // just that field.
    EXPECT_FALSE(decodes<NettlowLiveStatus>(with("miniPanelFrame", noHeight)));
    EXPECT_FALSE(decodes<NettlowLiveStatus>(with("studioWindowFrame", "0,0,10,10")));
    // Null counts as no frame, unlike the text in the check above.
    EXPECT_FALSE(with("studioWindowFrame", nullptr).get<NettlowLiveStatus>().studioWindowFrame);
}

TEST(PlannerStatusRecord, ScreenRectFromPlatformRectKeepsOriginAndDropsNegativeSize) {
    const auto r = VeskScreenRect::fromRect(QRectF(15, -8, -30, 12));
    // The origin stays at 15 and only the width becomes 0. Normalising the rectangle would have
    // moved the left edge to -15.
    EXPECT_EQ(r, (VeskScreenRect{15, -8, 0, 12}));
    const VeskScreenRect exact{1.25, 2.5, 300.75, 40};
    // Fractions pass through unrounded on the way back to a Qt rectangle.
    EXPECT_EQ(exact.rect(), QRectF(1.25, 2.5, 300.75, 40));
}

TEST(PlannerStatusRecord, GoldenCodingLeavesAbsentFramesOut) {
    // The mini panel frame is empty and the studio frame is set, so the golden text shows both an
    // omitted and a nested frame.
    const auto s = NettlowLiveStatus::make(kStamp, 8, 5, 2, 1, 1, 240, 420, "n1", "Review", 30, std::nullopt,
                                           VeskScreenRect::make(100, 50, 800, 600), true);
    const std::string golden =
        R"({"completedTodayCount":2,"dailyCapacityMinutes":420,"inProgressCount":1,"isMorvaneDockedInside":true,)"
        R"("nextBestTaskID":"n1","nextBestTaskMinutes":30,"nextBestTaskTitle":"Review","openTodayCount":5,)"
        R"("overdueCount":1,"plannedMinutesToday":240,"senderPID":8,)"
        R"("studioWindowFrame":{"height":600,"width":800,"x":100,"y":50},)"
        R"("timestamp":"2025-03-01T09:30:00Z"})";
    EXPECT_EQ(json::write(JSON(s)), golden);
    EXPECT_EQ(json::parse(golden).get<NettlowLiveStatus>(), s);

    auto fractional = s;
    // The extra 0.4 seconds are lost in writing, so the decoded record differs from this one and
    // equals the original.
    fractional.timestamp = kStamp + 0.4;
    EXPECT_NE(JSON(fractional).get<NettlowLiveStatus>(), fractional) << "dates keep whole seconds only";
    EXPECT_EQ(JSON(fractional).get<NettlowLiveStatus>(), s);
}
