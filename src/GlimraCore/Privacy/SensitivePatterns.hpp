#pragma once
// The redactor's eight compiled ICU expressions, built once per process on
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

    static const SensitivePatterns& shared();
};
