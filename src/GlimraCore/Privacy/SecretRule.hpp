#pragma once
// Whether a named value is a secret: one table of what the name says
// (`NameKind`) against the value's shape (`ValueClass`). A value of a
// secret's shape is one under any name; a name can only make a short or
// plain value a secret (a password under a password's name) or a value
// harmless by saying what it is (an ID, a URL, a digest, a public key).
// Pure functions; any thread.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <unicode/unistr.h>

#include "GlimraCore/Privacy/AssignmentSyntax.hpp"

namespace glimra::privacy {

// What a name says of its value, by its parts (split at signs, gaps and
// camel case, trailing digits dropped), the last part that says something
// deciding:
enum class NameKind {
    password,   // the last part names a password ("DB_PASSWORD", "SMTP_PASS")
    secret,     // it names a secret ("CLIENT_SECRET", "API_KEY", "X-Api-Key", "AccountKey",
                // a secret's id "SecretID", which is the secret itself)
    credential, // something that authenticates ("SMS_GATEWAY_AUTH", "OTP_SENDER_CRED",
                // "ZENDESK_TOK", "grafanaHmac", a query's "code"), or such a part
                // comes before a last part that says nothing ("API_KEY_PROD",
                // "SECRET_BACKEND")
    token,      // a bearer token ("GITHUB_TOKEN", "X-Consul-Token"): one that
                // may be a bare UUID, as ACL systems hand them out
    describes,  // what the value is ("SSH_KEY_TYPE", "TOKEN_ENDPOINT", "GIT_SHA", "KEY_ID", "AuthServer")
    published,  // a value meant to be given out: a key pair's public half ("PublicKey",
                // "SSH_PUBLIC_KEY", "pubkey"), whatever its shape
    identifier, // an id's word alone ("ID", "UUID"), as a listing heads a record's
                // own id; generated ids look random, so the shape says nothing
    plain,      // nothing of the kind ("NEWSLETTER_PROVIDER", "PORT")
};
inline constexpr int kNameKindCount = 8;

// Whether the kind says the value is kept from others.
inline bool namesASecret(NameKind kind) {
    return kind == NameKind::password || kind == NameKind::secret || kind == NameKind::credential ||
           kind == NameKind::token;
}

NameKind nameKind(const icu::UnicodeString& name);
// The same for an assignment of `line`; "-pS3cret" names a password.
// An option names a password for the command that reads it so
// ("redis-cli -a", "sshpass -p", "gh secret set … --body", "curl -u ops:pw").
NameKind nameKind(const icu::UnicodeString& line, const Assignment& assignment);

// The assignment with its value narrowed to the password, where an
// option's value joins a user and the password ("curl -u ops:pw" → "pw",
// "smbclient -U ops%pw"); the same assignment otherwise.
Assignment passwordPartOf(const icu::UnicodeString& line, Assignment assignment);

// The options that carry a key and its secret value ("--from-literal=KEY=value"
// after `kubectl create secret`) with the option's "=" read as a dash
// ("--from-literal-relay-h"), which the syntax reads as one long option:
// each as the option and its value.
std::vector<Assignment> passwordOptionsReadWithDash(const icu::UnicodeString& line);

// The table's verdict for the value under a name of that kind.
bool isSecretValue(NameKind kind, const icu::UnicodeString& value);

// The part [start, end) of `value` to cover under a name of that kind: a
// value of a secret's shape as `secretWithin` finds it, any other secret
// whole (white space around it left out); nothing for a harmless one.
std::optional<std::pair<int32_t, int32_t>> secretPartOf(NameKind kind, const icu::UnicodeString& value);

// What a command line says of the value it prints on the rows after it,
// as a name says it of a value. A secret store's value is a secret
// whatever its shape (a password's kind), unless the field printed says
// what it is ("-field=url", "{.metadata.name}"): `kubectl get secret …
// -o jsonpath=… | base64 -d`, `vault kv get -field=…`, `aws secretsmanager
// get-secret-value … SecretString`, `gcloud secrets versions access`, `az
// keyvault secret show --query value`, `pass show`, `op read`, `doppler
// secrets get --plain`, `security find-generic-password -w`. A variable
// printed by its name (`echo $GITHUB_TOKEN`, `printenv DB_PASSWORD`) is
// judged by that name. Nothing for any other line (`echo aGk= | base64 -d`).
struct PrintedValue {
    NameKind kind;
    // Where the command starts: what comes before it is the shell's prompt.
    int32_t commandStart;
    // An interpreter's input row (`irb(main):003:0> ENV["STRIPE_KEY"]`,
    // `In [4]: os.environ["DB_PASSWORD"]`, `> process.env.API_KEY`,
    // `Rails.application.credentials.db_password`): its prompt counts up.
    bool interpreter = false;
    // The interpreter reads an environment variable or a setting by its
    // name (`ENV["X"]`, `process.env.X`, `config.X`, `settings.X`).
    bool variable = false;
    // The command prints its value alone on one row (`heroku auth:token`,
    // `secret-tool lookup`): the rows after that one are none of it.
    bool oneRow = false;
    // A file of secrets printed whole (`cat ~/.google_authenticator`): each
    // row is one but those a `"` starts, its options.
    bool secretFile = false;
};
std::optional<PrintedValue> printedValueOf(const icu::UnicodeString& commandLine);

// Whether `row` is past the end of such a file: it holds one word a row,
// but its options; a row of three words or more is the next command or
// its output.
bool endsSecretFile(const icu::UnicodeString& row);

// Whether `value`, printed on a row after `printed`, is a secret: by the
// rule table under its kind, or, for a variable an interpreter reads under
// a name that says nothing, by a key's shape: a run of at least 16 capitals
// and digits of hex, both in it (`=> "884CAB16F84A10441D"`). Digests print
// in small letters; a name that says a digest, a commit or an id keeps its
// value harmless.
bool isSecretPrintedValue(const PrintedValue& printed, const icu::UnicodeString& value);

// Where the value an interpreter printed starts on its row: after "=> " or
// "Out[3]: ", else at 0.
int32_t printedResultStart(const icu::UnicodeString& row);

} // namespace glimra::privacy
