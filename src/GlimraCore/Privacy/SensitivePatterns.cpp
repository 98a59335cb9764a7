#include "GlimraCore/Privacy/SensitivePatterns.hpp"

#include <memory>
#include <stdexcept>
#include <string>

#include "GlimraCore/Privacy/BuiltInPattern.hpp"

namespace {

// Vendor token shapes, one alternative each: OpenAI secret keys, GitHub
// tokens (classic kinds and fine-grained), AWS key ids (long-term,
// temporary and the other unique-id prefixes; the "I" of the common ones
// read as "T", "1" or "l"), Google API keys, Slack tokens, JSON Web Tokens
// (the signature may be on the next row of a terminal) and bearer
// credentials; then GitLab personal access tokens, Slack webhook URLs,
// Stripe secret and restricted keys, npm tokens and Hugging Face tokens;
// Mailgun keys ("key-" and 32 hex digits), SendGrid keys, PyPI tokens and
// Docker personal access tokens; Shopify access tokens and shared secrets;
// then Vault service tokens, AWS session tokens, Atlassian API tokens, New
// Relic user keys, Grafana service-account tokens, Doppler, Pulumi,
// DigitalOcean, Databricks, Figma, Stripe webhook, Linear, Notion, age,
// Mapbox, Square, Replicate and Groq keys, Twilio API key ids, Airtable
// personal tokens, Braintree access tokens, Telegram bot tokens (33 characters
// after "AA", two more or fewer as recognition reads them), Discord bot tokens
// and Okta API tokens (the last three told by their shape, with both cases
// in them).
// An AWS key id's "I" may also read as "J", and a glyph of the 16 after it
// split in two or lost. A Twilio key id's 32 hex digits may read with a few
// capitals or a stray "I" or "l" among them, its "S" as a character
// recognition could not name.
// A Mailgun key's or a Databricks token's 32 hex digits may read as 30 to
// 34, a few of them as other letters ("l" for "1", "o" for "0", "h" for
// "b", "é" for "8", a stray "T"), 28 of them as hex at least; the Mailgun key's dash as
// a long one; a Pulumi token's 40 as 38 to 42, also with a
// character recognition could not name; an AWS key id's first letter too
// (a space drawn over its first column).
// After a bearer's, GitHub, GitLab, npm or Hugging Face prefix the body may
// hold up to two signs recognition reads for a thin glyph ("l", "I", "1",
// "_", "J") in small monospaced text.
constexpr const char* kApiKeyExpression =
    R"(sk-(?:proj-|live-|test-)?[A-Za-z0-9_\-]{16,})"
    R"(|gh[pousr]_(?=[A-Za-z0-9/|\\!'`]{20,})[A-Za-z0-9]+(?:[/|\\!'`][A-Za-z0-9]+){0,2})"
    R"(|github_pat_(?=[A-Za-z0-9_/|\\!'`]{20,})[A-Za-z0-9_]+(?:[/|\\!'`][A-Za-z0-9_]+){0,2})"
    R"(|(?:AKIA|ASIA|ABIA|ACCA|AGPA|AIDA|AIPA|ANPA|ANVA|AROA)[0-9A-Z]{16,17})"
    R"(|(?<![A-Za-z0-9])A[KS][IT1l|J]A[0-9A-Z]{15,17}(?![A-Za-z0-9]))"
    R"(|(?<![A-Za-z0-9])\x{FFFD}[KS][IT1l|J]A[0-9A-Z]{16}(?![A-Za-z0-9]))"
    R"(|AIza[A-Za-z0-9\-_]{25,})"
    R"(|xox[baprs]-[A-Za-z0-9\-]{12,})"
    R"(|eyJ[A-Za-z0-9_\-]{10,}\.eyJ[A-Za-z0-9_\-]{10,}(?:\.[A-Za-z0-9_\-]{8,})?)"
    R"(|Bearer(?:[\s_]+|(?=-))(?=[A-Za-z0-9\-._~+/=\[\]|!]{16,})[A-Za-z0-9\-._~+/=]+(?:[\[\]|!][A-Za-z0-9\-._~+/=]+){0,2})"
    R"(|glpat-(?=[A-Za-z0-9_\-/|\\!'`]{20,})[A-Za-z0-9_\-]+(?:[/|\\!'`][A-Za-z0-9_\-]+){0,2})"
    R"(|(?:https?://)?hooks\.slack\.com/(?:services|workflows|triggers)/[A-Za-z0-9_\-]+/[A-Za-z0-9_/\-]{8,})"
    R"(|(?<![A-Za-z0-9])[sr]k_(?:live|test)_[A-Za-z0-9]{16,})"
    R"(|(?<![A-Za-z0-9])npm_(?=[A-Za-z0-9/|\\!'`]{30,})[A-Za-z0-9]+(?:[/|\\!'`][A-Za-z0-9]+){0,2})"
    R"(|(?<![A-Za-z0-9])hf_(?=[A-Za-z0-9/|\\!'`]{30,})[A-Za-z0-9]+(?:[/|\\!'`][A-Za-z0-9]+){0,2})"
    R"(|(?<![A-Za-z0-9])key[\-\x{2013}\x{2014}](?=(?:[\p{L}--[a-f]]*[0-9a-f]){28})[0-9\p{L}]{30,34}(?![0-9\p{L}]))"
    R"(|(?<![A-Za-z0-9])SG\.[A-Za-z0-9_\-]{16,}\.[A-Za-z0-9_\-]{16,})"
    R"(|(?<![A-Za-z0-9])pypi-AgE[A-Za-z0-9_\-]{40,})"
    R"(|(?<![A-Za-z0-9])dckr_pat_[A-Za-z0-9_\-]{20,})"
    R"(|(?<![A-Za-z0-9])shp(?:at|ss|ca|pa)_[0-9a-fA-F]{32}(?![A-Za-z0-9]))"
    R"(|(?<![A-Za-z0-9])hv[sbr]\.[A-Za-z0-9_\-]{24,})"
    R"(|(?<![A-Za-z0-9])(?:IQoJb3JpZ2lu|FwoGZXIvYXdz)[A-Za-z0-9+/=]{20,})"
    R"(|(?<![A-Za-z0-9])ATATT3[A-Za-z0-9_\-=]{20,})"
    R"(|(?<![A-Za-z0-9])NRA[KIA]-[A-Z0-9]{27}(?![A-Za-z0-9]))"
    R"(|(?<![A-Za-z0-9])gls[ac]_[A-Za-z0-9]{32}_[0-9a-f]{8}(?![A-Za-z0-9]))"
    R"(|(?<![A-Za-z0-9])dp\.(?:st|pt|ct|sa|scim|audit)\.(?:[a-z0-9_\-]{2,35}\.)?[A-Za-z0-9]{40,44}(?![A-Za-z0-9]))"
    R"(|(?<![A-Za-z0-9])pul-(?=(?:[lioszgtA-F\x{FFFD}]*[0-9a-f]){36})[0-9a-fA-Flioszgt\x{FFFD}]{38,42}(?![A-Za-z0-9]))"
    R"(|(?<![A-Za-z0-9])do[opr]_v1_[0-9a-f]{20,64}(?![A-Za-z0-9]))"
    R"(|(?<![A-Za-z0-9])dapi(?=(?:[\p{L}--[a-f]]*[0-9a-f]){28})[0-9\p{L}]{30,34}(?:-\d)?(?![0-9\p{L}]))"
    R"(|(?<![A-Za-z0-9])fig[dp]_[A-Za-z0-9_\-]{40,})"
    R"(|(?<![A-Za-z0-9])whsec_[A-Za-z0-9+/=]{24,})"
    R"(|(?<![A-Za-z0-9])lin_(?:api|oauth)_[A-Za-z0-9]{40,})"
    R"(|(?<![A-Za-z0-9])(?:secret|ntn)_[A-Za-z0-9]{43,46}(?![A-Za-z0-9]))"
    R"(|(?<![A-Za-z0-9])AGE-SECRET-KEY-1[0-9A-Z]{58}(?![A-Za-z0-9]))"
    R"(|(?<![A-Za-z0-9])[sp]k\.eyJ[A-Za-z0-9_\-]{20,}(?:\.[A-Za-z0-9_\-]{8,})?)"
    R"(|(?<![A-Za-z0-9])EAAA[A-Za-z0-9_\-]{60}(?![A-Za-z0-9_\-]))"
    R"(|(?<![A-Za-z0-9])r8_[A-Za-z0-9]{37}(?![A-Za-z0-9]))"
    R"(|(?<![A-Za-z0-9])gsk_[A-Za-z0-9]{52}(?![A-Za-z0-9]))"
    R"(|(?<![A-Za-z0-9])[S\x{FFFD}]K(?=(?:[A-FIl]*[0-9a-f]){28})[0-9a-fA-FIl]{31,33}(?![A-Za-z0-9]))"
    R"(|(?<![A-Za-z0-9])pat[A-Za-z0-9]{14}\.[0-9a-f]{64}(?![A-Za-z0-9]))"
    R"(|access_token\$production\$[a-z0-9]{16}\$[0-9a-f]{32})"
    R"(|(?<![A-Za-z0-9])\d{8,10}:AA[A-Za-z0-9_\-]{31,35}(?![A-Za-z0-9_\-]))"
    R"(|(?<![A-Za-z0-9_\-.])[MN][A-Za-z0-9_\-]{23,25}\.[A-Za-z0-9_\-]{6}\.[A-Za-z0-9_\-]{27,38}(?![A-Za-z0-9_\-]))"
    R"(|(?<![A-Za-z0-9_\-])00(?=[A-Za-z0-9_\-]{40}(?![A-Za-z0-9_\-]))(?=[^a-z\s]*[a-z])(?=[^A-Z\s]*[A-Z]))"
    R"([A-Za-z0-9_\-]{40})";

// The key word may be one part of a longer name joined by "_", "-" or "."
// ("AWS_SECRET_ACCESS_KEY", "db.password"), or by "|", as recognition may
// read a "_" in large monospaced text ("AWS | SECRET | ACCESS_KEY"); "_" is
// a word character, so a plain word boundary would not see the key word
// inside such a name. The
// name may start with a joiner when recognition put a sign before it
// ("AWS,_SECRET_ACCESS_KEY"). Storage connection strings name their key
// "AccountKey" or "SharedAccessKey". The value ends before the next pair
// of a query ("?access_token=…&page=2"), its "=" perhaps read as a long dash;
// inside a link's query (a "?" earlier in the word) at any "&", its next
// pair's "=" perhaps read as a hyphen ("…&state-s0tn"). Words followed by
// " = " are a typed declaration's type ("API_KEY: &str = \"…\"", "PW:
// &'static str = …"), not its value.
constexpr const char* kSecretAssignmentExpression =
    R"((?i)(?<![A-Za-z0-9])[_.\-]*(?:[A-Za-z0-9]+(?:[_.\-]| ?\| ?))*)"
    R"((?:password|passwd|pwd|secret|api[_\-]?key|access[_\-]?token|private[_\-]?key|client[_\-]?secret)"
    R"(|account[_\-]?key|shared[_\-]?access[_\-]?key))"
    R"((?:(?:[_.\-]| ?\| ?)[A-Za-z0-9]+)*\s*[:=]\s*)"
    R"((?:[^\s,;&]|&(?![A-Za-z0-9_.\-]+[=\x{2013}\x{2014}])(?<!\?[^\s?]{1,400}&)){4,}+(?!(?:\s+[^\s=]+)?\s+=(?![=>])))";

// An "@" before a file's name, which ends in its format's extension and no
// top-level domain is one: HTTPie's file field `payload@body.json`,
// `avatar@me.png`. Extensions that are domains too (".md", ".sh", ".zip")
// are left out.
constexpr const char* kFileAfterAtExpression =
    R"(@[A-Za-z0-9.\-\x{FFFD}]*\.(?i:json|jsonl|ndjson|ya?ml|xml|csv|tsv|txt|pdf|png|jpe?g|gif|svg|webp|html?|tar)"
    R"(|t?gz|bz2|xz|sql|log|conf|cfg|ini|toml|env|pem|crt|csr|der|p12|pfx|bin|dat|proto|lock|bak|tmp))"
    R"((?![A-Za-z0-9.\-\x{FFFD}]))";

// A character the page's ink could not name (\uFFFD) may stand in the name or
// the host, not in the top-level domain; a file's name after the "@" is none.
constexpr const char* kEmailNameExpression = R"([A-Za-z0-9._%+\-\x{FFFD}]+)";
constexpr const char* kEmailDomainExpression = R"(@[A-Za-z0-9.\-\x{FFFD}]+\.[A-Za-z]{2,})";

// Groups apart by a space, or by "_" as recognition reads the gaps of small
// monospaced text.
constexpr const char* kIbanExpression = R"(\b[A-Z]{2}\d{2}(?:[\s_]?[A-Z0-9]{4}){3,6}(?:[\s_]?[A-Z0-9]{1,4})?\b)";

// Recognition reads the gaps of small monospaced digits as "_".
// Numbers stand apart from letters too: digits inside a hex hash are none;
// digits after a "+" are a phone's ("+54 9 11 9831-4615").
constexpr const char* kCreditCardCandidateExpression = R"((?<![\dA-Za-z+])(?:\d[ \-_]?){13,19}(?![\dA-Za-z]))";

constexpr const char* kTcknCandidateExpression = R"((?<![\dA-Za-z])[1-9]\d{10}(?![\dA-Za-z]))";

// The 3-3-2-2 grouping, with the trunk "0" of national numbers ("0532 123 45 67");
// an international number: "+", a country code and groups of digits apart
// by one sign or a bracket ("+47 412 88 653", "+44 (0)20 7946 0958"); a
// national number: a trunk "0" and area code, or an area code in brackets,
// and one to four groups ("(0532) 123 45 67", "06 12 34 56 78",
// "(11) 91234-5678"); the US dotted form ("415.555.0132"); a trunk "0"
// and three or four groups of two or three digits all apart by dots
// ("06.12.34.56.78", "0475.12.34.56", "079.123.45.67"). Recognition
// joins the groups of small monospaced digits with "_"; other dotted
// national shapes would take IPv4 addresses and dates for phones. A national
// number may be a CSV field (",07661 199809,"), but not after a digit and
// a "," (a thousands separator); a field's number is followed by the next
// field whatever it starts with (",07661 199809,2023-10-17"). An
// international number whose "+" recognition could not name
// ("\uFFFD358 40 338 5327"), or after a phone's label with its "+" lost or
// read as a digit ("tel. 4358 40 338 5327"): digits in groups apart by a
// space, "-" or "_" (no dots, as an address or a version has).
constexpr const char* kPhoneExpression =
    R"((?<![\dA-Za-z])(?:\+\d{1,3}[\s\-_]?)?(?:\(?0?\d{3}\)?[\s\-_]?)\d{3}[\s\-_]?\d{2}[\s\-_]?\d{2})"
    R"((?![\dA-Za-z]))"
    R"(|(?<![\dA-Za-z+])\+\d[\d \-_.()]*\d(?![\dA-Za-z]|[.,:/]\d))"
    R"(|(?<![\dA-Za-z+.:/\-]|\d,)(?:\(0?\d{1,4}\)|0\d{1,4})(?:[ \-_]\d{2,8}){1,4}(?![\dA-Za-z]|[.,:/]\d))"
    R"(|(?<=[^\d],["']?)(?:\(0?\d{1,4}\)|0\d{1,4})(?:[ \-_]\d{2,8}){1,4}(?=["']?,))"
    R"(|(?<![\dA-Za-z+.])\d{3}\.\d{3}\.\d{4}(?![\dA-Za-z]|\.\d))"
    R"(|(?<![\dA-Za-z+.:/\-]|\d,)0\d{1,3}(?:\.\d{2,3}){3,4}(?![\dA-Za-z]|[.,:/]\d))"
    R"(|(?<![\dA-Za-z+])\x{FFFD}\d{1,3}(?:[ \-_]\d{2,4}){2,5}(?![\dA-Za-z]|[.,:/]\d))"
    R"(|(?<=(?<![A-Za-z])(?i:phone|tel|mobile|cell|fax|sms)\.?:?[ _]{1,3}))"
    R"(\d{1,4}(?:[ \-_]\d{2,4}){2,5}(?![\dA-Za-z]|[.,:/]\d))";

