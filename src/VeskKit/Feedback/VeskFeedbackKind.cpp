/*
 * Looks up the symbol name and the English and Turkish titles of a feedback kind in one constant
 * table. Both public functions go through row(), so they agree on which entry belongs to a kind.
 */
#include "VeskKit/Feedback/VeskFeedbackKind.hpp"

#include "VeskKit/Localization/VeskText.hpp"

namespace {

struct KindRow {
    VeskFeedbackKind kind;
    std::string_view symbol;
    std::string_view titleEN;
    std::string_view titleTR;
};

// Rows are found by their kind field, not by position; only the first place matters, as row()
// falls back to it.
constexpr KindRow kKinds[] = {
    {VeskFeedbackKind::bug, "ladybug.fill", "Bug Report", "Hata Bildirimi"},
    {VeskFeedbackKind::feature, "sparkles", "Feature & Improvement", "Özellik & İyileştirme"},
    {VeskFeedbackKind::newApp, "lightbulb.fill", "New App Idea", "Yeni Program Fikri"},
    {VeskFeedbackKind::general, "bubble.left.and.bubble.right.fill", "General Feedback", "Genel Görüş"},
};

const KindRow& row(VeskFeedbackKind kind) {
    for (const auto& r : kKinds)
        if (r.kind == kind) return r;
    return kKinds[0];
}

} // namespace

namespace vesk {

std::string_view symbolName(VeskFeedbackKind kind) { return row(kind).symbol; }

std::string title(VeskFeedbackKind kind, VeskLanguage language) {
    return veskText(row(kind).titleEN, row(kind).titleTR, language);
}

} // namespace vesk
