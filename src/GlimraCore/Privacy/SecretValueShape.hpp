#pragma once
// What an assignment's value looks like, whatever its name is called: a
// secret (a long run of mixed capitals, small letters and digits, or a long
// base64 run, read through the gaps and signs recognition puts in a token),
// a harmless setting (a number, a date, a version, a short word, a UUID, a
// lower-case hex hash) or neither; and how much a name says about its value.
// Pure functions; any thread.

#include <cstdint>
#include <optional>

#include <unicode/unistr.h>

namespace glimra::privacy {

enum class ValueShape { secret, harmless, other };

// What a name says of its value: its last part names a password or another
// secret (KEY, SECRET, TOKEN, PAT…); another part mentions one
// ("SECRET_SANTA_DATE", "SSH_KEY_TYPE", "CLIENT_SECRET_VALUE"); or none does.
enum class NameKind { password, secret, mentionsSecret, plain };

// `NAME=value`, `NAME: value` or `export NAME=value` at the start of a line
// (UTF-16 ranges of the line; the value runs to the line's end, white
// space trimmed). A name may hold the "|", ",", "'", "`", ">", "~" or spaces
// recognition reads for a "_"; the "=" may read as a dash ("CARD_NUMBER—x…", "API_KEY-x…").
struct Assignment {
    int32_t nameStart = 0, nameEnd = 0;
    int32_t valueStart = 0, valueEnd = 0;
};
std::optional<Assignment> assignmentIn(const icu::UnicodeString& line);

NameKind nameKind(const icu::UnicodeString& name);

ValueShape valueShape(const icu::UnicodeString& value);

// Whether a value under a name of that kind is to be covered: a password's
// unless it is a number, date or version; another secret's unless it is
// also a UUID or a lower-case hex hash; under a name that only mentions a
// secret, a value of 8 or more characters without a harmless shape; under
// any name, a value of a secret's shape.
bool isSecretValue(NameKind kind, const icu::UnicodeString& value);

// The part [start, end) of `value` that reads as a secret: the whole value
// when it is one token as recognised (up to a few gaps put in it), else
// its first secret-shaped word; nothing when none is.
std::optional<std::pair<int32_t, int32_t>> secretWithin(const icu::UnicodeString& value);

} // namespace glimra::privacy