// A network written with its prefix length ("10.131.0.0/8") tells which
// addresses a site holds as much as a host's address does, so both are
// found; the prefix length stays outside the match.
constexpr const char* kIpExpression = R"(\b(?:(?:25[0-5]|2[0-4]\d|[01]?\d\d?)\.){3}(?:25[0-5]|2[0-4]\d|[01]?\d\d?)\b)";

// "scheme://user:password@host", whatever the host looks like
// ("redis://default:pw@cache-01"); the port and path stay outside. As
// recognition reads small monospaced text: the password may hold a "/"
// ("l", "I" and "1" read as one; a letter tells it from a port and path
// such as ":8080/@admin"), and the "@" may be lost ("…6Ngasmtp."):
// then a value after "user:" that holds a letter, so is no port, is
// covered up to the next ":" or "/". A placeholder for the password
// ("${DB_PASSWORD}", "{{ db_password }}") is none. A key or token may be
// the whole of the user part ("https://<key>@o1.ingest.example.io/42",
// "https://<token>@git.example.com/…"): a long run of letters and digits
// there, unlike a user's name, is covered up to its "@", the host's first
// letter perhaps unnamed.
constexpr const char* kUrlCredentialsExpression =
    R"([A-Za-z][A-Za-z0-9+.\-]*://[^\s:/@]*:(?!\$\{|\{\{)(?=[^\s@]*[A-Za-z][^\s@]*@)[^\s@]{3,}@[^\s/:?#@]*)"
    R"(|[A-Za-z][A-Za-z0-9+.\-]*://[^\s:/@]+:(?!\$\{|\{\{)(?=[^\s:/@]*[A-Za-z])[^\s:/@]{6,})"
    R"(|(?<=//)(?=[A-Za-z0-9_\-]*[0-9])(?=[A-Za-z0-9_\-]*[A-Za-z]))"
    R"([A-Za-z0-9_\-]{20,}(?=@[A-Za-z0-9\x{FFFD}]))"
    // Oracle's thin driver takes "user/password@host": the password alone.
    R"(|(?<=jdbc:oracle:thin:[A-Za-z0-9_\$#.\-]{1,64}/)[^\s/@"']{3,}(?=@))";

