#include "GlimraCore/Privacy/SecretRule.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include <memory>

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "GlimraCore/Privacy/Base64Payload.hpp"
#include "GlimraCore/Privacy/BuiltInPattern.hpp"
#include "GlimraCore/Privacy/LineWords.hpp"
#include "GlimraCore/Privacy/SecretValueShape.hpp"

namespace glimra::privacy {

namespace {

// Which values are covered, by what the name says (rows) and the value's
// shape (columns, in `ValueClass` order).
constexpr bool S = true;  // a secret
constexpr bool H = false; // harmless
constexpr std::array<std::array<bool, kValueClassCount>, kNameKindCount> kCovered{{
    //  reference masked publicKey random longHex digest uuid setting link word prose longOther shortOther tiny
    {H, H, H, S, S, S, S, H, H, S, H, S, S, H}, // password
    {H, H, H, S, S, H, S, H, H, S, H, S, S, H}, // secret
    {H, H, H, S, S, H, H, H, H, H, H, S, H, H}, // credential
    {H, H, H, S, S, H, S, H, H, H, H, S, H, H}, // token
    {H, H, H, S, H, H, H, H, H, H, H, H, H, H}, // describes
    {H, H, H, H, H, H, H, H, H, H, H, H, H, H}, // published
    {H, H, H, H, H, H, H, H, H, H, H, H, H, H}, // identifier
    {H, H, H, S, H, H, H, H, H, H, H, H, H, H}, // plain
}};
static_assert(static_cast<int>(ValueClass::reference) == 0);
static_assert(static_cast<int>(NameKind::plain) + 1 == kNameKindCount);
static_assert(static_cast<int>(ValueClass::tiny) + 1 == kValueClassCount);

constexpr std::size_t kMaxUnnamedPerPart = 1;

bool endsWith(std::string_view part, std::string_view suffix) {
    return part.size() >= suffix.size() && part.compare(part.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A part may hold one character recognition could not name ("?", as
// `lowerAscii` writes it), standing for any letter of the word ("?d" for "id").
bool sameWord(std::string_view part, std::string_view word) {
    if (part.size() != word.size()) return false;
    std::size_t unnamed = 0;
    for (std::size_t i = 0; i < part.size(); ++i)
        if (part[i] == '?' ? ++unnamed > kMaxUnnamedPerPart : part[i] != word[i]) return false;
    return unnamed < part.size();
}

template <std::size_t N> bool isOneOf(std::string_view part, const std::array<std::string_view, N>& words) {
    return std::any_of(words.begin(), words.end(), [&](std::string_view word) { return sameWord(part, word); });
}

// Parts that name a password; "PGPASSWORD" is PostgreSQL's variable for one,
// "authtok" PAM's and SSSD's word for it, "psk" a network's pre-shared key.
constexpr auto kPasswordParts = std::to_array<std::string_view>(
    {"password", "passwd", "pwd", "pass", "passphrase", "pw", "pgpassword", "authtok", "psk"});
// A word glued before a password's part, or before "auth", names a
// password as one part ("requirepass", "masterauth", "rootpassword",
// LDAP daemons' "bindpw" and "rootpw"); this
// many letters before it at least ("oauth", "bypass" are none), and the
// words that only end so.
constexpr std::size_t kMinGluedLetters = 4;
constexpr auto kGluedPasswordEnds = std::to_array<std::string_view>({"password", "passwd", "pass", "pw", "auth"});
constexpr auto kWordsEndingSo = std::to_array<std::string_view>({"trespass", "overpass", "underpass", "encompass"});
// Parts before "key" that make the name a secret's ("API_KEY", "PRIVATE_KEY",
// "AWS_SECRET_ACCESS_KEY", "AccountKey"), and names of one part that say the same.
constexpr auto kSecretKeyQualifiers = std::to_array<std::string_view>({"api", "access", "private", "account"});
constexpr auto kSecretParts = std::to_array<std::string_view>({"apikey", "accountkey", "privatekey", "accesstoken"});
// Parts before "key" that make it a key pair's public half ("PUBLIC_KEY",
// "pub_key"), and names of one part that say the same.
// Verbs before "key" in an option that picks a key pair by its id or
// fingerprint ("--encrypt-key 7DC7401C7D383EF6", "--sign-key").
constexpr auto kKeyPickingVerbs = std::to_array<std::string_view>({"encrypt", "sign"});
// A publishable key is given to browsers and apps by design.
constexpr auto kPublicKeyQualifiers = std::to_array<std::string_view>({"public", "pub", "publishable"});
constexpr auto kPublicKeyParts = std::to_array<std::string_view>({"publickey", "pubkey"});
// Parts of a name that say its value authenticates; "…key" and "…token" too.
constexpr auto kCredentialParts = std::to_array<std::string_view>(
    {"auth", "authorization", "cred", "creds", "credential", "credentials", "pat", "salt", "signature", "sig", "bearer",
     "session", "cookie", "signing", "private", "tok", "hmac", "oauth"});
// Names that say so only alone: an OAuth "code" in a query ("?code=…"),
// unlike "ERROR_CODE" or "COUNTRY_CODE".
constexpr auto kCredentialNames = std::to_array<std::string_view>({"code"});
// Parts that say so only last: "X-Gcp-Access", "STAGING_ACCESS", unlike "ACCESS_LOG".
constexpr auto kCredentialLastParts = std::to_array<std::string_view>({"access"});
// Parts of a name that say what its value is; a reference says where a
// secret is kept ("secretKeyRef", "API_KEY_REF"), not what it is; a
// command, how to fetch it ("credential_process", "password_command").
constexpr auto kDescribingParts = std::to_array<std::string_view>(
    {"id",      "ids",      "uuid",     "guid",     "type",     "kind",      "name",      "names",    "label",
     "size",    "length",   "len",      "count",    "days",     "hours",     "minutes",   "seconds",  "secs",
     "ms",      "ttl",      "timeout",  "interval", "expiry",   "expires",   "at",        "date",     "time",
     "version", "ver",      "url",      "uri",      "endpoint", "host",      "domain",    "port",     "path",
     "file",    "dir",      "region",   "mode",     "format",   "alg",       "algorithm", "header",   "prefix",
     "suffix",  "column",   "flag",     "enabled",  "sha",      "md",        "hash",      "digest",   "checksum",
     "commit",  "revision", "rev",      "etag",     "build",    "server",    "issuer",    "audience", "realm",
     "address", "addr",     "redirect", "callback", "ref",      "reference", "process",   "command",  "cmd"});

// An id's words that name a record's own id when they are the whole name.
constexpr auto kIdentifierNames = std::to_array<std::string_view>({"id", "ids", "uuid", "guid"});

// An id glued to what it names, as a name reads with its capital lost
// ("Accountid", "clientid", "tenantid"): this many letters before "id" at
// least ("valid", "rapid" are none), and the words that only end so.
constexpr std::size_t kMinGluedIdLetters = 4;
constexpr auto kWordsEndingInId = std::to_array<std::string_view>({"android", "liquid", "hybrid"});

// Options that carry a password, by the command that reads them: the same
// letter is a port or a database elsewhere ("redis-cli -p 6379", "mysql -p
// shop", where only "-pS3cret" written on is one). "login" stands for
// `docker login`, `podman login`, `helm registry login` and the like; a
// command of two words names a subcommand ("gh secret set NAME --body …").
// Where the value joins a user and the password ("curl -u ops:pw",
// "smbclient -U ops%pw"), the password is what follows the sign, and a
// user alone (the command asks for the password) holds none.
struct PasswordOption {
    std::string_view option, commands; // the commands apart by ","
    UChar afterSign = 0;
    // The value names the password's source: "pass:" the password itself,
    // "env:", "file:", "fd:" or "stdin" where it is kept.
    bool namesSource = false;
    // Written after a "/" instead of a dash, as Windows tools take it ("/p:pw").
    bool slash = false;
    // A value every install ships with that gives nothing away.
    const char16_t* keptDefault = nullptr;
};
// The net-snmp tools that take SNMPv3's passphrases.
constexpr std::string_view kSnmpCommands =
    "snmpwalk,snmpget,snmpset,snmpbulkwalk,snmpbulkget,snmpgetnext,snmptable,snmptrap,snmpinform,snmpdelta,snmpstatus";
constexpr std::string_view kFreeRdpCommands = "xfreerdp,xfreerdp3,wlfreerdp,wlfreerdp3,sdl-freerdp,sdl-freerdp3";
constexpr PasswordOption kPasswordOptions[] = {
    {"a", "redis-cli"},
    {"p", "sshpass,mongo,mongosh,mongodump,mongorestore,mongoexport,mongoimport,cqlsh,login,smbmap,evil-winrm"},
    {"w", "ldapsearch,ldapmodify,ldapadd,ldapdelete,ldapwhoami,ldappasswd"},
    {"P", "sqlcmd,bcp,mosquitto_pub,mosquitto_sub,zip,unzip"},
    {"storepass", "keytool"},
    {"keypass", "keytool"},
    {"srcstorepass", "keytool"},
    {"deststorepass", "keytool"},
    // A key's new and old passphrase ("-N ''" sets none); Neo4j's, etcd's
    // ("root:pw"; "root" alone asks) and a NuGet source's password.
    {"N", "ssh-keygen"},
    {"P", "ssh-keygen"},
    {"p", "cypher-shell"},
    {"user", "etcdctl", u':'},
    {"p", "dotnet nuget"},
    {"k", "openssl"},
    {"passin", "openssl", 0, true},
    {"passout", "openssl", 0, true},
    {"body", "gh secret"},
    {"b", "gh secret"},
    {"u", "curl", u':'},
    {"user", "curl", u':'},
    {"U", "curl", u':'},
    {"proxy-user", "curl", u':'},
    // `ldappasswd -s` sets the new password; "-S" asks for it.
    {"s", "ldappasswd"},
    // SNMPv3's authentication and privacy passphrases; "-a"/"-x" name their protocols.
    {"A", kSnmpCommands},
    {"X", kSnmpCommands},
    // SNMPv1/v2c's community, a password sent in the clear; "public" is the
    // read-only one every agent answers by default.
    {"c", kSnmpCommands, 0, false, false, u"public"},
    // Samba's tools and `net ads join` take "DOMAIN\\user%password".
    {"user", "smbclient,rpcclient,smbget,smbcacls,smbtree,net", u'%'},
    {"U", "smbclient,rpcclient,smbget,smbcacls,smbtree,net", u'%'},
    // The literals of a secret being made, whatever their keys: each
    // "KEY=value" a secret's key and its value.
    {"from-literal", "create secret", u'='},
    // Remote consoles of servers and desktops.
    {"P", "ipmitool,ipmiutil"},
    {"y", "ipmitool"},
    {"p", "racadm,rdesktop"},
    // FreeRDP's clients: the password, a gateway's and a hash to pass.
    {"p", kFreeRdpCommands, 0, false, true},
    {"password", kFreeRdpCommands, 0, false, true},
    {"gp", kFreeRdpCommands, 0, false, true},
    {"gateway-password", kFreeRdpCommands, 0, false, true},
    {"pth", kFreeRdpCommands, 0, false, true},
};

// Sources of a password an option names that keep it elsewhere, and the
// one that gives it on the line.
constexpr const char16_t* kPasswordSources[] = {u"env:", u"file:", u"fd:", u"stdin"};
constexpr const char16_t* kGivenPasswordSource = u"pass:";

// Commands that print a value kept in a secret store (password managers,
// the keyring's `secret-tool lookup`, `systemd-creds cat`, a CLI's own
// token); one that copies it to the clipboard instead (`pass show -c`)
// prints none. Recognition may read the spaces between their words as "_"
// ("billing %_kubectl ost secret"), and lose a word (so "get" is not asked
// for).
constexpr const char* kSecretStoreCommandExpression =
    R"((?<![A-Za-z0-9])(?:kubectl|oc)[\s_].*?(?<![A-Za-z0-9])secrets?(?![A-Za-z0-9]).*?)"
    R"((?:jsonpath|template|base64[\s_]+(?:-d|--decode|-D)(?![A-Za-z0-9])))"
    R"(|(?<![A-Za-z0-9])(?:kubectl[\s_]+)?view-secret(?![A-Za-z0-9]))"
    R"(|(?<![A-Za-z0-9])vault[\s_]+(?:kv[\s_]+get|read)(?![A-Za-z0-9]).*?[\s_]-field[=\s_])"
    R"(|(?<![A-Za-z0-9])aws[\s_]+secretsmanager[\s_]+get-secret-value(?![A-Za-z0-9]).*?SecretString)"
    R"(|(?<![A-Za-z0-9])gcloud[\s_]+secrets[\s_]+versions[\s_]+access(?![A-Za-z0-9]))"
    R"(|(?<![A-Za-z0-9])az[\s_]+keyvault[\s_]+secret[\s_]+show(?![A-Za-z0-9]).*?--query[\s_=]+["']?value)"
    R"(|(?<![A-Za-z0-9])pass[\s_]+show(?![A-Za-z0-9])(?!.*[\s_](?:-c|--clip)(?![A-Za-z0-9\-])))"
    R"(|(?<![A-Za-z0-9])op[\s_]+(?:read[\s_]+["']?op://|item[\s_]+get(?![A-Za-z0-9]).*?--fields?(?![A-Za-z0-9])))"
    R"(|(?<![A-Za-z0-9])doppler[\s_]+secrets[\s_]+get(?![A-Za-z0-9]).*?--plain)"
    R"(|(?<![A-Za-z0-9])security[\s_]+find-(?:generic|internet)-password(?![A-Za-z0-9]).*?[\s_]-w(?![A-Za-z0-9]))"
    R"(|(?<![A-Za-z0-9])secret-tool[\s_]+lookup(?![A-Za-z0-9]))"
    R"(|(?<![A-Za-z0-9])bw[\s_]+get[\s_]+(?:password|totp|notes)(?![A-Za-z0-9]))"
    R"(|(?<![A-Za-z0-9])gopass[\s_]+(?:show|cat)(?![A-Za-z0-9])(?!.*[\s_](?:-c|--clip)(?![A-Za-z0-9\-])))"
    R"(|(?<![A-Za-z0-9])systemd-creds[\s_]+(?:cat|decrypt)(?![A-Za-z0-9]))"
    R"(|(?<![A-Za-z0-9])heroku[\s_]+auth:token(?![A-Za-z0-9]))"
    // An SMTP server's prompt for the password in base64 ("Password:", "password:").
    R"(|^\s*334[\s_]+(?:UGFzc3dvcmQ6|cGFzc3dvcmQ6)\s*$)";
// Those of them that print one value alone on one row.
constexpr const char* kOneRowStoreCommandExpression =
    R"((?<![A-Za-z0-9])(?:secret-tool[\s_]+lookup|bw[\s_]+get|systemd-creds[\s_]+(?:cat|decrypt)|heroku[\s_]+auth:token|334[\s_]+(?:UGFzc3dvcmQ6|cGFzc3dvcmQ6))"
    R"(|gopass[\s_]+(?:show|cat)(?=.*[\s_](?:-o|--password)(?![A-Za-z0-9\-])))(?![A-Za-z0-9]))";
// A command that prints a file of one-time password secrets whole; the
// dot of its name may read as a comma.
constexpr const char* kSecretFileCommandExpression =
    R"((?<![A-Za-z0-9])(?:cat|head|tail|less|more|bat)[\s_][^|;&]*[.,]google_authenticator(?![A-Za-z0-9_]))";
// Commands that make a new secret, or hand out a CLI's own token, and print
// it alone on one row: a framework's key or secret (`artisan
// key:generate --show`, `rails secret`, `mix phx.gen.secret`), a login's
// token (`gh auth token`, `gcloud auth print-access-token`, `fly auth
// token`). Piped into another command, or asked for help, they print no secret.
constexpr const char* kSecretPrinterExpression =
    R"((?<![A-Za-z0-9])(?:(?:php[\s_]+)?artisan[\s_]+key:generate(?=[^|]*[\s_]--show(?![A-Za-z0-9\-])))"
    R"(|(?:bin/)?(?:rails|rake)[\s_]+secret|mix[\s_]+phx\.gen\.secret|gh[\s_]+auth[\s_]+token)"
    R"(|gcloud[\s_]+auth[\s_]+print-(?:access|identity)-token|fly(?:ctl)?[\s_]+auth[\s_]+token))"
    R"((?![A-Za-z0-9:\-])(?![^|]*\|)(?![^|]*[\s_](?:--help|-h)(?![A-Za-z0-9\-])))";
// Terraform's output of one value, raw: printed alone on the next row and
// judged by the output's name when it names a secret ("db_password").
constexpr const char* kRawOutputExpression =
    R"((?<![A-Za-z0-9])terraform[\s_]+output(?:[\s_]+-[a-z\-]+)*[\s_]+-raw[\s_=]+["']?([A-Za-z_][A-Za-z0-9_\-]*))"
    R"((?![^|]*\|))";
// Fields of a secret store's item that say whom or where it is for: the
// value printed under them is no secret.
constexpr auto kAccountFields = std::to_array<std::string_view>(
    {"username", "user", "login", "email", "mail", "url", "website", "host", "hostname", "title", "account"});
// The field such a command prints, where it names one.
constexpr const char* kPrintedFieldExpression = R"(\.(?:data|stringData|metadata)\.([A-Za-z0-9_\-]+))"
                                                R"x(|index[\s_]+\.data[\s_]+"([^"]+)")x"
                                                R"(|[\s_]-field[=\s_]+["']?([A-Za-z0-9_\-]+))"
                                                R"(|--fields?[=\s_]+(?:label=)?([A-Za-z0-9_\-]+))"
                                                R"(|op://[^\s'"]+/([A-Za-z0-9_\-]+))";
// A variable printed by its name: "echo $NAME", "echo \"${NAME}\"",
// "printenv NAME", PowerShell's "$env:NAME" or "Write-Output $env:NAME".
constexpr const char* kPrintedVariableExpression =
    R"((?<![A-Za-z0-9])(?:echo|Write-Output)[\s_]+(?:-[neE][\s_]+)?["']?\$(?:env:)?\{?([A-Za-z_][A-Za-z0-9_]*)\}?["']?\s*$)"
    R"(|(?<![A-Za-z0-9])printenv[\s_]+([A-Za-z_][A-Za-z0-9_]*)\s*$)"
    R"(|(?:^|[>\s])(\$env:([A-Za-z_][A-Za-z0-9_]*))\s*$)";

// A credential inside decoded text: a link's user and password
// ("postgresql://app:pw@host"), a private key's armour, or the text a
// user and password joined by ":" (basic authentication's "ops:pw"; a
// host's port is digits alone).
constexpr const char* kCredentialInTextExpression =
    R"([A-Za-z][A-Za-z0-9+.\-]*://[^\s/:@]+:[^\s/@]+@|-----BEGIN [A-Z ]*PRIVATE KEY-----)"
    R"(|^[A-Za-z0-9_.@\-]+:(?![0-9]+$)[^\s:/][^\s:]*$)";
// An interpreter's prompt (irb, pry, IPython, Python, node, iex) and an
// expression that reads a variable or a credential at the end of its
// input row: what the interpreter prints after it is that value.
constexpr const char* kReplPromptExpression =
    R"(^\s*(?:irb\(\w*\)(?::\d+)*[>*]|\[\d+\]\s*pry\(\w*\)[>*]|In\s*\[\d+\]:|>>>|>|iex\(\d+\)>)\s*)";
// A quote as a small font's glyphs may read it: straight, curly, or "*".
constexpr std::u16string_view kQuotesAsRead = u"'\"*\u201C\u201D\u2018\u2019";

// A regular expression's set of those quotes, with `more` (ASCII) in it too.
std::string quotesAsReadSet(std::string_view more = "") {
    std::string set = "[" + std::string(more);
    for (const char16_t c : kQuotesAsRead) {
        char hex[8];
        const auto end = std::to_chars(hex, hex + sizeof hex, static_cast<unsigned>(c), 16).ptr;
        set += "\\x{" + std::string(hex, end) + "}";
    }
    return set + "]";
}

// A quote may read as any of those (a Ruby symbol's ":" opens a name too),
// an "[" as "(", and a letter of the name as a character not named.
std::string replVariableExpression() {
    return R"((?:ENV(?:\.fetch\(|[\[(])|os\.environ(?:\.get\(|\[)|(?:os\.|System\.)?getenv\(|process\.env\[|Deno\.env\.get\()"
           R"(|System\.get_env\()\s*)" +
           quotesAsReadSet(":") + R"(?([A-Za-z_][A-Za-z0-9_\x{FFFD}]*))" + quotesAsReadSet() +
           R"(?\s*(?:,[^)]*)?[\])}])"
           R"(|process\.env\.([A-Za-z_][A-Za-z0-9_]*))"
           R"(|(?<![A-Za-z0-9_.])(?:config|settings|CONFIG|Settings)\.([A-Za-z_][A-Za-z0-9_]*))";
}
constexpr const char* kReplStoreExpression =
    R"((?<![A-Za-z0-9_])(?:credentials|secrets)(?:\.|\[\s*:?["']?)([A-Za-z_][A-Za-z0-9_]*)(?:["']?\s*\])?)";
