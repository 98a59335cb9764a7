/*
 * Covers the history entry for a saved capture and the click and key events of a recording. Both
 * are encoded to exact JSON text, decoded again and compared, and documents with one broken value
 * must throw. An entry keeps its file name as given and only reports whether it is a plain name.
 * The events clamp their numbers on construction but not on decoding, so a stored recording is
 * read back as written.
 */
#include "GlimraCore/Model/CaptureHistoryEntry.hpp"

#include <chrono>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "GlimraCore/Model/RecordedInputEvents.hpp"
#include "ModelTestSupport.hpp"

using modeltest::decode;
using modeltest::encode;
using modeltest::roundTrip;

namespace {

// Written in lower case here while the encoder writes upper case, so comparing ids also shows that
// letter case doesn't matter.
const QUuid kID = QUuid::fromString(QStringLiteral("6f1c2b3a-4d5e-4f60-8a9b-0c1d2e3f4a5b"));
// 2026-01-31T09:15:00Z
const CaptureHistoryEntry::Date kCreated{std::chrono::seconds(1769850900)};

// An image has no duration, so the optional stays empty and the encoder leaves its key out.
CaptureHistoryEntry imageEntry() {
    return {kID, kCreated, "Screenshot 1", CaptureMediaKind::image, "capture-1.png", 1920, 1080, std::nullopt, 345678};
}

TEST(CaptureHistoryEntry, EncodesEveryFieldAndOmitsAnAbsentDuration) {
    // The text is compared as a whole, which fixes the order of the keys, the UTC date form and
    // the absence of durationSeconds; an empty duration isn't written as null.
    EXPECT_EQ(encode(imageEntry()),
              R"({"createdAt":"2026-01-31T09:15:00Z","fileName":"capture-1.png","fileSizeBytes":345678,)"
              R"("height":1080,"id":"6F1C2B3A-4D5E-4F60-8A9B-0C1D2E3F4A5B","kind":"image",)"
              R"("title":"Screenshot 1","width":1920})");

    const CaptureHistoryEntry video(kID, kCreated, "Recording", CaptureMediaKind::video, "rec.mp4", 1280, 720, 12.5,
                                    9000000);
    EXPECT_NE(encode(video).find(R"("durationSeconds":12.5)"), std::string::npos);
    EXPECT_EQ(roundTrip(video), video);
    EXPECT_EQ(roundTrip(imageEntry()), imageEntry());
}

TEST(CaptureHistoryEntry, DecodingRequiresEveryKeyButTheDuration) {
    const platform::JSON good = platform::JSON(imageEntry());
    // Not written by the encoder, but accepted: an explicit null reads the same as a missing
    // duration.
    platform::JSON withNullDuration = good;
    withNullDuration["durationSeconds"] = nullptr;
    EXPECT_EQ(withNullDuration.get<CaptureHistoryEntry>().durationSeconds(), std::nullopt);

    struct Row {
        const char* name;
        // Breaks one thing in a good document, so a throw has a single possible cause.
        std::function<void(platform::JSON&)> spoil;
    };
    // Leniency ends with the duration: another field that is null or of the wrong type makes
    // decoding fail. The id in braces matters because QUuid::fromString accepts that form, so the
    // decoder must refuse it itself.
    const Row rows[] = {
        {"no fileSizeBytes", [](auto& j) { j.erase("fileSizeBytes"); }},
        {"kind gif", [](auto& j) { j["kind"] = "gif"; }},
        {"null title", [](auto& j) { j["title"] = nullptr; }},
        {"id not a UUID", [](auto& j) { j["id"] = "not-a-uuid"; }},
        {"id in braces", [](auto& j) { j["id"] = "{6F1C2B3A-4D5E-4F60-8A9B-0C1D2E3F4A5B}"; }},
        {"date as a number", [](auto& j) { j["createdAt"] = 791000000.0; }},
        {"fractional width", [](auto& j) { j["width"] = 1.5; }},
        {"string duration", [](auto& j) { j["durationSeconds"] = "12"; }},
    };
    for (const auto& r : rows) {
        // Each row works on its own copy; otherwise the first damage would make all later rows
        // throw too.
        platform::JSON spoiled = good;
        r.spoil(spoiled);
        EXPECT_THROW(spoiled.get<CaptureHistoryEntry>(), platform::JSONError) << r.name;
    }
}

TEST(CaptureHistoryEntry, RenamingChangesOnlyTheTitle) {
    const CaptureHistoryEntry before = imageEntry();
    CaptureHistoryEntry after = before;
    after.setTitle("Renamed");
    EXPECT_NE(after, before);
    EXPECT_EQ(after.id(), before.id());
    EXPECT_EQ(after.fileName(), before.fileName());
    // Putting the old title back makes the entries equal again, which shows that setTitle touched
    // no other compared field.
    after.setTitle(before.title());
    EXPECT_EQ(after, before);
}

TEST(CaptureHistoryEntry, TellsWhetherTheFileNameIsOnePlainComponent) {
    struct Row {
        std::string name;
        bool plain;
    };
    // Dots are harmless inside a name; only a name that is exactly "." or ".." is refused, and so
    // is a slash at any place, even the last. The last row passes its length of 7 because a C
    // string would end at the zero byte and arrive as the plain name "a".
    const Row rows[] = {
        {"capture-1.png", true},
        {"rec..final.mp4", true},
        {".hidden.png", true},
        {"ş ü.png", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../x.png", false},
        {"a/b.png", false},
        {"/etc/passwd", false},
        {"x.png/", false},
        {std::string("a\0b.png", 7), false},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(CaptureHistoryEntry::isPlainFileName(r.name), r.plain) << r.name;
        // Construction accepts even a bad name and keeps it unchanged. Code that joins the name to
        // a folder must therefore ask hasPlainFileName first, or "../x.png" would lead out of the
        // folder.
        const CaptureHistoryEntry entry(kID, kCreated, "t", CaptureMediaKind::image, r.name, 1, 1, std::nullopt, 1);
        EXPECT_EQ(entry.hasPlainFileName(), r.plain) << r.name;
        EXPECT_EQ(entry.fileName(), r.name) << "kept as stored";
    }
}

TEST(RecordedInputEvents, ConstructorsClampWhileDecodingKeepsStoredValues) {
    // The time is raised from -2 to 0 and the point is clamped per coordinate, from {1.4, -0.2} to
    // {1, 0}.
    const RecordedClickEvent click(kID, -2, {1.4, -0.2});
    EXPECT_EQ(click.timestamp, 0);
    EXPECT_EQ(click.normalizedPoint, (GlimraPoint{1, 0}));
    EXPECT_EQ(RecordedClickEvent(kID, std::nan(""), {0.5, 0.5}).timestamp, 0);
    EXPECT_EQ(RecordedClickEvent(kID, 3.25, {0.25, 0.75}).normalizedPoint, (GlimraPoint{0.25, 0.75}));

    // 0.3 is the shortest duration the constructor gives; 0 and NaN both end there, while 1.35 is
    // kept.
    EXPECT_EQ(RecordedKeystrokeEvent(kID, 1, "Ctrl+Shift+K", 0).duration, 0.3);
    EXPECT_EQ(RecordedKeystrokeEvent(kID, 1, "Ctrl+Shift+K", 1.35).duration, 1.35);
    EXPECT_EQ(RecordedKeystrokeEvent(kID, 1, "K", std::nan("")).duration, 0.3);
    EXPECT_EQ(RecordedKeystrokeEvent(kID, -1, "K", 1).timestamp, 0);

    // Decoding applies none of these limits: the time stays -1, the point stays outside the image
    // and a duration of 0.1 stays below the minimum. Code that uses decoded events must cope with
    // such values.
    const auto decodedClick = decode<RecordedClickEvent>(
        R"({"id":"6F1C2B3A-4D5E-4F60-8A9B-0C1D2E3F4A5B","timestamp":-1,"normalizedPoint":[1.5,-0.5]})");
    EXPECT_EQ(decodedClick.timestamp, -1);
    EXPECT_EQ(decodedClick.normalizedPoint, (GlimraPoint{1.5, -0.5}));
    const auto decodedKey = decode<RecordedKeystrokeEvent>(
        R"({"id":"6f1c2b3a-4d5e-4f60-8a9b-0c1d2e3f4a5b","timestamp":2,"displayLabel":"Ctrl+C","duration":0.1})");
    EXPECT_EQ(decodedKey.duration, 0.1);
    EXPECT_EQ(decodedKey.id, kID);
}

TEST(RecordedInputEvents, RoundTripAndRejectBrokenJSON) {
    const RecordedClickEvent click(kID, 4.5, {0.125, 0.875});
    EXPECT_EQ(encode(click),
              R"({"id":"6F1C2B3A-4D5E-4F60-8A9B-0C1D2E3F4A5B","normalizedPoint":[0.125,0.875],"timestamp":4.5})");
    EXPECT_EQ(roundTrip(click), click);
    const RecordedKeystrokeEvent key(kID, 7.75, "Ctrl+Alt+Delete", 1.2);
    EXPECT_EQ(roundTrip(key), key);

    // In turn: no point, a point with one coordinate, a point written as an object, and a time
    // written as a string. A point is only read from an array of two numbers.
    const char* badClicks[] = {
        R"({"id":"6F1C2B3A-4D5E-4F60-8A9B-0C1D2E3F4A5B","timestamp":1})",
        R"({"id":"6F1C2B3A-4D5E-4F60-8A9B-0C1D2E3F4A5B","timestamp":1,"normalizedPoint":[0.5]})",
        R"({"id":"6F1C2B3A-4D5E-4F60-8A9B-0C1D2E3F4A5B","timestamp":1,"normalizedPoint":{"x":0.5,"y":0.5}})",
        R"({"id":"6F1C2B3A-4D5E-4F60-8A9B-0C1D2E3F4A5B","timestamp":"1","normalizedPoint":[0.5,0.5]})",
    };
    for (const char* text : badClicks) EXPECT_THROW(decode<RecordedClickEvent>(text), platform::JSONError) << text;
    // Unlike the duration of a history entry, that of a keystroke is required.
    EXPECT_THROW(decode<RecordedKeystrokeEvent>(
                     R"({"id":"6F1C2B3A-4D5E-4F60-8A9B-0C1D2E3F4A5B","timestamp":2,"displayLabel":"C"})"),
                 platform::JSONError);
}

} // namespace