// The start of a line that assigns under a secret's name, after an optional
// "export"; and such a line with its value. "KEY", "SECRET", "PASSWORD"
// and "PASSWD" are whole parts of the name, "TOKEN" ends one ("API_KEY",
// "GITHUB_TOKEN", "NGROK_AUTHTOKEN"; not "MAX_TOKENS", "TOKENIZER"), and
// so are the parts that say a value authenticates ("TWILIO_PRIVATE",
// "SMS_GATEWAY_AUTH", "OTP_SENDER_CRED"): what the rule table calls a
// password's, a secret's or a credential's name.
// The parts may come apart at a space or a "|", as recognition reads "_"
// in monospaced text.
constexpr const char* kSecretNameStartExpression =
    R"((?i)^\s*(?:export\s+)?(?:[A-Za-z0-9]+(?:[ _.\-]| ?\| ?))*(?:key|secret|passw(?:or)?d|[A-Za-z0-9]*token)"
    R"(|pass|pwd|passphrase|auth|authorization|creds?|credentials?|pat|salt|signature|signing|bearer|session)"
    R"(|cookie|private|tok|hmac))"
    R"((?:(?:[ _.\-]| ?\| ?)[A-Za-z0-9]+)*\s*=)";
constexpr const char* kNamedValueExpression = R"(\s*\S.*$)";