// What an interpreter writes before the value it prints ("=> ", "Out[3]: ").
constexpr const char* kReplResultExpression = R"(^\s*(?:=>|Out\s*\[\d+\]:)\s*)";

// The first group the match set, as text; empty when none.
icu::UnicodeString firstGroup(icu::RegexMatcher& matcher) {
    UErrorCode status = U_ZERO_ERROR;
    for (int32_t group = 1; group <= matcher.groupCount(); ++group) {
        const icu::UnicodeString text = matcher.group(group, status);
        if (U_SUCCESS(status) && !text.isEmpty()) return text;
        status = U_ZERO_ERROR;
    }
    return {};
}

bool isPassword(std::string_view part) {
    if (isOneOf(part, kPasswordParts)) return true;
    if (isOneOf(part, kWordsEndingSo)) return false;
    return std::any_of(kGluedPasswordEnds.begin(), kGluedPasswordEnds.end(), [&](std::string_view end) {
        return part.size() >= end.size() + kMinGluedLetters && endsWith(part, end);
    });
}
// A session cookie's name says it too ("PHPSESSID", "JSESSIONID").
bool isCredential(std::string_view part) {
    return endsWith(part, "key") || endsWith(part, "token") || endsWith(part, "secret") || endsWith(part, "sessid") ||
           endsWith(part, "sessionid") || isOneOf(part, kCredentialParts) || isPassword(part);
}

