#pragma once
// The redactor's compiled ICU expressions (the eight detectors and the
// credential shapes that extend them), built once per process on
// first use and then only read; any thread may match with them at once.

#include <unicode/regex.h>

struct SensitivePatterns {
    const icu::RegexPattern& apiKey;
    const icu::RegexPattern& secretAssignment;
    const icu::RegexPattern& email;
    const icu::RegexPattern& iban;
    const icu::RegexPattern& creditCardCandidate;
    const icu::RegexPattern& tcknCandidate;
    const icu::RegexPattern& phone;
    const icu::RegexPattern& ip;
    // A URL's "user:password@" (any host, dotted or not), or a key as its whole user part.
    const icu::RegexPattern& urlCredentials;
    // A line starting "NAME=" under a secret's name, and such a line with its value.
    const icu::RegexPattern& secretNameStart;
    const icu::RegexPattern& namedSecretValue;
    // A line that starts something new (an assignment, a shell prompt, a
    // `git remote -v` row), so carries on no value that wrapped.
    const icu::RegexPattern& assignmentStart;
    // A row that starts with a shell's prompt and a command: "$ ls",
    // "billing % cat x", "ana@build-07:~/app$ …", "(.venv) li@jump:~$ …",
    // "PS C:\app> …", "[ana@build-07 app]$ …".
    const icu::RegexPattern& shellPrompt;
    // A line that may hold an assignment in any syntax ("NAME=…", "key: …",
    // "\"key\": …", "--key …").
    const icu::RegexPattern& assignmentLine;
    // A word of 12 or more characters that ends in a domain but holds no
    // "@": perhaps an address whose "@" recognition read as a letter.
    const icu::RegexPattern& unsureAddress;
    // The armour lines of a private key block.
    const icu::RegexPattern& keyBlockBegin;
    const icu::RegexPattern& keyBlockEnd;
    // An armour line as it may be read: five dashes either side of words
    // some of whose letters were lost or misread ("-----E OPENSSH VATE Y-----").
    const icu::RegexPattern& keyBlockEdge;
    // A certificate's or a public key's armour, which guards no secret.
    const icu::RegexPattern& publicBlock;
    // An "@" before a file's name ("payload@body.json"), which no address's
    // domain is: matched where the "@" stands.
    const icu::RegexPattern& fileAfterAt;
    // An address cut short after its "@" ("priya.mensah@examp"), its host's
    // rest lost in reading: a name of parts, an "@" and one word of a host.
    const icu::RegexPattern& cutAddress;

    static const SensitivePatterns& shared();
};
