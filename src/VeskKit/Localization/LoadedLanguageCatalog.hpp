#pragma once
// One language's merged pack content, compiled for lookup: exact strings and
// templates filed under the 2- and 3-character starts and ends of their outer
// literals. Immutable once built, so it is shared between threads freely.
// Character counts are user-perceived characters; texts are compared in NFC.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vesk::localization {

// An English template cut at its placeholders {0}, {1}, ... and its translation.
class CompiledTemplate {
public:
    // Nothing when the source has no {0} or its literals hold fewer than 2 characters.
    static std::optional<CompiledTemplate> compile(std::string_view source, std::string_view target);

    // The target with the values taken from `english`, or nothing when it does not fit.
    std::optional<std::string> apply(std::string_view english) const;

    const std::vector<std::string>& sourceLiterals() const { return sourceLiterals_; }
    std::size_t placeholderCount() const { return sourceLiterals_.size() - 1; }
    const std::string& targetTemplate() const { return targetTemplate_; }
    std::size_t literalWeight() const { return literalWeight_; }

private:
    std::vector<std::string> sourceLiterals_;
    std::string targetTemplate_;
    std::size_t literalWeight_ = 0;
};

class LoadedLanguageCatalog {
public:
    LoadedLanguageCatalog() = default;
    // `strings` and `templates` map English (or key) to translation; empty
    // values are dropped, templates that can't compile or never match too.
    LoadedLanguageCatalog(std::map<std::string, std::string> strings, std::map<std::string, std::string> templates);

    std::optional<std::string> lookup(std::optional<std::string_view> key, std::string_view english) const;

    bool empty() const { return strings_.empty() && byPrefix_.empty() && bySuffix_.empty(); }
    using Buckets = std::unordered_map<std::string, std::vector<CompiledTemplate>>;
    const Buckets& byPrefix() const { return byPrefix_; }
    const Buckets& bySuffix() const { return bySuffix_; }

private:
    std::unordered_map<std::string, std::string> strings_;
    Buckets byPrefix_;
    Buckets bySuffix_;
};

} // namespace vesk::localization
