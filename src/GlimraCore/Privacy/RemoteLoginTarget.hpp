#pragma once
// A "user@host" that names a login on another machine, not a mail address:
// the target of a remote shell or copy ("ssh deploy@bastion.example.com"),
// a remote path ("git@github.com:acme/api.git", "ops@db.example.org:/srv"),
// or a link's user ("ssh://git@git.example.com/acme"). Pure; any thread.

#include <cstdint>

#include <unicode/unistr.h>

namespace glimra::privacy {

// Whether [start, end) of `line`, an address's shape, is such a login.
bool isRemoteLoginTarget(const icu::UnicodeString& line, int32_t start, int32_t end);

} // namespace glimra::privacy