// A line that starts something new, so carries on no wrapped value: an
// assignment (an optional list marker, `curl -v`'s "> " or "< " before a
// header, or "export", a name, its "_" perhaps
// read as "|" or with spaces, then "=" or ":" and a value, ": " and a
// value ("PASSWORD_POLICY: strict"), or " = " and a value ("request_id =
// \"…\"": base64's padding has no space before it); a shell prompt with
// its user and host ("ana@build-07:~/app$ …", "[ana@build-07 app]$ …"); a
// `git remote -v` row ("origin  https://…").
constexpr const char* kAssignmentStartExpression =
    R"(^\s*(?:[-<>]\s+)?(?:export[\s_]+)?[A-Za-z_](?: ?[|_] ?|[A-Za-z0-9.\-])*+\s*(?:[=:](?![=:;,\s]|$)|:\s+(?=\S)|(?<=\s)=\s+(?=\S)))"
    R"(|^\s*\[?[A-Za-z0-9._\-]+@[A-Za-z0-9._\-]+(?::\S*|\s+\S+\])\s?[$#%>])"
    R"(|^\s*[A-Za-z0-9._\-]+(?:\t|\s{2,})[A-Za-z][A-Za-z0-9+.\-]*://)";

// A prompt: a virtual environment's name, then "PS" and a path, a bracketed
// "[user@host dir]" or a word of user, host and path characters (or ones
// recognition could not name), then "$", "#", "%" or ">", a space (read as
// "_" too) and a command.
constexpr const char* kShellPromptExpression =
    R"(^\s*(?:\([^)\s]+\)[\s_]+)?(?:PS[\s_]+\S+|\[[^\]]+\]|[A-Za-z0-9._\-@:~/\x{FFFD}]*)[\s_]?[$#%>][\s_]+\S)";