bool isAsciiAlnum(UChar c) { return c < 0x80 && u_isalnum(c); }
bool isAsciiLetter(UChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool isDescribing(std::string_view part) {
    if (isOneOf(part, kDescribingParts)) return true;
    return part.size() >= kMinGluedIdLetters + 2 && endsWith(part, "id") && !isOneOf(part, kWordsEndingInId);
}

// Words before "token" that make it a cursor or a request's own id
// ("next_token", "ClientToken" of an idempotent call), not a credential.
constexpr auto kCursorTokenQualifiers = std::to_array<std::string_view>(
    {"next", "page", "pagination", "continuation", "sync", "idempotency", "cancellation", "resume", "client"});

// Whether the name ends in a token's word (an ACL token, a bearer token),
// or is a secret's id: an ACL's "SecretID", AppRole's "secret_id", which
// are the secret itself and not an id naming it.
bool namesBearerToken(const std::vector<std::string>& parts) {
    const std::string& last = parts.back();
    const std::string_view before = parts.size() > 1 ? std::string_view(parts[parts.size() - 2]) : "";
    if ((last == "id" && before == "secret") || sameWord(last, "secretid")) return true;
    return endsWith(last, "token") && !isOneOf(before, kCursorTokenQualifiers);
}

// Whether parts[k] names a public key: "publickey", or "key" after "public".
bool namesPublicKey(const std::vector<std::string>& parts, std::size_t k) {
    return isOneOf(parts[k], kPublicKeyParts) ||
           (parts[k] == "key" && k > 0 && isOneOf(parts[k - 1], kPublicKeyQualifiers));
}

std::string utf8Of(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Whether name[i] is a character recognition could not name that stands
// for the first letter of a part: after a sign or at the start, before a
// letter or digit ("TRACE_\uFFFDD"). Between two letters it may as well be
// the "_" that parts them, and at a part's end the sign after it.
bool unnamedLetterAt(const icu::UnicodeString& name, int32_t i) {
    return name.charAt(i) == u'\uFFFD' && (i == 0 || !isAsciiAlnum(name.charAt(i - 1))) && i + 1 < name.length() &&
           isAsciiAlnum(name.charAt(i + 1));
}

// The parts, split at signs, gaps and camel case ("clientSecret", "s3Pwd"), trailing digits dropped.
std::vector<std::string> partsOf(const icu::UnicodeString& name) {
    std::vector<std::string> parts;
    auto inPart = [&](int32_t i) { return isAsciiAlnum(name.charAt(i)) || unnamedLetterAt(name, i); };
    for (int32_t i = 0; i < name.length();) {
        if (!inPart(i)) {
            ++i;
            continue;
        }
        int32_t end = i + 1;
        while (end < name.length() && inPart(end) &&
               !(u_isupper(name.charAt(end)) && (u_islower(name.charAt(end - 1)) || u_isdigit(name.charAt(end - 1)))))
            ++end;
        std::string part = lowerAscii(name.tempSubStringBetween(i, end));
        while (!part.empty() && std::isdigit(static_cast<unsigned char>(part.back()))) part.pop_back();
        if (!part.empty()) parts.push_back(part);
        i = end;
    }
    return parts;
}

// Whether `command` (a word, or two apart by a space) is one of the table's `commands`.
bool namesCommand(std::string_view commands, std::string_view command) {
    for (std::size_t from = 0; from <= commands.size();) {
        const std::size_t end = std::min(commands.find(',', from), commands.size());
        if (commands.substr(from, end - from) == command) return true;
        from = end + 1;
    }
    return false;
}

// The row of the table for the assignment's option ("-a x", "-px") when a
// command before it on the line, in the same pipeline step, reads it as a
// password; nothing otherwise.
const PasswordOption* passwordOptionOf(const icu::UnicodeString& line, const Assignment& assignment) {
    // The option's dash may read as a longer one ("redis-cli … —a 'pw'").
    if (assignment.nameStart == 0) return nullptr;
    const bool slash = line.charAt(assignment.nameStart - 1) == u'/';
    if (!slash && !u_strchr(u"-\u2013\u2014", line.charAt(assignment.nameStart - 1))) return nullptr;
    const std::string option = utf8Of(line.tempSubStringBetween(assignment.nameStart, assignment.nameEnd));
    // The step of the pipeline the option is in; a "|", ";" or "&" inside
    // quotes ("-D 'cn=a;dc=b'", "-H 'ldap://h/?a&b'") ends none.
    int32_t from = assignment.nameStart - 1;
    for (UChar quote = 0; from > 0; --from) {
        const UChar c = line.charAt(from - 1);
        if (quote != 0) {
            if (c == quote || (quote == u'"' && u_strchr(u"\u201C\u201D", c))) quote = 0;
        } else if (c == u'"' || c == u'\'' || c == u'\u201C' || c == u'\u201D') {
            quote = c == u'\'' ? c : u'"';
        } else if (u_strchr(u"|;&", c)) {
            break;
        }
    }
    std::vector<std::string> words;
    for (int32_t i = from; i < assignment.nameStart;) {
        while (i < assignment.nameStart && u_isUWhiteSpace(line.charAt(i))) ++i;
        int32_t end = i;
        while (end < assignment.nameStart && !u_isUWhiteSpace(line.charAt(end))) ++end;
        // A command may be given by its path ("/usr/bin/redis-cli").
        const int32_t slash = line.tempSubStringBetween(i, end).lastIndexOf(u'/');
        words.push_back(utf8Of(line.tempSubStringBetween(slash < 0 ? i : i + slash + 1, end)));
        i = end;
    }
    // A command of two words may read with a "_" for the space between
    // them ("kubectl create_secret_generic").
    std::vector<std::string> parts;
    for (const std::string& word : words)
        for (std::size_t from = 0; from <= word.size();) {
            const std::size_t end = std::min(word.find('_', from), word.size());
            if (end > from) parts.push_back(word.substr(from, end - from));
            from = end + 1;
        }
    for (const PasswordOption& p : kPasswordOptions) {
        if (p.option != option || p.slash != slash) continue;
        for (const std::string& word : words)
            if (!word.empty() && namesCommand(p.commands, word)) return &p;
        for (std::size_t k = 0; k + 1 < parts.size(); ++k)
            if (namesCommand(p.commands, parts[k] + " " + parts[k + 1])) return &p;
    }
    return nullptr;
}

bool isDashSign(UChar c) { return u_strchr(u"-\u2013\u2014", c) != nullptr; }

// Whether `c` is the sign, as recognition may read it: a "=" as a dash.
bool readsAsSign(UChar c, UChar sign) { return c == sign || (sign == u'=' && isDashSign(c)); }

// Where the password starts in such an option's value that joins a user
// and the password, or a key and its value; -1 when it holds no password.
int32_t passwordStartIn(const icu::UnicodeString& line, const Assignment& assignment, const PasswordOption& p) {
    if (p.keptDefault) {
        icu::UnicodeString value = line.tempSubStringBetween(assignment.valueStart, assignment.valueEnd);
        value.trim();
        if (value.length() >= 2 && u_strchr(u"'\"", value.charAt(0)) &&
            value.charAt(value.length() - 1) == value.charAt(0))
            value = icu::UnicodeString(value, 1, value.length() - 2);
        if (value == icu::UnicodeString(p.keptDefault)) return -1;
    }
    if (p.namesSource) {
        const icu::UnicodeString value = line.tempSubStringBetween(assignment.valueStart, assignment.valueEnd);
        for (const char16_t* kept : kPasswordSources)
            if (value.startsWith(icu::UnicodeString(kept))) return -1;
        const icu::UnicodeString given(kGivenPasswordSource);
        return assignment.valueStart + (value.startsWith(given) ? given.length() : 0);
    }
    if (p.afterSign == 0) return assignment.valueStart;
    // An assignment already narrowed to the password starts after the
    // sign; the option's own "=" ("--from-literal=") is no such sign.
    if (assignment.valueStart - 1 > assignment.nameEnd &&
        readsAsSign(line.charAt(assignment.valueStart - 1), p.afterSign))
        return assignment.valueStart;
    const icu::UnicodeString value = line.tempSubStringBetween(assignment.valueStart, assignment.valueEnd);
    int32_t sign = value.indexOf(p.afterSign);
    // A key's "=" read as a dash ("relay-h"); a dash inside the key is
    // taken for it only when no "=" stands there ("app-token=…").
    for (int32_t i = 0; sign < 0 && i < value.length(); ++i)
        if (readsAsSign(value.charAt(i), p.afterSign)) sign = i;
    return sign < 0 ? -1 : assignment.valueStart + sign + 1;
}

// Where the next option starts in a password [start, end) that runs on to
// it, the space before it read as "_" ("-w falcon.river.39_-b"): a short
// option's letter or a long option's name to the value's end; -1 otherwise.
int32_t nextOptionReadOn(const icu::UnicodeString& line, int32_t start, int32_t end) {
    const int32_t gap = line.tempSubStringBetween(0, end).lastIndexOf(icu::UnicodeString(u"_-"));
    if (gap <= start) return -1;
    const int32_t name = gap + (gap + 2 < end && line.charAt(gap + 2) == u'-' ? 3 : 2);
    const bool longOption = name == gap + 3;
    if (name >= end || !isAsciiLetter(line.charAt(name)) || (!longOption && end - name != 1)) return -1;
    for (int32_t i = name; i < end; ++i)
        if (!isAsciiLetter(line.charAt(i)) && line.charAt(i) != u'-') return -1;
    return gap;
}

} // namespace

std::vector<Assignment> passwordOptionsReadWithDash(const icu::UnicodeString& line) {
    std::vector<Assignment> out;
    for (const PasswordOption& p : kPasswordOptions) {
        if (p.afterSign != u'=') continue;
        const icu::UnicodeString option = icu::UnicodeString::fromUTF8(p.option);
        for (int32_t at = line.indexOf(option); at >= 0; at = line.indexOf(option, at + 1)) {
            const int32_t nameEnd = at + option.length();
            if (at == 0 || !isDashSign(line.charAt(at - 1)) || nameEnd + 1 >= line.length() ||
                !isDashSign(line.charAt(nameEnd)) || u_isUWhiteSpace(line.charAt(nameEnd + 1)))
                continue;
            int32_t valueEnd = nameEnd + 1;
            while (valueEnd < line.length() && !u_isUWhiteSpace(line.charAt(valueEnd))) ++valueEnd;
            const Assignment a{at, nameEnd, nameEnd + 1, valueEnd};
            if (passwordOptionOf(line, a)) out.push_back(a);
        }
    }
    return out;
}

namespace {

// Whether decoded text holds a credential: a link with a password in it,
// a private key, or a pair the table takes for a secret ("password=…").
bool holdsCredential(const icu::UnicodeString& text) {
    static const auto credentials = compileBuiltInPattern(kCredentialInTextExpression);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(credentials->matcher(text, status));
    if (U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status)) return true;
    for (int32_t start = 0; start < text.length();) {
        int32_t end = text.indexOf(u'\n', start);
        if (end < 0) end = text.length();
        const icu::UnicodeString line = text.tempSubStringBetween(start, end);
        for (const Assignment& a : assignmentsIn(line)) {
            const NameKind kind = nameKind(line, a);
            if (namesASecret(kind) && isSecretValue(kind, line.tempSubStringBetween(a.valueStart, a.valueEnd)))
                return true;
        }
        start = end + 1;
    }
    return false;
}

// The value's class, a value in base64 by the text it stands for: one that
// holds a credential is a secret's whatever its name says, harmless text
// (a host, "true", a port) is judged as that text.
ValueClass judgedClass(const icu::UnicodeString& value) {
    const auto body = trimmedRange(value);
    if (!body) return valueClass(value);
    const auto text = base64Text(value.tempSubStringBetween(body->first, body->second));
    if (text && holdsCredential(*text)) return ValueClass::random;
    // A certificate's or public key's, also where misread signs keep the rest from decoding.
    if (opensPublicBlock(value.tempSubStringBetween(body->first, body->second))) return ValueClass::publicKey;
    if (!text) return valueClass(value);
    icu::UnicodeString flat(*text);
    flat.findAndReplace(icu::UnicodeString(u"\n"), icu::UnicodeString(u" "));
    return valueClass(flat.trim());
}

} // namespace

