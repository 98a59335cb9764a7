#pragma once
// A password a call takes as the second string of a user and password:
// a pair after a keyword that names credentials (`requests.get(url,
// auth=("deploy", "…"))`, `session.auth = ("deploy", "…")`,
// `credentials=["ci", "…"]`), or the string at the password's place among
// the arguments of a credential's constructor or a login's call
// (`HTTPBasicAuth("deploy", "…")`, `new NetworkCredential(user, "…")`,
// `smtp.login("u", "…")`, `smtp.PlainAuth("", "u", "…", host)`). Pure
// functions; any thread.

#include <vector>

#include <unicode/unistr.h>

#include "GlimraCore/Privacy/AssignmentSyntax.hpp"

namespace glimra::privacy {

// Each such password of the line, by its place (its name's range empty, at
// the pair's opening sign).
std::vector<Assignment> credentialPairPasswords(const icu::UnicodeString& line);

} // namespace glimra::privacy
