/*
 * Checks the status records of four sibling applications: their exact JSON text, round trips,
 * required and optional keys, and the refusal of wrong types and out-of-range numbers. Two of
 * them, the mixer and music records, are built by a make() that clamps its input, while decoding
 * keeps whatever finite value the text holds. Values derived from a decoded record, such as
 * progress(), therefore have to cope with input that make() would have corrected.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Platform/JSON.hpp"
#include "VeskKit/Interop/KestroveLiveStatus.hpp"
#include "VeskKit/Interop/LorrimandLiveStatus.hpp"
#include "VeskKit/Interop/VarrindelLiveStatus.hpp"
#include "VeskKit/Interop/WrenlockLiveStatus.hpp"

using platform::JSON;
namespace json = platform::json;

namespace {

constexpr double kStamp = 1740821400; // 2025-03-01T09:30:00Z
const double kNaN = std::numeric_limits<double>::quiet_NaN();

template <typename Record> Record decode(const std::string& text) { return json::parse(text).get<Record>(); }

// Reports a refusal only for JSONError, so an unrelated exception still fails the test instead of
// passing as a rejected record.
template <typename Record> bool decodes(const JSON& object) {
    try {
        (void)object.get<Record>();
        return true;
    } catch (const platform::JSONError&) {
        return false;
    }
}

// Leaves several optional readings unset, among them socTempCelsius, gpuTempCelsius and
// systemWatts, so tests can show what their absence does. The swap figure, 5368709120, is 5 * 2^30
// and needs more than 32 bits.
VarrindelLiveStatus monitor() {
    VarrindelLiveStatus s;
    s.timestamp = kStamp;
    s.senderPID = 4242;
    s.cpuTotalPercent = 37.5;
    s.gpuTotalPercent = 12;
    s.memoryUsedPercent = 61.25;
    s.swapUsedBytes = 5368709120;
    s.cpuTempCelsius = 64.5;
    s.fanMaxRPM = 2400;
    s.healthScore = 92;
    s.thermalState = "nominal";
    return s;
}

} // namespace

TEST(MonitorStatusRecord, GoldenCodingAndOptionalKeys) {
    const auto s = monitor();
    // An unset optional leaves no key at all, not a null, and a whole number such as 12 is written
    // without a fraction.
    EXPECT_EQ(json::write(JSON(s)),
              R"({"cpuTempCelsius":64.5,"cpuTotalPercent":37.5,"fanMaxRPM":2400,"gpuTotalPercent":12,)"
              R"("healthScore":92,"memoryUsedPercent":61.25,"senderPID":4242,"swapUsedBytes":5368709120,)"
              R"("thermalState":"nominal","timestamp":"2025-03-01T09:30:00Z"})");
    EXPECT_EQ(JSON(s).get<VarrindelLiveStatus>(), s);

    JSON object = s;
    // A null is read like a missing key, and the whole number 97 is accepted for an optional
    // reading.
    object["gpuTempCelsius"] = nullptr;
    object["nvmeHealthPercent"] = 97;
    const auto decoded = object.get<VarrindelLiveStatus>();
    EXPECT_FALSE(decoded.gpuTempCelsius);
    EXPECT_EQ(decoded.nvmeHealthPercent, 97);

    // Removing each of these keys in turn must make decoding fail; no default stands in for a
    // required reading. The copy is made afresh each time, so exactly one key is missing.
    for (const char* key : {"timestamp", "senderPID", "cpuTotalPercent", "gpuTotalPercent", "memoryUsedPercent",
                            "swapUsedBytes", "healthScore", "thermalState"}) {
        JSON without = s;
        without.erase(key);
        EXPECT_FALSE(decodes<VarrindelLiveStatus>(without)) << key;
    }
    JSON fractionalFan = s;
    // An integer field refuses a fraction instead of cutting it to 2400.
    fractionalFan["fanMaxRPM"] = 2400.5;
    EXPECT_FALSE(decodes<VarrindelLiveStatus>(fractionalFan));
    JSON hugePID = s;
    // 3000000000 is above 2147483647, the largest signed 32-bit number. It must be refused, as a
    // wrapped value would name a different process.
    hugePID["senderPID"] = 3000000000LL;
    EXPECT_FALSE(decodes<VarrindelLiveStatus>(hugePID));
}

TEST(MonitorStatusRecord, HeadlineTemperaturePrefersProcessorThenChipThenGraphics) {
    struct Case {
        // Each row takes away one more sensor: 70 wins while the processor reading exists, then
        // 48, then 52. With none left the headline is empty, not 0.
        std::optional<double> cpu, soc, gpu, headline;
    } cases[] = {{70, 48, 52, 70},
                 {std::nullopt, 48, 52, 48},
                 {std::nullopt, std::nullopt, 52, 52},
                 {std::nullopt, std::nullopt, std::nullopt, std::nullopt}};
    for (const auto& c : cases) {
        auto s = monitor();
        s.cpuTempCelsius = c.cpu;
        s.socTempCelsius = c.soc;
        s.gpuTempCelsius = c.gpu;
        EXPECT_EQ(s.headlineTempCelsius(), c.headline);
    }
}

TEST(MonitorStatusRecord, NonFiniteOptionalRefusesToEncode) {
    auto s = monitor();
    s.systemWatts = std::numeric_limits<double>::infinity();
    // The conversion to JSON itself throws, before any text is produced, because JSON has no
    // notation for infinity.
    EXPECT_THROW((void)JSON(s), platform::JSONError);
}

TEST(ProcessStatusRecord, GoldenCodingAndRequiredKeys) {
    // The fields are filled by position, so their declared order matters: 2 and 3 are the
    // unresponsive and problematic counts, 1 is the leak count and the last 14 is the port count.
    // The std::nullopt is the focus profile name, which is why the golden text has no such key.
    WrenlockLiveStatus s{kStamp, 77, 412, 2, 3, {"Editor", "Mail"}, 1, {901, 902}, std::nullopt, 0, 14};
    const std::string golden = R"({"autoFrozenPIDs":[901,902],"listeningPortCount":14,"memoryLeakCount":1,)"
                               R"("problematicCount":3,"reclaimedFocusBytes":0,"senderPID":77,)"
                               R"("timestamp":"2025-03-01T09:30:00Z","totalProcessCount":412,)"
                               R"("unresponsiveAppNames":["Editor","Mail"],"unresponsiveCount":2})";
    EXPECT_EQ(json::write(JSON(s)), golden);
    EXPECT_EQ(decode<WrenlockLiveStatus>(golden), s);

    JSON withProfile = JSON(s);
    withProfile["activeFocusProfileName"] = "Deep Work";
    EXPECT_EQ(withProfile.get<WrenlockLiveStatus>().activeFocusProfileName, "Deep Work");

    JSON noPorts = JSON(s);
    noPorts.erase("listeningPortCount");
    EXPECT_FALSE(decodes<WrenlockLiveStatus>(noPorts));
    JSON widePID = JSON(s);
    // The 32-bit range is checked for each list element, and one bad entry (901 is fine,
    // 3000000000 is not) rejects the whole record.
    widePID["autoFrozenPIDs"] = {901, 3000000000LL};
    EXPECT_FALSE(decodes<WrenlockLiveStatus>(widePID));
    JSON numberName = JSON(s);
    // Likewise, a number among the names is neither converted to text nor skipped.
    numberName["unresponsiveAppNames"] = {"Editor", 5};
    EXPECT_FALSE(decodes<WrenlockLiveStatus>(numberName));
}

TEST(MixerStatusRecord, InitialiserClampsVolumesAndLevels) {
    // A channel's volume is held in 0...2, so 2.5 becomes 2 and -1 becomes 0, while NaN ends at
    // the upper bound, 2. The level has only a lower bound here: -0.1 becomes 0 but 3.0 is kept.
    struct Case {
        double volume;
        float rms;
        double storedVolume;
        float storedRMS;
    } cases[] = {{2.5, -0.1f, 2, 0}, {-1, 3.0f, 0, 3.0f}, {kNaN, 0.4f, 2, 0.4f}, {0.7, 0, 0.7, 0}};
    for (const auto& c : cases) {
        const auto item = KestroveAudioAppItem::make("a", "b", "c", true, false, c.volume, c.rms);
        EXPECT_EQ(item.volume, c.storedVolume);
        EXPECT_EQ(item.rmsLevel, c.storedRMS);
    }
    // The master volume stops at 1, not at 2 like a channel's, and NaN again ends at the upper
    // bound.
    EXPECT_EQ(KestroveLiveStatus::make(kStamp, 1, 1.2, "", {}).masterVolume, 1);
    EXPECT_EQ(KestroveLiveStatus::make(kStamp, 1, -0.3, "", {}).masterVolume, 0);
    EXPECT_EQ(KestroveLiveStatus::make(kStamp, 1, kNaN, "", {}).masterVolume, 1);
}

TEST(MixerStatusRecord, CountsPlayingAndMutedChannels) {
    auto channel = [](bool playing, bool muted) {
        return KestroveAudioAppItem::make("id", "bundle", "App", playing, muted, 1, 0.2f);
    };
    EXPECT_EQ(KestroveLiveStatus::make(kStamp, 1, 1, "", {}).activePlayingCount(), 0);
    EXPECT_EQ(KestroveLiveStatus::make(kStamp, 1, 1, "", {}).mutedCount(), 0);
    // A channel counts as actively playing only if it is not muted, so of the two playing channels
    // just the third qualifies. Muted channels count whether they play or not: the first and the
    // fourth.
    const auto s = KestroveLiveStatus::make(
        kStamp, 1, 1, "Speakers",
        {channel(true, true), channel(false, false), channel(true, false), channel(false, true)});
    EXPECT_EQ(s.activePlayingCount(), 1);
    EXPECT_EQ(s.mutedCount(), 2);
}

TEST(MixerStatusRecord, GoldenCodingKeepsDecodedValuesUnclamped) {
    // The level 0.25 has an exact binary form, so float and double agree on it and the golden text
    // shows no rounding digits.
    const auto s = KestroveLiveStatus::make(
        kStamp, 9, 0.5, "Speakers",
        {KestroveAudioAppItem::make("p1", "org.example.player", "Player", true, false, 1.5, 0.25f)});
    const std::string golden =
        R"({"channels":[{"appName":"Player","bundleID":"org.example.player","id":"p1","isMuted":false,)"
        R"("isPlayingAudio":true,"rmsLevel":0.25,"volume":1.5}],"masterVolume":0.5,)"
        R"("outputDeviceName":"Speakers","senderPID":9,"timestamp":"2025-03-01T09:30:00Z"})";
    EXPECT_EQ(json::write(JSON(s)), golden);
    EXPECT_EQ(decode<KestroveLiveStatus>(golden), s);

    JSON loud = JSON(s);
    // Both values lie beyond what make() would store (2 and 1), and decoding must hand them on
    // unchanged.
    loud["channels"][0]["volume"] = 3;
    loud["masterVolume"] = 1.8;
    const auto decoded = loud.get<KestroveLiveStatus>();
    EXPECT_EQ(decoded.channels[0].volume, 3);
    EXPECT_EQ(decoded.masterVolume, 1.8);

    JSON noMute = JSON(s);
    // Required keys are enforced inside each channel too; one incomplete channel fails the whole
    // record.
    noMute["channels"][0].erase("isMuted");
    EXPECT_FALSE(decodes<KestroveLiveStatus>(noMute));
    JSON noChannels = JSON(s);
    noChannels.erase("channels");
    EXPECT_FALSE(decodes<KestroveLiveStatus>(noChannels));
    JSON hugeLevel = JSON(s);
    // 1e300 fits a double but not a float, whose largest value is about 3.4e38, so decoding
    // refuses it instead of storing infinity.
    hugeLevel["channels"][0]["rmsLevel"] = 1e300;
    EXPECT_FALSE(decodes<KestroveLiveStatus>(hugeLevel)) << "beyond a float's range";
}

TEST(MusicStatusRecord, InitialiserClampsAndProgress) {
    // Elapsed time may exceed the duration: 300 of 200 is stored as given and only progress() is
    // capped, at 1. A zero duration yields progress 0, with no division by zero, and negative or
    // NaN times become 0. A NaN volume becomes 0 here, unlike in the mixer record.
    struct Case {
        double elapsed, duration, volume;
        double storedElapsed, storedDuration, storedVolume, progress;
    } cases[] = {
        {60, 240, 0.5, 60, 240, 0.5, 0.25}, {300, 200, 1.4, 300, 200, 1, 1}, {-5, 200, -1, 0, 200, 0, 0},
        {30, 0, kNaN, 30, 0, 0, 0},         {kNaN, kNaN, 0.2, 0, 0, 0.2, 0}, {10, -3, 1, 10, 0, 1, 0},
    };
    for (const auto& c : cases) {
        const auto s =
            LorrimandLiveStatus::make(kStamp, 5, "t", "a", "b", "FLAC", true, c.elapsed, c.duration, c.volume);
        EXPECT_EQ(s.elapsedSeconds, c.storedElapsed);
        EXPECT_EQ(s.durationSeconds, c.storedDuration);
        EXPECT_EQ(s.volume, c.storedVolume);
        EXPECT_DOUBLE_EQ(s.progress(), c.progress) << c.elapsed << "/" << c.duration;
    }
    // Decoded values are not clamped, so progress must still hold them in 0...1.
    LorrimandLiveStatus raw;
    // Set directly, without make(), as decoding could leave them: -40 / 100 would be -0.4, and
    // progress() must return 0.
    raw.elapsedSeconds = -40;
    raw.durationSeconds = 100;
    EXPECT_EQ(raw.progress(), 0);
}

TEST(MusicStatusRecord, GoldenCodingAndRequiredKeys) {
    const auto s = LorrimandLiveStatus::make(kStamp, 5, "Song", "Artist", "Album", "Hi-Res", true, 30, 120, 0.75);
    const std::string golden = R"({"album":"Album","artist":"Artist","durationSeconds":120,"elapsedSeconds":30,)"
                               R"("isPlaying":true,"qualityBadge":"Hi-Res","senderPID":5,)"
                               R"("timestamp":"2025-03-01T09:30:00Z","title":"Song","volume":0.75})";
    EXPECT_EQ(json::write(JSON(s)), golden);
    EXPECT_EQ(decode<LorrimandLiveStatus>(golden), s);
    // The badge key is required, and below, a volume given as text is not converted to a number.
    JSON noBadge = JSON(s);
    noBadge.erase("qualityBadge");
    EXPECT_FALSE(decodes<LorrimandLiveStatus>(noBadge));
    JSON stringVolume = JSON(s);
    stringVolume["volume"] = "0.75";
    EXPECT_FALSE(decodes<LorrimandLiveStatus>(stringVolume));
}

TEST(SiblingStatusRecords, NotANumberMakesARecordUnequalToItself) {
    auto s = monitor();
    s.cpuTotalPercent = kNaN;
    // Equality compares doubles by value and NaN equals nothing, itself included. Code that
    // compares records to detect a change would see one on every comparison.
    EXPECT_FALSE(s == s);
    auto m = LorrimandLiveStatus::make(kStamp, 5, "", "", "", "", false, 0, 0, 0);
    auto other = m;
    other.album = "x";
    EXPECT_NE(m, other);
}