// A line with a sign that may join a name and its value: "=", ":", a dash
// ("--name value", and the "=" read as one: "CARD_NUMBER—x…"), an XML tag's
// ">"; or a value named by a word (`.netrc` "password …", `nmcli … psk …`, "ENV NAME value",
// also with "ENV" misread before a variable's name: "EMV S3_SECRET …", any
// directive word before one: "setenv", "SetEnv", "fastcgi_param"), a table
// row's "|", a line of two words ("requirepass …"), `net user`, a broker's
// `add_user`, SQL's "IDENTIFIED
// BY" and "PASSWORD" on a row whose prompt was read apart, or a setter
// command's name and value ("aws configure set NAME value", "git config NAME value"), a
// setter's or a builder's call ("config.setSlackPwd(", ".withApiKey(", a
// method's string ".password(\""), or a
// call of a name and a string ("os.Setenv(\"NAME\", \""), or a key in
// brackets and a string after it, its "=" lost in reading ("['key'] '"), or
// a preprocessor's "#define NAME value", or a command that takes a token
// by its place ("ngrok authtoken …", "vault login …").
constexpr const char* kAssignmentLineExpression =
    R"(^(?:.*[=:\-\x{2013}\x{2014}>|]|.*(?i:pass(?:w(?:or)?d|phrase)?|psk|authtok(?:en)?)\s|\s*ENV\s)"
    R"(|\s*[A-Za-z_]{3,20}\s+(?:-[A-Za-z]+\s+)*[A-Za-z0-9]+_[A-Za-z0-9_]*\s|\s*[a-z][A-Za-z0-9_.\-]*\s+\S+\s*$)"
    R"(|.*\b(?:IDENTIFIED|PASSWORD)[\s_]|.*\b(?i:net\s+user|add_user|authenticate_user|auth\s+plain|authenticate\s+plain)\s|.*\b(?i:set|setenv|setx|config)\s+\S+\s+\S|.*\b(?i:env):\S+\s+\S|.*\b(?:set|with)[A-Z_]\w*\s*\(|.*\.[A-Za-z]\w*\s*\(\s*["'])"
    R"(|.*\(\s*["'][A-Za-z0-9_.\-]+["']\s*,\s*["']|.*\]\s+["']|\s*#\s*define\s)"
    R"(|.*\b(?:ngrok|snyk|vault|cloudflared)\s+\S+\s+\S).*$)";

// "jane.doeaexample.com", "kayadexample.org": one word of at least 12
// characters ending in a domain, not part of a link (after a label's ":"
// or the "_" recognition reads for the space after it).
constexpr const char* kUnsureAddressExpression =
    R"((?<![A-Za-z0-9@.%+\-/])(?=[A-Za-z0-9._%+\-]{12,})[A-Za-z0-9][A-Za-z0-9._%+\-]*\.[A-Za-z]{2,})"
    R"((?![A-Za-z0-9@._%+\-/:]))";

// A name of parts joined by ".", "_" or "+" ("priya.mensah"), an "@" and a
// host's first word with no dot after it; no link, path or prompt goes on
// from it (":", "/", "@").
constexpr const char* kCutAddressExpression =
    R"((?<![A-Za-z0-9._%+\-@/])[A-Za-z0-9]+(?:[._+][A-Za-z0-9]+)+@[A-Za-z][A-Za-z0-9\-]{2,})"
    R"((?![A-Za-z0-9.\-@:/\x{FFFD}]))";

// OpenVPN's static key (`ta.key`, `<tls-auth>`) is a shared secret in hex rows
// under armour of its own, its letters perhaps unnamed ("\uFFFDpenVPN").
constexpr const char* kKeyBlockBeginExpression =
    R"((?i)BEGIN[A-Z _'\x{2019},|`~]*PRIVATE[\s_'\x{2019},|`~]*KEY)"
    R"(|BEGIN[\s_]+[O0\x{FFFD}]?[P\x{FFFD}][E\x{FFFD}][N\x{FFFD}][V\x{FFFD}][P\x{FFFD}][N\x{FFFD}][\s_]+[S\x{FFFD}][T\x{FFFD}][A\x{FFFD}][T\x{FFFD}][I\x{FFFD}][C\x{FFFD}][\s_]+KEY)";
constexpr const char* kKeyBlockEndExpression =
    R"((?i)END[A-Z _'\x{2019},|`~]*PRIVATE[\s_'\x{2019},|`~]*KEY)"
    R"(|END[\s_]+[O0\x{FFFD}]?[P\x{FFFD}][E\x{FFFD}][N\x{FFFD}][V\x{FFFD}][P\x{FFFD}][N\x{FFFD}][\s_]+[S\x{FFFD}][T\x{FFFD}][A\x{FFFD}][T\x{FFFD}][I\x{FFFD}][C\x{FFFD}][\s_]+KEY)";

constexpr const char* kKeyBlockEdgeExpression = R"(^\s*-{5}.{3,}-{5}\s*$)";
constexpr const char* kPublicBlockExpression = R"((?i)CERTIFICATE|PUBLIC\s*KEY)";

constexpr auto* compile = &glimra::privacy::compileBuiltInPattern;

struct CompiledPatterns {
    std::unique_ptr<icu::RegexPattern> apiKey = compile(kApiKeyExpression);
    std::unique_ptr<icu::RegexPattern> secretAssignment = compile(kSecretAssignmentExpression);
    std::unique_ptr<icu::RegexPattern> email = compile(
        (std::string(kEmailNameExpression) + "(?!" + kFileAfterAtExpression + ")" + kEmailDomainExpression).c_str());
    std::unique_ptr<icu::RegexPattern> fileAfterAt = compile(kFileAfterAtExpression);
    std::unique_ptr<icu::RegexPattern> iban = compile(kIbanExpression);
    std::unique_ptr<icu::RegexPattern> creditCardCandidate = compile(kCreditCardCandidateExpression);
    std::unique_ptr<icu::RegexPattern> tcknCandidate = compile(kTcknCandidateExpression);
    std::unique_ptr<icu::RegexPattern> phone = compile(kPhoneExpression);
    std::unique_ptr<icu::RegexPattern> ip = compile(kIpExpression);
    std::unique_ptr<icu::RegexPattern> urlCredentials = compile(kUrlCredentialsExpression);
    std::unique_ptr<icu::RegexPattern> secretNameStart = compile(kSecretNameStartExpression);
    std::unique_ptr<icu::RegexPattern> namedSecretValue =
        compile((std::string(kSecretNameStartExpression) + kNamedValueExpression).c_str());
    std::unique_ptr<icu::RegexPattern> assignmentStart = compile(kAssignmentStartExpression);
    std::unique_ptr<icu::RegexPattern> shellPrompt = compile(kShellPromptExpression);
    std::unique_ptr<icu::RegexPattern> assignmentLine = compile(kAssignmentLineExpression);
    std::unique_ptr<icu::RegexPattern> unsureAddress = compile(kUnsureAddressExpression);
    std::unique_ptr<icu::RegexPattern> keyBlockBegin = compile(kKeyBlockBeginExpression);
    std::unique_ptr<icu::RegexPattern> keyBlockEnd = compile(kKeyBlockEndExpression);
    std::unique_ptr<icu::RegexPattern> keyBlockEdge = compile(kKeyBlockEdgeExpression);
    std::unique_ptr<icu::RegexPattern> publicBlock = compile(kPublicBlockExpression);
    std::unique_ptr<icu::RegexPattern> cutAddress = compile(kCutAddressExpression);
};

} // namespace

const SensitivePatterns& SensitivePatterns::shared() {
    static const CompiledPatterns compiled;
    static const SensitivePatterns patterns{*compiled.apiKey,
                                            *compiled.secretAssignment,
                                            *compiled.email,
                                            *compiled.iban,
                                            *compiled.creditCardCandidate,
                                            *compiled.tcknCandidate,
                                            *compiled.phone,
                                            *compiled.ip,
                                            *compiled.urlCredentials,
                                            *compiled.secretNameStart,
                                            *compiled.namedSecretValue,
                                            *compiled.assignmentStart,
                                            *compiled.shellPrompt,
                                            *compiled.assignmentLine,
                                            *compiled.unsureAddress,
                                            *compiled.keyBlockBegin,
                                            *compiled.keyBlockEnd,
                                            *compiled.keyBlockEdge,
                                            *compiled.publicBlock,
                                            *compiled.fileAfterAt,
                                            *compiled.cutAddress};
    return patterns;
}
