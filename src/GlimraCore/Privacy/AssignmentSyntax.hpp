#pragma once
// Where a line names a value, in the common syntaxes of settings files,
// shells, command lines and HTTP: `NAME=value`, `export NAME=value`, YAML
// `name: value` (indented, or a list item `- name: value`), a typed
// constant `NAME: &str = "value"` / `token: string = "value"`, JSON
// `"name": "value",` (also with its "," read as "."), a YAML flow map's
// `{name: value, …}` (its "{" read as "(" on a list's item), a key in
// brackets `ENV["NAME"] = "value"`, TOML/INI `name = "value"`, `--name
// value`, `--name=value`, `-p value`, `-pvalue`, a header `Name: value` (also inside a quoted
// argument, or after `curl -v`'s "> " and "< "), `key=value;` or `key=value&`
// pairs, XML `<name>value</name>` and `key="name" value="…"` attributes,
// a hash's `:name => "value"` / `'name' => 'value'`, a directive's word
// before a variable (Dockerfile `ENV NAME value`, `setenv NAME value`,
// `SetEnv NAME "value"`, `fastcgi_param NAME value;`, `set -gx NAME value`;
// after a shell's `set`, `setenv` or `setx` a name in any case, also where
// a prompt or "&&" starts the command; csh's `set name = value`),
// PowerShell's environment drive (`Set-Item Env:Name "value"`),
// a password's directive alone (`requirepass value`, `.netrc` `password
// value`, and as a command's argument: `nmcli … password value`), a
// table's row (`name | value`, `| name | value |`), `.pgpass`
// `host:port:db:user:password`, `htpasswd -b file user password`, a value
// `echo`, `printf` or a here-string writes into a command that reads a
// password from its input (`| chpasswd`, `| passwd --stdin`, `| smbpasswd
// -s`, `| docker login --password-stdin`, `| sudo -S`),
// `wpa_passphrase ssid password`, `net user name password`, a call's
// `("NAME", "value"`, a variable's `$name = "value"`, PowerShell's
// `ConvertTo-SecureString "value" -AsPlainText`, an EDN map's or a Clojure
// call's keyword before its value (`{:db-password "value"}`) and SQL's `PASSWORD 'value'`
// / `IDENTIFIED BY 'value'`; a line-number gutter (`  5 │ `, `3<tab>`) before
// a line's start. Pure functions; any thread.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <unicode/unistr.h>

namespace glimra::privacy {

// UTF-16 ranges of the line; a quoted value's range is inside its quotes.
struct Assignment {
    int32_t nameStart = 0, nameEnd = 0;
    int32_t valueStart = 0, valueEnd = 0;
    // A one-letter option with its value written on ("-pS3cret").
    bool attachedOption = false;
    // A password by its place, without a name (the last field of a
    // `.pgpass` line, the string `ConvertTo-SecureString` makes secure,
    // `htpasswd -b`'s last operand); the name's range is empty, before the
    // value.
    bool passwordByPlace = false;
    // A request's header item (HTTPie's `Name:value`): what it carries
    // is the credential itself when its name says it authenticates.
    bool requestHeader = false;
    // A value that holds no white space of its own (a cookie's): a gap in
    // it is one recognition put there, and the value is one token.
    bool gapsAreRecognitions = false;
};

// The assignment a line starts with, as recognition reads it: a name may hold
// the "|", ",", "'", "`", ">", "~" or spaces recognition reads for a "_";
// the "=" may read as a dash ("CARD_NUMBER—x…", "API_KEY-x…"). The value
// runs to the line's end (white space trimmed), or to its closing quote.
std::optional<Assignment> assignmentIn(const icu::UnicodeString& line);

// Every assignment of the line: the one it starts with, then the others
// left to right, each value ending where its syntax ends it (a quote, white
// space, ";", "&", ","). They may overlap.
std::vector<Assignment> assignmentsIn(const icu::UnicodeString& line);

// The cells of a row of a table as psql and mysql print it ("  a | b",
// "| a | b |"), apart at each "|" with white space or the line's edge on
// both sides (in a row with outer rules, also at a sign of one stroke
// recognition read for one); an outer rule leaves an empty cell at its
// side. Nothing when the row holds no rule.
std::vector<std::pair<int32_t, int32_t>> tableRowCells(const icu::UnicodeString& line);
// Whether [start, end) of the line is a name alone, as a table's header cell holds.
bool isTableNameCell(const icu::UnicodeString& line, int32_t start, int32_t end);

// Whether a password that `row` starts goes on onto `next`, the rest of
// its line from the row it wrapped onto (those rows read as one): SQL's
// `SET PASSWORD FOR 'app'@'%' = '…'` cut inside the account or before its
// string, the string on `next`; a command's password option (`ldapsearch …
// -w pw`) on `next`, rows below the command on `row`; or such an option, a
// password by its place or an HTTPie header item that authenticates
// (`PRIVATE-TOKEN:…`) whose name `row` holds and whose value the row's end
// cut or left to `next` (`smbclient … -U` / `'CORP\ops%pw'`).
bool leavesPasswordToNextRow(const icu::UnicodeString& row, const icu::UnicodeString& next);

// A pair written as two entries of a list, the name's on the row above the
// value's (Kubernetes `env:`, ECS and compose JSON: "- name: GITHUB_TOKEN"
// then "  value: …"): the range of the name the entry on `above` gives
// ("name: X", "\"name\": \"X\",", "key: X"); nothing when it gives none.
std::optional<std::pair<int32_t, int32_t>> entryNameIn(const icu::UnicodeString& above);
// Whether the assignment is such an entry's value: one named "value".
bool isEntryValue(const icu::UnicodeString& line, const Assignment& assignment);

// A block that names what its entries hold, its name a label on the row
// that opens it: HCL's `variable "db_password" {` (the last label before
// "{"). Nothing for any other line.
std::optional<std::pair<int32_t, int32_t>> blockLabelIn(const icu::UnicodeString& line);
// Whether the assignment gives such a block's value: a string named "default" or "value".
bool isBlockValue(const icu::UnicodeString& line, const Assignment& assignment);
// Whether a block's row marks its values secret whatever the label says:
// HCL's `sensitive = true`.
bool marksBlockSensitive(const icu::UnicodeString& line);

} // namespace glimra::privacy
