#pragma once
// Mobile numbers as people write them at home, with no country code and no
// trunk "0": "607 479 870", "312 345 6789", "612 34 56 78", "21 23 45 67".
// Such digits look like amounts, ids and sizes, so they count as a phone
// only where the row is a person's contact: beside a mail address, in a
// passwd entry's comment field or after a vCard's "TEL" label. Pure; any
// thread.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "GlimraCore/Privacy/NextRowValue.hpp"
#include "GlimraCore/Privacy/SensitiveLineLayout.hpp"

namespace glimra::privacy {

// Three or four groups of digits apart by a space, "-" or "_" (the gaps of
// small monospaced text as read), the first group not starting with "0",
// standing apart from other digits and letters.
const icu::RegexPattern& nationalPhoneCandidate();

// Whether `digits` (a match of the candidate) is grouped as a national
// mobile number of some country, one separator throughout.
bool isNationalMobileGrouping(const icu::UnicodeString& digits);

// Whether [start, end) of `line` is no phone: not grouped as one, or not on a contact's row.
bool refusesNationalPhone(const icu::UnicodeString& line, int32_t start, int32_t end);

// Whether `line` holds such a phone that is not refused.
bool holdsNationalPhone(const icu::UnicodeString& line);

// The number after a vCard's phone label ("TEL;TYPE=work,voice:01518
// 01018193", "item1.TEL:+49 30 1234567"), in any grouping: the label says
// it is a phone. At least kMinVcardPhoneDigits digits.
inline constexpr int kMinVcardPhoneDigits = 6;
std::vector<RowPart> vcardPhoneValues(const std::vector<icu::UnicodeString>& texts);

// The phones of a contact list's rows whose own address reads as nothing
// like one: a field grouped as a mobile on a row near another row of the
// list (an address and a phone), one of the few rows above or below it (`placed`: each text's box, normalised, y
// downward), as the parts of the texts to cover.
std::vector<RowPart> nationalPhonesBesideAddresses(const std::vector<icu::UnicodeString>& texts,
                                                   const std::vector<PlacedLine>& placed);

} // namespace glimra::privacy
