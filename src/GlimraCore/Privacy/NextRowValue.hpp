#pragma once
// Values whose name ends the row above them: a name and its sign the row's
// end cut from the value that wrapped onto the next row, a YAML block
// scalar (`token: >` with the value on the deeper rows below), a YAML name
// alone on its row with its value on the deeper row below, and a shell
// assignment continued with a "\" (`export TOKEN=\`), and an EDN map's
// keyword ending its row (`{:password` / ` "value"}`). The name is judged by
// the rule table's name kinds, the value by its shape under that kind.
// Pure functions; any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <unicode/unistr.h>

#include "GlimraCore/Privacy/SecretRule.hpp"
#include "GlimraCore/Privacy/SensitiveLineLayout.hpp"

namespace glimra::privacy {

// The kind of the name that `row` ends with when it leaves its value to
// `next`, the row it wrapped onto: the name and its "=" or ":" end the row
// ("…;AccountKey=", "\"auth_bearer\":"), or the name alone does and `next`
// starts with the sign ("…;AccountKey" / "=O5WV…"). Nothing when the row
// ends otherwise, or when the name says no secret, credential or password.
std::optional<NameKind> secretNameEndingRow(const icu::UnicodeString& row, const icu::UnicodeString& next);

// A part [start, end) of a row's text.
struct RowPart {
    std::size_t row = 0;
    int32_t start = 0, end = 0;
};

// The values that names alone on their rows leave to the rows below them,
// `placed` giving each text's box (normalised, y downward): a block
// scalar's every row indented deeper than its name, a bare name's deeper
// rows up to one that starts a pair or a list item, a continued
// assignment's first argument on the next row. Each such value the rule
// table takes for a secret under its name, as the parts to cover.
std::vector<RowPart> valuesBelowNames(const std::vector<icu::UnicodeString>& texts,
                                      const std::vector<PlacedLine>& placed);

// The cells a result table holds under a header that names a secret, as
// psql and mysql print it: a header row of names ("| id | user | password
// |", " id | token"), a rule below it ("+----+", "----+----"), then rows
// of as many cells. Each cell under such a name that the rule table takes
// for a secret under it, as the parts to cover; "NULL" and empty cells
// are none.
std::vector<RowPart> valuesUnderColumns(const std::vector<icu::UnicodeString>& texts,
                                        const std::vector<PlacedLine>& placed);
// Whether `row` is such a table's header: names alone in its cells, a rule
// below it, and no row of the table above it.
bool isTableHeader(const std::vector<icu::UnicodeString>& texts, std::size_t row);

// The values a Kubernetes Secret's manifest holds under its `data:` or
// `stringData:`, whatever their names: the rows indented deeper than that
// name, in a document whose `kind:` at the same indent (above or below,
// `kubectl -o yaml` sorts it after `data:`) is `Secret`. A ConfigMap's
// data, references and empty values are none.
std::vector<RowPart> secretManifestValues(const std::vector<icu::UnicodeString>& texts,
                                          const std::vector<PlacedLine>& placed);

} // namespace glimra::privacy
