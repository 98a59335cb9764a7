#include "GlimraCore/Privacy/SensitiveLineGate.hpp"

#include <memory>

#include <unicode/regex.h>

#include "GlimraCore/Privacy/AssignmentSyntax.hpp"
#include "GlimraCore/Privacy/BuiltInPattern.hpp"
#include "GlimraCore/Privacy/NationalPhone.hpp"
#include "GlimraCore/Privacy/SecretRule.hpp"
#include "GlimraCore/Privacy/SecretValueShape.hpp"
#include "GlimraCore/Privacy/SensitiveLineViews.hpp"
#include "GlimraCore/Privacy/SensitivePatterns.hpp"

namespace glimra::privacy {

namespace {

// Rows above a name given after its value ("  name: DB_PASSWORD", "  sensitive = true") that may hold it.
constexpr std::size_t kRowsAboveANameAfter = 3;

// Whether the row names a value on the rows above it: an entry's name field
// under a secret's name, or a block's sensitive mark.
bool valueMayComeBefore(const icu::UnicodeString& read) {
    const icu::UnicodeString line = withPlainLatinLetters(read);
    if (marksBlockSensitive(line)) return true;
    const auto name = entryNameIn(line);
    return name && namesASecret(nameKind(line.tempSubStringBetween(name->first, name->second)));
}

// Whether some assignment of `text` is under a secret's name.
bool assignsUnderASecretsName(const icu::UnicodeString& text) {
    for (const Assignment& assignment : assignmentsIn(text))
        if (namesASecret(nameKind(text, assignment))) return true;
    return false;
}

bool ruleCouldFireOnView(const icu::UnicodeString& text) {
    const auto& p = SensitivePatterns::shared();
    for (const icu::RegexPattern* pattern :
         {&p.apiKey, &p.secretAssignment, &p.urlCredentials, &p.email, &p.iban, &p.creditCardCandidate,
          &p.tcknCandidate, &p.phone, &p.ip, &p.secretNameStart, &p.unsureAddress, &p.keyBlockEdge})
        if (matchesIn(*pattern, text)) return true;
    if (holdsNationalPhone(text)) return true;
    return assignsUnderASecretsName(text) || secretWithin(text).has_value() || printedValueOf(text).has_value();
}

} // namespace

bool ruleCouldFireOn(const icu::UnicodeString& read) {
    const icu::UnicodeString line = withPlainLatinLetters(read);
    if (line.indexOf(u'@') >= 0) return true;
    const LineView asIs = asRead(line);
    for (const LineView& view :
         {asIs, joinerView(line), tokenView(line), withLookalikesRepaired(asIs), digitView(line)})
        if (ruleCouldFireOnView(view.text)) return true;
    return false;
}

bool valueMayFollowOnNextRow(const icu::UnicodeString& read) {
    const icu::UnicodeString line = withPlainLatinLetters(read);
    if (entryNameIn(line) || blockLabelIn(line) || printedValueOf(line)) return true;
    const auto& p = SensitivePatterns::shared();
    // A name whose value the row leaves empty, or no assignment at all
    // around a secret's name ("API_KEY=" wrapped, "password:" alone).
    bool named = matchesIn(p.secretNameStart, line);
    for (const Assignment& assignment : assignmentsIn(line)) {
        if (!namesASecret(nameKind(line, assignment))) continue;
        named = true;
        if (icu::UnicodeString(line, assignment.valueStart, assignment.valueEnd - assignment.valueStart)
                .trim()
                .isEmpty())
            return true;
    }
    // A secret's name and its sign closing the row ("password:", "API_KEY =").
    icu::UnicodeString trimmed(line);
    trimmed.trim();
    if (trimmed.endsWith(u":") || trimmed.endsWith(u"=")) {
        trimmed.truncate(trimmed.length() - 1);
        trimmed.trim();
        const int32_t space = trimmed.lastIndexOf(u' ');
        if (namesASecret(nameKind(trimmed.tempSubString(space + 1)))) return true;
    }
    if (!named) return false;
    const auto assignment = assignmentIn(line);
    return !assignment || assignment->valueEnd <= assignment->valueStart;
}

std::vector<bool> linesARuleCouldFireOn(const VeskOCRResult& reading) {
    std::vector<bool> could(reading.lines.size(), false);
    const auto& p = SensitivePatterns::shared();
    bool carried = false, inKeyBlock = false;
    for (std::size_t i = 0; i < reading.lines.size(); ++i) {
        const icu::UnicodeString text = icu::UnicodeString::fromUTF8(reading.lines[i].text);
        // A key block's body reads as anything at all, up to its closing armour.
        const bool edge = matchesIn(p.keyBlockEdge, text);
        could[i] = carried || inKeyBlock || edge || ruleCouldFireOn(text);
        if (edge) inKeyBlock = !inKeyBlock;
        carried = valueMayFollowOnNextRow(text);
        // A value the rows above may hold: an entry's named after it, a block's marked after it.
        if (valueMayComeBefore(text))
            for (std::size_t k = 1; k <= kRowsAboveANameAfter && k <= i; ++k) could[i - k] = true;
    }
    return could;
}

} // namespace glimra::privacy