NameKind nameKind(const icu::UnicodeString& name) {
    const std::vector<std::string> parts = partsOf(name);
    if (parts.empty()) return NameKind::plain;
    // The part that says so decides as a credential's would ("PUBLIC_KEY_PEM").
    for (std::size_t k = parts.size(); k-- > 0;) {
        if (namesPublicKey(parts, k)) return NameKind::published;
        if (isDescribing(parts[k]) || isCredential(parts[k]) || isOneOf(parts[k], kCredentialLastParts)) break;
    }
    const std::string& last = parts.back();
    if (parts.size() == 1 && isOneOf(last, kCredentialNames)) return NameKind::credential;
    // An id of something else ("CLIENT_ID", "STRIPE_ID") may hold a
    // credential of a random shape; a record's own id under the word alone may not.
    if (parts.size() == 1 && isOneOf(last, kIdentifierNames)) return NameKind::identifier;
    if (parts.size() == 2 && last == "key" && isOneOf(parts.front(), kKeyPickingVerbs)) return NameKind::identifier;
    const std::string_view before = parts.size() > 1 ? std::string_view(parts[parts.size() - 2]) : "";
    if (isPassword(last) || (last == "phrase" && before == "pass")) return NameKind::password;
    if (endsWith(last, "secret") || isOneOf(last, kSecretParts) ||
        (last == "key" && isOneOf(before, kSecretKeyQualifiers)) || (last == "token" && before == "access"))
        return NameKind::secret;
    if (namesBearerToken(parts)) return NameKind::token;
    if (isCredential(last) || isOneOf(last, kCredentialLastParts)) return NameKind::credential;
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        if (isDescribing(*part)) return NameKind::describes;
        if (isCredential(*part)) return NameKind::credential;
    }
    return NameKind::plain;
}

