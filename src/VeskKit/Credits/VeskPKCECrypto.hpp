#pragma once
// PKCE values for the browser sign-in (S256): random URL-safe strings from the
// kernel's random source and the SHA-256 code challenge. Any thread.

#include <cstddef>
#include <string>
#include <string_view>

namespace vesk::pkce {

// `byteCount` random bytes as URL-safe Base64 without padding. There is no
// weaker fallback: when getrandom fails this throws VeskCreditsError
// (signInFailed).
std::string randomBase64URL(std::size_t byteCount);
// SHA-256 of the UTF-8 bytes, encoded the same way (43 characters).
std::string sha256Base64URL(std::string_view text);
// URL-safe Base64 without padding.
std::string base64URL(std::string_view bytes);

} // namespace vesk::pkce
