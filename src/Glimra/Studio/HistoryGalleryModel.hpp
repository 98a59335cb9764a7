#pragma once
// What the history gallery shows, as plain values: the grid's columns for a
// width, the counter, a card's texts and its context menu, and the question
// Clear All asks. No widgets; the views read these.

#include <cstdint>
#include <string>
#include <vector>

#include <QString>

#include "GlimraCore/Model/CaptureHistoryEntry.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

namespace glimra::studio {

// Columns are 240 to 310 wide with 14 between them.
struct GalleryGrid {
    int columns = 1;
    int columnWidth = 0;
};

inline constexpr int kGalleryMinimumColumn = 240;
inline constexpr int kGalleryMaximumColumn = 310;
inline constexpr int kGallerySpacing = 14;

// n = max(1, ⌊(W+14)/254⌋) columns of min(310, (W−14(n−1))/n).
GalleryGrid galleryGrid(int width);

// "(3 • 1.2 MB)": the shown entries beside the size of all of them.
QString historyCounterText(std::size_t shownCount, std::int64_t totalBytes);

// "PNG" or "MP4"; the same in every language.
QString historyKindBadge(CaptureMediaKind kind);

// "1920×1080 • 00:12 • 2.4 MB"; the duration only when there is one.
QString historyMetaText(const CaptureHistoryEntry& entry);

enum class HistoryCardAction { copy, edit, pin, share, reveal, remove };

struct HistoryMenuItem {
    HistoryCardAction action;
    QString title;
    bool separatorBefore = false;
    bool destructive = false;
};

// The card's context menu; only images can be pinned.
std::vector<HistoryMenuItem> historyCardMenu(CaptureMediaKind kind, VeskLanguage language);

// The confirmation Clear All asks; `total` counts every entry, shown or not.
QString clearAllQuestion(std::size_t total, VeskLanguage language);

// Text from outside (titles, file names) for a menu: "&" stays an "&".
QString menuSafeText(const QString& text);

} // namespace glimra::studio