NameKind nameKind(const icu::UnicodeString& line, const Assignment& assignment) {
    const icu::UnicodeString name = line.tempSubStringBetween(assignment.nameStart, assignment.nameEnd);
    if (assignment.attachedOption && name == icu::UnicodeString(u"p")) return NameKind::password;
    if (assignment.passwordByPlace) return NameKind::password;
    if (assignment.requestHeader && namesASecret(nameKind(name))) return NameKind::password;
    if (const PasswordOption* option = passwordOptionOf(line, assignment))
        return passwordStartIn(line, assignment, *option) < 0 ? NameKind::plain : NameKind::password;
    return nameKind(name);
}

Assignment passwordPartOf(const icu::UnicodeString& line, Assignment assignment) {
    const PasswordOption* option = passwordOptionOf(line, assignment);
    if (!option) return assignment;
    if (const int32_t start = passwordStartIn(line, assignment, *option); start > assignment.valueStart)
        assignment.valueStart = std::min(start, assignment.valueEnd);
    if (const int32_t next = nextOptionReadOn(line, assignment.valueStart, assignment.valueEnd); next >= 0)
        assignment.valueEnd = next;
    return assignment;
}

bool isSecretValue(NameKind kind, const icu::UnicodeString& value) {
    return kCovered[static_cast<std::size_t>(kind)][static_cast<std::size_t>(judgedClass(value))];
}

