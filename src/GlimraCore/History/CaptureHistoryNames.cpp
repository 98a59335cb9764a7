/*
 * Writes the timestamps used in history file names and recognises the names the history deals in.
 * Media names are checked by fixed positions, with the time parsed last. The checks for
 * temporaries and part files strip the wrapping and pass the inner name to the checks for finished
 * files, so a change to those forms carries over to their leftovers.
 */
#include "GlimraCore/History/CaptureHistoryNames.hpp"

#include <algorithm>
#include <charconv>
#include <ctime>

#include "Platform/AtomicFile.hpp"
#include "Platform/LeftoverSweep.hpp"

namespace glimra::history {

namespace {

constexpr std::string_view kQuickGIFPrefix = "VeskRec-Quick-";
constexpr std::string_view kQuickGIFSuffix = ".gif";
constexpr std::string_view kGIFPartSuffix = ".part.gif";
constexpr std::size_t kTimestampLength = 15;    // yyyyMMdd-HHmmss
constexpr std::size_t kTemporaryCharacters = 6; // mkostemp's XXXXXX
constexpr std::size_t kMaxRecordingExtensionLength = 8;

// True for empty text, so callers must check the length themselves or use allDigits.
bool allOf(std::string_view text, bool (*accept)(char)) { return std::all_of(text.begin(), text.end(), accept); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpperHex(char c) { return isDigit(c) || (c >= 'A' && c <= 'F'); }
bool isAlphanumeric(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool allDigits(std::string_view text) { return !text.empty() && allOf(text, isDigit); }

// Callers pass two or four characters already known to be digits, so neither a parse error nor an
// overflow can arise.
int number(std::string_view digits) {
    int value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

// Keeps the last two digits only, which is why filenameTimestamp passes a year in halves: 2025 as
// 20 and 25.
std::string twoDigits(int value) {
    return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

std::optional<std::chrono::system_clock::time_point> parseTimestamp(std::string_view text) {
    if (text.size() != kTimestampLength || text[8] != '-' || !allOf(text.substr(0, 8), isDigit) ||
        !allOf(text.substr(9), isDigit))
        return std::nullopt;
    std::tm local{};
    local.tm_year = number(text.substr(0, 4)) - 1900;
    local.tm_mon = number(text.substr(4, 2)) - 1;
    local.tm_mday = number(text.substr(6, 2));
    local.tm_hour = number(text.substr(9, 2));
    local.tm_min = number(text.substr(11, 2));
    local.tm_sec = number(text.substr(13, 2));
    // Lets mktime work out whether daylight saving applied; a fixed 0 would shift summer times by
    // an hour.
    local.tm_isdst = -1;
    // mktime would carry a month 13 into the next year instead of failing, so the ranges are
    // checked first. Second 60 is allowed for leap seconds.
    if (local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday < 1 || local.tm_mday > 31 || local.tm_hour > 23 ||
        local.tm_min > 59 || local.tm_sec > 60)
        return std::nullopt;
    const std::time_t seconds = std::mktime(&local);
    if (seconds == -1) return std::nullopt;
    return std::chrono::system_clock::from_time_t(seconds);
}

} // namespace

// Fractions of a second are dropped, so parsing the name gives back the time only to the second.
std::string filenameTimestamp(std::chrono::system_clock::time_point time) {
    const std::time_t now = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    ::localtime_r(&now, &local);
    const int year = local.tm_year + 1900;
    return twoDigits(year / 100) + twoDigits(year % 100) + twoDigits(local.tm_mon + 1) + twoDigits(local.tm_mday) +
           "-" + twoDigits(local.tm_hour) + twoDigits(local.tm_min) + twoDigits(local.tm_sec);
}

std::optional<MediaName> parseMediaName(std::string_view name) {
    CaptureMediaKind kind;
    if (name.rfind(kScreenshotPrefix, 0) == 0) {
        kind = CaptureMediaKind::image;
        name.remove_prefix(std::string_view(kScreenshotPrefix).size());
    } else if (name.rfind(kRecordingPrefix, 0) == 0) {
        kind = CaptureMediaKind::video;
        name.remove_prefix(std::string_view(kRecordingPrefix).size());
    } else {
        return std::nullopt;
    }
    // 15 + 1 + 6 + 1 = 23: the dash is at index 15, the hex characters at 16 to 21, the dot at 22.
    // The length test must come first, as the indexing and substr calls rely on it, and it also
    // rules out an empty extension.
    constexpr std::size_t kExtensionStart = kTimestampLength + 1 + kUUIDCharactersInName + 1;
    if (name.size() <= kExtensionStart || name[kTimestampLength] != '-' || name[kExtensionStart - 1] != '.')
        return std::nullopt;
    if (!allOf(name.substr(kTimestampLength + 1, kUUIDCharactersInName), isUpperHex)) return std::nullopt;
    const std::string_view extension = name.substr(kExtensionStart);
    // Letters and digits only, so "mp4.part" is refused for its dot although its eight characters
    // fit.
    if (kind == CaptureMediaKind::image
            ? extension != "png"
            : extension.size() > kMaxRecordingExtensionLength || !allOf(extension, isAlphanumeric))
        return std::nullopt;
    const auto createdAt = parseTimestamp(name.substr(0, kTimestampLength));
    if (!createdAt) return std::nullopt;
    return MediaName{kind, *createdAt};
}

bool isQuickGIFName(std::string_view name) {
    if (!name.starts_with(kQuickGIFPrefix) || !name.ends_with(kQuickGIFSuffix)) return false;
    name.remove_prefix(kQuickGIFPrefix.size());
    name.remove_suffix(kQuickGIFSuffix.size());
    // "VeskRec-Quick-1700000000-2.gif" leaves "1700000000-2" here. Both sides of the first dash
    // must be nonempty digits, so a second dash or a missing number fails.
    const auto dash = name.find('-');
    if (dash == std::string_view::npos) return allDigits(name);
    return allDigits(name.substr(0, dash)) && allDigits(name.substr(dash + 1));
}

bool isWriteTemporaryName(std::string_view name) {
    // Without this test the subtraction below could wrap around on a short name.
    if (name.size() < 2 + kTemporaryCharacters + 1 || name.front() != '.') return false;
    // Drops the leading dot, and the dot and six characters at the end: ".history.json.Ab12Cd"
    // gives "history.json".
    const std::string_view inner = name.substr(1, name.size() - kTemporaryCharacters - 2);
    if (!platform::LeftoverSweep::isAtomicTemporaryOf(name, inner)) return false;
    // The inner name must be one the history writes, so another program's temporaries in the
    // folder don't match.
    return inner == kIndexFileName || parseMediaName(inner).has_value();
}

bool isExportPartName(std::string_view name) {
    // Tests the wrapping first; the name inside then has to be a quick GIF's, or the part file
    // belongs to something else.
    if (!platform::LeftoverSweep::isHiddenPartFile(name, kGIFPartSuffix)) return false;
    // "." + the quick GIF's name + "." + six digits + the suffix.
    return isQuickGIFName(name.substr(1, name.size() - 1 - 1 - kTemporaryCharacters - kGIFPartSuffix.size()));
}

bool isKeptAsideIndexName(std::string_view name) {
    // AtomicFile also makes these copies, so the suffix rule stays there.
    return platform::AtomicFile::isKeptAsideCopyOf(name, kIndexFileName);
}

} // namespace glimra::history
