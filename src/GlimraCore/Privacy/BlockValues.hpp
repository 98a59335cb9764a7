#pragma once
// The values of a block that names what its entries hold by a label on the
// row that opens it (HCL's `variable "db_password" {` … `default = "…"` …
// `}`), judged under that label's name, or as a password's in a block marked
// `sensitive = true`. Pure functions; any thread.

#include <cstddef>
#include <optional>
#include <vector>

#include <unicode/unistr.h>

#include "GlimraCore/Privacy/AssignmentSyntax.hpp"
#include "GlimraCore/Privacy/SecretRule.hpp"

namespace glimra::privacy {

// The most rows below its label a block's values are looked for in.
inline constexpr std::size_t kMaxBlockRows = 12;

struct BlockValues {
    struct Value {
        std::size_t row;  // in the rows given
        std::size_t text; // in that row's texts
        Assignment assignment;
    };
    NameKind kind;
    std::vector<Value> values;
};

// The block `labelRow` opens, read from the rows below it (each row one or
// more texts, as a page's columns give them) up to the row that closes it
// with "}": its `default`/`value` strings and the kind they are judged as.
// Nothing when `labelRow` opens no block or the block names no secret.
std::optional<BlockValues> blockValuesBelow(const icu::UnicodeString& labelRow,
                                            const std::vector<std::vector<icu::UnicodeString>>& rows);

// A JSON object that a key naming credentials opens (Composer's
// `"github-oauth": {`, `"gitlab-token": {`), whose entries are keyed by
// what they are for, a host: the strings of its own entries whose key
// says nothing, judged under the opening key's name. Nothing when
// `labelRow` opens no such object.
std::optional<BlockValues> keyedValuesBelow(const icu::UnicodeString& labelRow,
                                            const std::vector<std::vector<icu::UnicodeString>>& rows);

} // namespace glimra::privacy