std::optional<std::pair<int32_t, int32_t>> secretPartOf(NameKind kind, const icu::UnicodeString& value) {
    const ValueClass shape = judgedClass(value);
    if (!kCovered[static_cast<std::size_t>(kind)][static_cast<std::size_t>(shape)]) return std::nullopt;
    const auto whole = trimmedRange(value);
    // A "|" inside a value of no spaces under a secret's name is one of its
    // signs (a salt's), not a gap recognition put in a token.
    const bool oneWord = whole && std::none_of(value.getBuffer() + whole->first, value.getBuffer() + whole->second,
                                               [](UChar c) { return u_isUWhiteSpace(c); });
    if (shape == ValueClass::random && !(namesASecret(kind) && oneWord && value.indexOf(u'|') >= 0))
        if (const auto part = secretWithin(value)) return part;
    return whole;
}

namespace {

// An interpreter's input row that reads a variable or a credential: judged
// by its name, a credential store's value as a password unless the name
// says what it is.
std::optional<PrintedValue> replPrintedValueOf(const icu::UnicodeString& line) {
    static const auto prompt = compileBuiltInPattern(kReplPromptExpression);
    static const auto variable = compileBuiltInPattern(replVariableExpression().c_str());
    static const auto store = compileBuiltInPattern(kReplStoreExpression);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> opening(prompt->matcher(line, status));
    if (U_FAILURE(status) || !opening->lookingAt(status) || U_FAILURE(status)) return std::nullopt;
    const int32_t start = opening->end(status);
    int32_t end = line.length();
    while (end > start && u_isUWhiteSpace(line.charAt(end - 1))) --end;
    const icu::UnicodeString input = line.tempSubStringBetween(start, end);
    for (const auto* pattern : {variable.get(), store.get()}) {
        std::unique_ptr<icu::RegexMatcher> m(pattern->matcher(input, status));
        if (U_FAILURE(status) || !m->find(status) || U_FAILURE(status) || m->end(status) != input.length()) {
            status = U_ZERO_ERROR;
            continue;
        }
        const NameKind kind = nameKind(firstGroup(*m));
        if (pattern == store.get() && kind != NameKind::describes && kind != NameKind::published)
            return PrintedValue{NameKind::password, start, true};
        return PrintedValue{kind, start, true, pattern == variable.get()};
    }
    return std::nullopt;
}

// A printed key's fewest hex digits, as `isSecretPrintedValue` takes it.
constexpr int32_t kMinPrintedHexKey = 16;

// Whether `value` (quotes around it left out) is one run of hex capitals
// and digits, both in it, of at least `kMinPrintedHexKey`.
bool isCapitalHexKey(const icu::UnicodeString& value) {
    int32_t start = 0, end = value.length();
    while (start < end && u_isUWhiteSpace(value.charAt(start))) ++start;
    while (end > start && u_isUWhiteSpace(value.charAt(end - 1))) --end;
    auto quote = [](UChar c) { return kQuotesAsRead.find(c) != std::u16string_view::npos; };
    if (end - start >= 2 && quote(value.charAt(start)) && quote(value.charAt(end - 1))) {
        ++start;
        --end;
    }
    if (end - start < kMinPrintedHexKey) return false;
    bool letter = false, digit = false;
    for (int32_t i = start; i < end; ++i) {
        const UChar c = value.charAt(i);
        if (c >= u'A' && c <= u'F')
            letter = true;
        else if (c >= u'0' && c <= u'9')
            digit = true;
        else
            return false;
    }
    return letter && digit;
}

} // namespace

