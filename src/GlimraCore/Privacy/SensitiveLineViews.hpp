#pragma once
// Versions of a recognised line that undo text recognition's habits before
// the detectors run: tokens split by a space, a dropped "_" in a vendor
// prefix, look-alike letters in fixed prefixes, a misread "@". Every view
// maps each of its code units back to the line, so a match found in a view
// covers the right characters of the line. Pure functions; any thread.

#include <cstdint>
#include <vector>

#include <unicode/unistr.h>

namespace glimra::privacy {

struct LineView {
    icu::UnicodeString text;
    std::vector<int32_t> origin; // per code unit of `text`: its index in the line

    // The line range [start, end) that the view's range [start, end) came from.
    std::pair<int32_t, int32_t> lineRange(int32_t start, int32_t end) const;
};

// The line itself, as recognised.
LineView asRead(const icu::UnicodeString& line);

// The line itself, except that white space between a letter or digit and a
// "-" or "_" (either order) is dropped: monospaced tokens often read
// "sk-proj -4fX…". A command line's option, a link or a host name after a
// gap stays apart ("xoxp-… --region", "root -p", "…_ registry.example.com").
LineView joinerView(const icu::UnicodeString& line);

// `joinerView`, with white space also dropped next to a "." that touches a
// letter or digit and between two token-like words (ones holding a digit,
// one of "_-.@/+=" or a capital after a small letter), then
// `withLookalikesRepaired`.
LineView tokenView(const icu::UnicodeString& line);

// Fixed prefixes read with look-alike letters put right ("Alza" → "AIza",
// "eyj" → "eyJ", "x0xb-" → "xoxb-"), a "_" restored after a GitHub token
// kind ("ghp R7…", "ghpR7…" → "ghp_R7…", "hf Xq…" → "hf_Xq…"), a link's
// "://" and user's ":" read with spaces, the "=" of a password read as a dash
// before a value with a letter and a digit, and a stand-in for "@" between
// the parts of an address read as "@": "©", "®", "(@", "@)" anywhere; "&",
// "Q" or "G" in a word that is an address but for it; a "d" only where the
// line names mail or the address holds a "+" or "_", an "e" only where the
// line names mail; never in a word a ":" or "=" follows, which names a value
// ("quarkus.c\uFFFDart.version: v1.0.3"). And an address whose dots all read
// as commas ("ana,li@corp,example,net"), or whose host's dots read as "_" on
// an underlined row ("noah@corp_example_net"), with its dots put back.
LineView withLookalikesRepaired(const LineView& view);

// The line with the letters and signs recognition reads for a digit put
// right ("9®5" → "905", "9ß74" → "9874", "53é9" → "5389", "4l2" → "412") inside a run of
// digits and the signs between a phone's or a card's groups; only in a run
// that holds at least 8 digits read as digits and at most 2 such stand-ins,
// each next to a digit or to a stand-in that is ("+62 BI2-…"); the first digit after a sign may also be read as
// "@" (",@7661 199809,"), and so may a "0" at a group's edge ("\"@3@ 7534 2838\""). After a "+" any letter stands for a
// digit there, also alone in brackets, and a brace or square bracket for a round one
// ("+49 {M)1554 5M15794"), and a comma between two digits for a dot
// ("+1,800,555,0132", a small bitmap font's dots). After a phone's label, a
// "+" read as "*", "$" or "#" ("mobile: 4#55 82 …", a "4" read beside it) is one.
LineView digitView(const icu::UnicodeString& line);

// Whether the word [start, end) of a line starts a new argument whatever
// stands before it: an option ("--region", "-p"), a link, a host or file
// name of small dotted words, a file's path, a bracket ("(fetch)"), a
// shell's operator ("|", ">>", "2>&1") or the next pair of a line of pairs
// ("duration=103ms").
bool startsNewArgument(const icu::UnicodeString& line, int32_t start, int32_t end);
// Whether the word [start, end) is a file's path of plain parts from the
// root or home ("/usr/local/bin/report.sh", "~/bin/rotate.sh"), at least two.
bool readsAsFilePath(const icu::UnicodeString& line, int32_t start, int32_t end);
// Whether the word [start, end) ends an argument: a closing quote, perhaps
// with a list's "," or "}" after it.
bool endsArgument(const icu::UnicodeString& line, int32_t start, int32_t end);

// The line with each Latin letter that carries a mark as its plain letter
// ("SIĞNING" → "SIGNING", "ı" → "i"), but for the marked "e"s that stand in
// for "@": recognition that knows Turkish or German puts marks on the
// letters of names and secrets. One code unit for one, so positions hold.
icu::UnicodeString withPlainLatinLetters(const icu::UnicodeString& line);

// The line with a shell prompt's home sign put right where a small font's
// glyph was read as a quote, "*" or "^" ("ines@ci:"/src$ "), which would
// open a string that takes the command's own quotes; one code unit for one
// so positions hold. (A JSON pair's "," read as "." and an address's dots
// read as commas are read where their syntaxes are.)
icu::UnicodeString withMisreadSignsRepaired(const icu::UnicodeString& line);

// Whether the line outside [start, end) names mail or a person to reach
// ("contact", "on-call:", "phone", "From:").
bool namesMailOutside(const icu::UnicodeString& line, int32_t start, int32_t end);

// Whether `revised`, a reading of `read`'s cells one for one (as the glyph
// vote leaves a line), put another sign or a letter for a sign that joins
// two digits or a "+" before one ("074-999 67 15" as "074.999 67 15" or
// "074c999 67 15", "+49 30 …" as "*49 30 …"): a number whose shape the
// signs tell lost it. Lines of different lengths were not read one for
// one: false.
bool changesANumbersSign(const icu::UnicodeString& read, const icu::UnicodeString& revised);

} // namespace glimra::privacy
