/*
 * Compiles one language's strings and templates at construction and then answers lookups without
 * changing them. Each template's source is cut at its placeholders into literals, weighed by
 * literal characters and filed in a bucket under the start of its first literal or, failing that,
 * the end of its last. A lookup tries exact strings first, then takes the buckets that fit the
 * English text and lets each template match, capture values and fill them into its translation.
 * Matching assumes NFC on both sides, so the constructor normalises sources and the lookup
 * normalises its input.
 */
#include "VeskKit/Localization/LoadedLanguageCatalog.hpp"

#include <algorithm>
#include <charconv>

#include "Platform/Text.hpp"

namespace vesk::localization {
namespace {

// Counted over all literals of a template: "{0}!" has weight 1 and is refused, "{0} s" has weight
// 2 and compiles.
constexpr std::size_t kMinimumLiteralWeight = 2;
constexpr std::size_t kBucketKeyCharacters = 3;
constexpr std::size_t kShortBucketKeyCharacters = 2;

// append, not "{" + text: g++ 12 warns falsely (-Wrestrict) on the latter at -O3.
std::string placeholder(std::size_t number) { return std::string("{").append(std::to_string(number)).append("}"); }

// Byte offsets at which a user-perceived character starts, plus the end.
std::vector<std::size_t> characterBoundaries(std::string_view text) {
    // Starts with 0 even for empty text, so the list is never empty and its size minus one is the
    // number of characters. Offsets ascend, which the binary search in isBoundary() requires.
    std::vector<std::size_t> bounds{0};
    std::size_t offset = 0;
    for (const auto& grapheme : platform::text::graphemes(text)) {
        offset += grapheme.size();
        bounds.push_back(offset);
    }
    if (bounds.back() != text.size()) bounds.push_back(text.size());
    return bounds;
}

bool isBoundary(const std::vector<std::size_t>& bounds, std::size_t offset) {
    return std::binary_search(bounds.begin(), bounds.end(), offset);
}

// Replaces {n} for every n below values.size() in one pass, so a value that
// itself contains "{1}" is never substituted again.
std::string substitute(std::string_view target, const std::vector<std::string_view>& values) {
    std::string out;
    out.reserve(target.size());
    std::size_t i = 0;
    while (i < target.size()) {
        if (target[i] == '{') {
            // A brace that never closes, or that holds no usable number, falls through below and
            // is copied as ordinary text.
            const auto close = target.find('}', i + 1);
            if (close != std::string_view::npos) {
                const auto digits = target.substr(i + 1, close - i - 1);
                std::size_t number = 0;
                const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
                // Only the plain spelling of a number counts: "{0}" and "{10}" pass, while "{}",
                // "{01}", "{1a}" and a number too large for size_t stay in the output as written.
                const bool canonical = !digits.empty() && error == std::errc() &&
                                       end == digits.data() + digits.size() && (digits.size() == 1 || digits[0] != '0');
                if (canonical && number < values.size()) {
                    out += values[number];
                    i = close + 1;
                    continue;
                }
            }
        }
        out += target[i];
        ++i;
    }
    return out;
}

void sortByWeight(LoadedLanguageCatalog::Buckets& buckets) {
    for (auto& [key, list] : buckets) {
        // The template with more literal text is tried first, as it is the more specific one.
        // Equal weights keep their filing order, which is the source order of the constructor's
        // map.
        std::stable_sort(list.begin(), list.end(), [](const CompiledTemplate& a, const CompiledTemplate& b) {
            return a.literalWeight() > b.literalWeight();
        });
    }
}

std::optional<std::string> firstApplying(const LoadedLanguageCatalog::Buckets& buckets, const std::string& bucketKey,
                                         std::string_view english) {
    const auto found = buckets.find(bucketKey);
    if (found == buckets.end()) return std::nullopt;
    for (const auto& compiled : found->second) {
        // An empty result counts as no match, so the next lighter template gets its turn.
        if (auto result = compiled.apply(english); result && !result->empty()) return result;
    }
    return std::nullopt;
}

} // namespace

// Placeholders must appear in rising order from {0}, since each search starts after the previous
// marker. "Delete {0} of {1}" gives the literals "Delete ", " of " and "", with weight 7 + 4 + 0 =
// 11.
std::optional<CompiledTemplate> CompiledTemplate::compile(std::string_view source, std::string_view target) {
    CompiledTemplate compiled;
    std::size_t position = 0;
    std::size_t number = 0;
    for (;;) {
        const std::string marker = placeholder(number);
        const auto found = source.find(marker, position);
        if (found == std::string_view::npos) break;
        compiled.sourceLiterals_.emplace_back(source.substr(position, found - position));
        position = found + marker.size();
        ++number;
    }
    if (number == 0) return std::nullopt;
    // The tail is added even when empty, so there is one more literal than placeholders and
    // apply() can rely on front() and back() being the two outer ones.
    compiled.sourceLiterals_.emplace_back(source.substr(position));
    for (const auto& literal : compiled.sourceLiterals_)
        compiled.literalWeight_ += platform::text::characterCount(literal);
    if (compiled.literalWeight_ < kMinimumLiteralWeight) return std::nullopt;
    compiled.targetTemplate_ = std::string(target);
    return compiled;
}

// Fits the outer literals first, then walks the middle ones from left to right. With "{0} of {1}
// files" and "3 of 7 files" the region is bytes 0 to 6, " of " is found at 1, and the values are
// "3" and "7".
std::optional<std::string> CompiledTemplate::apply(std::string_view english) const {
    const auto bounds = characterBoundaries(english);
    if (bounds.size() - 1 < literalWeight_) return std::nullopt;

    const std::string& first = sourceLiterals_.front();
    const std::string& last = sourceLiterals_.back();
    // The boundary test refuses a literal that ends inside a character, for example between a base
    // letter and a combining mark that belongs to it.
    if (!first.empty() && (english.substr(0, first.size()) != first || !isBoundary(bounds, first.size())))
        return std::nullopt;
    if (!last.empty()) {
        if (english.size() < last.size()) return std::nullopt;
        const std::size_t lastStart = english.size() - last.size();
        if (english.substr(lastStart) != last || !isBoundary(bounds, lastStart)) return std::nullopt;
    }
    const std::size_t regionStart = first.size();
    const std::size_t regionEnd = english.size() - last.size();
    // Outer literals that overlap in the text leave no region. Without this check the length taken
    // for the last value would wrap around.
    if (regionEnd < regionStart) return std::nullopt;

    std::vector<std::string_view> values;
    std::size_t position = regionStart;
    for (std::size_t i = 1; i + 1 < sourceLiterals_.size(); ++i) {
        const std::string& middle = sourceLiterals_[i];
        // Adjacent placeholders such as "{0}{1}" leave nothing to tell where one value ends, so
        // the template never applies.
        if (middle.empty()) return std::nullopt;
        std::size_t occurrence = english.find(middle, position);
        // Takes the leftmost occurrence that lies on character boundaries and inside the region,
        // so each value but the last is as short as possible. There is no backtracking to a later
        // occurrence.
        while (occurrence != std::string_view::npos && occurrence + middle.size() <= regionEnd &&
               !(isBoundary(bounds, occurrence) && isBoundary(bounds, occurrence + middle.size())))
            occurrence = english.find(middle, occurrence + 1);
        if (occurrence == std::string_view::npos || occurrence + middle.size() > regionEnd) return std::nullopt;
        // Every placeholder must capture at least one byte; the same holds for the last value
        // below.
        if (occurrence == position) return std::nullopt;
        values.push_back(english.substr(position, occurrence - position));
        position = occurrence + middle.size();
    }
    if (position >= regionEnd) return std::nullopt;
    values.push_back(english.substr(position, regionEnd - position));
    return substitute(targetTemplate_, values);
}

LoadedLanguageCatalog::LoadedLanguageCatalog(std::map<std::string, std::string> strings,
                                             std::map<std::string, std::string> templates) {
    for (auto& [key, value] : strings) {
        // Keys that become equal in NFC share one entry, and the later one in map order wins.
        if (!value.empty()) strings_[platform::text::nfc(key)] = std::move(value);
    }
    for (const auto& [source, target] : templates) {
        if (target.empty()) continue;
        auto compiled = CompiledTemplate::compile(platform::text::nfc(source), target);
        if (!compiled) continue;
        const auto& first = compiled->sourceLiterals().front();
        const auto& last = compiled->sourceLiterals().back();
        // The prefix is preferred, so a template is filed in one bucket only. `first` and `last`
        // point into `compiled`, so the bucket key has to be computed before push_back moves it
        // away.
        if (platform::text::characterCount(first) >= kShortBucketKeyCharacters) {
            byPrefix_[platform::text::prefix(first, kBucketKeyCharacters)].push_back(std::move(*compiled));
        } else if (platform::text::characterCount(last) >= kShortBucketKeyCharacters) {
            bySuffix_[platform::text::suffix(last, kBucketKeyCharacters)].push_back(std::move(*compiled));
        }
        // Otherwise both outer literals are too short to file it: it could never be found.
    }
    sortByWeight(byPrefix_);
    sortByWeight(bySuffix_);
}

// A hit on the key beats the English text, and a key that is not found simply falls through to it.
// Exact strings win over templates, and prefix buckets over suffix buckets.
std::optional<std::string> LoadedLanguageCatalog::lookup(std::optional<std::string_view> key,
                                                         std::string_view english) const {
    if (key) {
        if (auto found = strings_.find(platform::text::nfc(*key)); found != strings_.end()) return found->second;
    }
    const std::string text = platform::text::nfc(english);
    if (auto found = strings_.find(text); found != strings_.end()) return found->second;

    if (byPrefix_.empty() && bySuffix_.empty()) return std::nullopt;
    // A filed template needs an outer literal of at least 2 characters plus a non-empty value, so
    // a text of 2 characters can't match.
    if (platform::text::characterCount(text) <= kShortBucketKeyCharacters) return std::nullopt;
    if (!byPrefix_.empty()) {
        // "Delete 3 files" looks under "Del", then "De". Weight orders templates only within one
        // bucket, so a match under the longer key wins over a heavier one under the shorter key.
        for (const std::size_t length : {kBucketKeyCharacters, kShortBucketKeyCharacters}) {
            if (auto result = firstApplying(byPrefix_, platform::text::prefix(text, length), text)) return result;
        }
    }
    if (!bySuffix_.empty()) {
        for (const std::size_t length : {kBucketKeyCharacters, kShortBucketKeyCharacters}) {
            if (auto result = firstApplying(bySuffix_, platform::text::suffix(text, length), text)) return result;
        }
    }
    return std::nullopt;
}

} // namespace vesk::localization