int32_t printedResultStart(const icu::UnicodeString& row) {
    static const auto marker = compileBuiltInPattern(kReplResultExpression);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(marker->matcher(row, status));
    if (U_FAILURE(status) || !m->lookingAt(status) || U_FAILURE(status)) return 0;
    return m->end(status);
}

std::optional<PrintedValue> printedValueOf(const icu::UnicodeString& commandLine) {
    static const auto store = compileBuiltInPattern(kSecretStoreCommandExpression);
    static const auto field = compileBuiltInPattern(kPrintedFieldExpression);
    static const auto variable = compileBuiltInPattern(kPrintedVariableExpression);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher;
    // Whether `pattern` is found in the line; `matcher` holds where.
    auto found = [&](const icu::RegexPattern& pattern) {
        status = U_ZERO_ERROR;
        matcher.reset(pattern.matcher(commandLine, status));
        return U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status);
    };
    if (found(*store)) {
        const int32_t start = matcher->start(status);
        NameKind kind = NameKind::password;
        std::unique_ptr<icu::RegexMatcher> named(field->matcher(commandLine, status));
        if (U_SUCCESS(status) && named->find(status) && U_SUCCESS(status)) {
            const icu::UnicodeString fieldName = firstGroup(*named);
            const NameKind field = nameKind(fieldName);
            std::string lower;
            icu::UnicodeString(fieldName).toLower().toUTF8String(lower);
            if (field == NameKind::describes || field == NameKind::identifier || isOneOf(lower, kAccountFields))
                kind = NameKind::describes;
        }
        static const auto oneRow = compileBuiltInPattern(kOneRowStoreCommandExpression);
        PrintedValue printed{kind, start};
        printed.oneRow = matchesIn(*oneRow, commandLine);
        return printed;
    }
    static const auto secretFile = compileBuiltInPattern(kSecretFileCommandExpression);
    if (found(*secretFile)) {
        PrintedValue printed{NameKind::password, static_cast<int32_t>(matcher->start(status))};
        printed.secretFile = true;
        return printed;
    }
    static const auto printer = compileBuiltInPattern(kSecretPrinterExpression);
    if (found(*printer)) {
        PrintedValue printed{NameKind::password, matcher->start(status)};
        printed.oneRow = true;
        return printed;
    }
    static const auto rawOutput = compileBuiltInPattern(kRawOutputExpression);
    if (found(*rawOutput)) {
        PrintedValue printed{nameKind(matcher->group(1, status)), static_cast<int32_t>(matcher->start(status))};
        printed.oneRow = true;
        // Another output's value is judged as any row is.
        if (U_SUCCESS(status) && namesASecret(printed.kind)) return printed;
    }
    if (auto repl = replPrintedValueOf(commandLine)) return repl;
    if (!found(*variable)) return std::nullopt;
    // Groups 1 and 2 name the variable of "echo" and "printenv"; group 3 is
    // a bare "$env:NAME", group 4 its name.
    const bool bare = matcher->start(3, status) >= 0;
    const int32_t start = bare ? matcher->start(3, status) : matcher->start(status);
    const icu::UnicodeString printed = bare ? matcher->group(4, status) : firstGroup(*matcher);
    if (U_FAILURE(status)) return std::nullopt;
    return PrintedValue{nameKind(printed), start};
}

namespace {

// A secret file's option row: a quote, as read, starts it.
bool opensWithQuote(const icu::UnicodeString& text, int32_t at) {
    return kQuotesAsRead.find(static_cast<char16_t>(text.charAt(at))) != std::u16string_view::npos;
}

} // namespace

bool endsSecretFile(const icu::UnicodeString& row) {
    const auto body = trimmedRange(row);
    if (!body || opensWithQuote(row, body->first)) return false;
    // A gap recognition put in a seed or a code leaves two words.
    int32_t words = 0;
    for (int32_t k = body->first; k < body->second; ++k)
        if (!u_isUWhiteSpace(row.charAt(k)) && (k == body->first || u_isUWhiteSpace(row.charAt(k - 1)))) ++words;
    return words > 2;
}

bool isSecretPrintedValue(const PrintedValue& printed, const icu::UnicodeString& value) {
    if (printed.secretFile) {
        const auto body = trimmedRange(value);
        return body && !opensWithQuote(value, body->first);
    }
    if (isSecretValue(printed.kind, value)) return true;
    return printed.variable && printed.kind == NameKind::plain && isCapitalHexKey(value);
}

} // namespace glimra::privacy
