#pragma once
// What a value looks like, whatever its name is called: a secret (a long
// run of mixed capitals, small letters and digits, or a long base64 run,
// read through the gaps and signs recognition puts in a token), a harmless
// setting (a number, a date, a version, a word, a link without a
// credential, a UUID, a hex hash) or neither. Pure functions; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <unicode/unistr.h>

namespace glimra::privacy {

enum class ValueShape { secret, harmless, other };

// The shapes a value is told by, one of each (the first that fits, in this order
// but for `random`, which comes after the harmless shapes).
enum class ValueClass {
    reference,  // where a secret is kept, not the secret: "${API_KEY}", "{{ secrets.X }}",
                // "<your-api-key>", "Bearer {token}", "process.env.API_KEY", "$(cat …)"
    masked,     // a value kept back behind one repeated character: "********", "gho_****…", "sk-XXXX…"
    publicKey,  // a key pair's public half: an SSH key's type, its blob, a comment
                // ("ssh-ed25519 AAAAC3Nz… ana@host", "ecdsa-sha2-nistp256 AAAAE2Vj…")
    random,     // a long mixed run, in a link or list too; digits grouped as a card
    longHex,    // 32 or more hex digits in one run
    digest,     // a shorter hex run, a hash split by signs, a digest named by its algorithm
    uuid,       //
    setting,    // a number, date, time, version or yes/no
    link,       // a URL or path whose every part is plain
    word,       // a short word, or small words joined by signs, as one token
    prose,      // plain words apart by spaces
    longOther,  // 8 or more characters of none of these shapes
    shortOther, // 4 to 7 such characters
    tiny,       // fewer than 4 characters
};
inline constexpr int kValueClassCount = 14;

ValueClass valueClass(const icu::UnicodeString& value);

// Whether `value` (or a token's body after its prefix, "gho_…") is a mask:
// one character, perhaps misread a few times, repeated in place of a secret.
bool isMaskedValue(const icu::UnicodeString& value);

// `random` is a secret's shape; the classes of 4 or more characters
// without a shape are "other"; the rest are harmless.
ValueShape valueShape(const icu::UnicodeString& value);

// The part [start, end) of `value` that reads as a secret: the whole value
// when it is one token as recognised (up to a few gaps put in it), else
// its first secret-shaped word; nothing when none is. A link after the
// token is never part of it.
std::optional<std::pair<int32_t, int32_t>> secretWithin(const icu::UnicodeString& value);

// The first password hash in `text` ("$apr1$…", "$2y$05$…", "{SSHA}…"),
// without the user or fields around it; a secret in any syntax.
std::optional<std::pair<int32_t, int32_t>> passwordHashIn(const icu::UnicodeString& text);

// The hash field of an htpasswd or shadow file's row ("admin:$2y$12$…",
// "ci:{SHA}…", "root:$6$…:19700:0:…"): from the scheme's mark to the
// field's end, gaps and signs recognition put in it included; an htdigest
// row's digest ("ops:staff area:77e0…"); nothing for
// a row without a hash ("app:x:1000:1000::/home/app:/bin/sh").
std::optional<std::pair<int32_t, int32_t>> passwordHashFieldIn(const icu::UnicodeString& row);

// Whether `text` is one run of no white space with many different signs
// in it (eight or more), as a generated key or salt is ("b=<K_Hn…;OZxG:…"):
// what looks like a placeholder or a list's pair in it is part of it. A
// list of pairs holds two or three ("Server=db;Password=…", "a=1&b=2").
bool isFullOfSigns(const icu::UnicodeString& text);

// The text with ASCII letters in small case and every other character as "?".
std::string lowerAscii(const icu::UnicodeString& text);

} // namespace glimra::privacy
