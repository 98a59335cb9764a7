#pragma once
// The text a value written in base64 stands for, where it stands for
// text: a Kubernetes secret's `data:`, a basic credential, a file put in a
// variable. A value cut at a row's end is read as far as it goes. Pure
// functions; any thread.

#include <optional>

#include <unicode/unistr.h>

namespace glimra::privacy {

// The printable text `value` decodes to (standard or URL-safe alphabet,
// padded or not); nothing for a value of other signs, one too short to
// say, or one that decodes to bytes that are no text (a random key).
std::optional<icu::UnicodeString> base64Text(const icu::UnicodeString& value);

// Whether `value` starts with the base64 of a block anyone may read: a
// certificate's or a public key's opening armour line ("LS0tLS1CRUdJTiBDRVJU…",
// a kubeconfig's `certificate-authority-data`), also with a zero read as "O".
bool opensPublicBlock(const icu::UnicodeString& value);

} // namespace glimra::privacy
