#pragma once
// Passwords that a login script or a login file gives by their place on a
// row: an `expect` script's `send "…\r"` that answers a password prompt
// (`expect "*assword:"`), and pppd's `chap-secrets`/`pap-secrets` rows
// (`client server secret [addresses]`, the secret the third field).
// Pure functions; any thread.

#include <vector>

#include <unicode/unistr.h>

#include "GlimraCore/Privacy/NextRowValue.hpp"

namespace glimra::privacy {

// The strings `send` types right after an `expect` that waits for a
// password or passphrase prompt; a variable (`$password`, `$env(PASS)`),
// a command's result (`[exec …]`) or an empty string is none.
std::vector<RowPart> expectSentPasswords(const std::vector<icu::UnicodeString>& texts);

// The secrets of the rows printed after a command that names a PPP
// secrets file (`cat /etc/ppp/chap-secrets`), or below such a file's
// header comment (`# client server secret IP addresses`), up to the next
// prompt: each row's third field, its quotes left out; "*", "-" and an
// empty string are none.
std::vector<RowPart> pppSecretFields(const std::vector<icu::UnicodeString>& texts);

} // namespace glimra::privacy
