/*
 * Works out what the history gallery shows, as plain values with no widgets: the column grid for a
 * width, the counter, badge and size texts, the card menu and the question before clearing. The
 * functions share no state, and each result depends on its arguments alone.
 */
#include "Glimra/Studio/HistoryGalleryModel.hpp"

#include <algorithm>

#include "VeskKit/Foundation/VeskByteFormatter.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace glimra::studio {

namespace {
QString tr(std::string_view en, std::string_view trText, VeskLanguage language) {
    return QString::fromStdString(vesk::veskText(en, trText, language));
}
} // namespace

GalleryGrid galleryGrid(int width) {
    const int usable = std::max(width, 0);
    // n columns need n minimum widths and n - 1 gaps; adding one gap to the width makes that a
    // plain division. With a minimum of 200 and a gap of 10, say, 640 gives 650 / 210 = 3 columns
    // of (640 - 20) / 3 = 206, unless the maximum is smaller. Zero or negative widths still give
    // one column, of width 0.
    const int columns = std::max(1, (usable + kGallerySpacing) / (kGalleryMinimumColumn + kGallerySpacing));
    const int columnWidth = std::min(kGalleryMaximumColumn, (usable - kGallerySpacing * (columns - 1)) / columns);
    return {columns, columnWidth};
}

QString historyCounterText(std::size_t shownCount, std::int64_t totalBytes) {
    return QStringLiteral("(%1 • %2)")
        .arg(QString::number(static_cast<qulonglong>(shownCount)),
             QString::fromStdString(VeskByteFormatter::format(totalBytes)));
}

QString historyKindBadge(CaptureMediaKind kind) {
    return kind == CaptureMediaKind::video ? QStringLiteral("MP4") : QStringLiteral("PNG");
}

QString historyMetaText(const CaptureHistoryEntry& entry) {
    QString text = QString::number(entry.width()) + QChar(0x00D7) + QString::number(entry.height());
    // The duration part is left out when the entry has none, so the text goes straight from
    // dimensions to file size.
    if (const auto duration = entry.durationSeconds()) {
        text += QStringLiteral("  • ") + QString::fromStdString(VeskByteFormatter::formatDuration(*duration));
    }
    text += QStringLiteral("  • ") + QString::fromStdString(VeskByteFormatter::format(entry.fileSizeBytes()));
    return text;
}

std::vector<HistoryMenuItem> historyCardMenu(CaptureMediaKind kind, VeskLanguage language) {
    std::vector<HistoryMenuItem> items{
        {HistoryCardAction::copy, tr("Copy for Ctrl+V", "Ctrl+V için Kopyala", language)},
        {HistoryCardAction::edit, tr("Edit in Studio", "Stüdyoda Düzenle", language)},
    };
    // Pinning is offered for images only and keeps its place between Edit and Share.
    if (kind == CaptureMediaKind::image) {
        items.push_back({HistoryCardAction::pin, tr("Pin to Screen", "Ekrana Sabitle", language)});
    }
    items.push_back({HistoryCardAction::share, tr("Share", "Paylaş", language)});
    items.push_back({HistoryCardAction::reveal, tr("Show in Folder", "Klasörde Göster", language)});
    items.push_back({HistoryCardAction::remove, tr("Delete", "Sil", language), true, true});
    return items;
}

QString clearAllQuestion(std::size_t total, VeskLanguage language) {
    const std::string count = std::to_string(total);
    return QString::fromStdString(
        vesk::veskText("Delete all " + count + " captures and recordings with their files?",
                       "Tüm " + count + " yakalama ve kayıt, dosyalarıyla birlikte silinsin mi?", language));
}

QString menuSafeText(const QString& text) {
    // Qt menus read a single "&" as a shortcut marker, so "Crop & Save" becomes "Crop && Save" and
    // displays as intended. Apply it once: a second pass would double the signs again.
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return escaped;
}

} // namespace glimra::studio
