/*
 * Builds a scrolling column of cards once in the constructor and fills it with data when the view
 * is shown. showEvent calls reloadAll, which loads the releases on the spot and starts a
 * background read of the log entries; the read's finished handler stores the result and passes it
 * to showEntries. A filter choice, Refresh and Clear end in reloadEntries too. The card builders
 * have to run before any of this, because they create the list, picker and label that the later
 * methods write to.
 */
#include "VeskKitUI/Feedback/VeskVersionAndLogsView.hpp"

#include <algorithm>

#include <QClipboard>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/UI/VeskAppIdentity.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Brand/VeskBrandMark.hpp"
#include "VeskKitUI/Controls/VeskSegmentedPicker.hpp"
#include "VeskKitUI/Feedback/VeskFeedbackButton.hpp"
#include "VeskKitUI/Feedback/VeskFeedbackLabels.hpp"
#include "VeskKitUI/Feedback/VeskGlassSymbolButton.hpp"
#include "VeskKitUI/Feedback/VeskLogEntryList.hpp"
#include "VeskKitUI/Feedback/VeskRoundedPlate.hpp"
#include "VeskKitUI/Feedback/VeskVersionLogsText.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Foundation/VeskVersionBadge.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"
#include "VeskKitUI/Glass/VeskGroundBackground.hpp"

namespace {

constexpr int kSheetPadding = 18;
constexpr int kColumnSpacing = 16;
constexpr qreal kCardPadding = 16;
constexpr qreal kCardCornerRadius = 14;
constexpr int kSummarySpacing = 10;
constexpr int kCardSpacing = 12;
constexpr qreal kTitleMarkSize = 24;
constexpr qreal kTitlePoints = 16;
constexpr int kCloseSymbolPoints = 18;
constexpr int kPickerWidth = 230;
constexpr qreal kReleaseRowRadius = 10;
constexpr int kReleaseRowPadding = 10;
constexpr qreal kChipRadius = 6;

// Kept in the order of the picker's four segments, so the segment index is the subscript: 0 (All)
// gives debug, 2 (WARN+) gives warn. Adding or moving a segment needs the same change here.
const VeskLogLevel kFilterLevels[] = {VeskLogLevel::debug, VeskLogLevel::info, VeskLogLevel::warn, VeskLogLevel::error};

// Empties a layout so that it can be filled again. takeAt(0) returns null once nothing is left,
// which ends the loop. A layout item does not own its widget, so both are deleted; for a spacer
// widget() is null and that delete does nothing. Widgets inside a nested layout would not be
// reached, so callers should add widgets only.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

// Installs the layout on `owner`, which then owns it and becomes the parent of what is added.
// Margins are zeroed because Qt would otherwise use the style's defaults; infoChip sets its own
// afterwards.
QHBoxLayout* row(QWidget* owner, int spacing) {
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QWidget* infoChip(const QString& title, const QString& value) {
    auto* chip = new VeskRoundedPlate(kChipRadius, VeskGlassTokens::surface2());
    auto* layout = row(chip, 4);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(
        vesk::plainLabel(title + QLatin1Char(':'), vesk::font(VeskTextStyle::caption2), VeskGlassTokens::textMuted()));
    layout->addWidget(vesk::plainLabel(value, vesk::monospaced(vesk::font(VeskTextStyle::caption2, QFont::Bold)),
                                       VeskGlassTokens::textPrimary()));
    // Keeps the plate at the size its text needs, so spare width in the row goes to the stretch
    // and not into the chip.
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return chip;
}

} // namespace

VeskVersionAndLogsView::VeskVersionAndLogsView(std::string appName, VeskAppVersion version, VeskAppLogger& logger,
                                               VeskProductPalette palette, VeskLanguage language,
                                               std::vector<VeskReleaseLogRecord> fallbackReleases,
                                               std::function<void()> onClose, const platform::Bundle& bundle,
                                               QWidget* parent)
    : QWidget(parent), appName_(std::move(appName)), version_(std::move(version)), logger_(logger), palette_(palette),
      language_(language), fallbackReleases_(std::move(fallbackReleases)), onClose_(std::move(onClose)),
      bundle_(bundle) {
    // Set before the children are made; they inherit the direction, so the rows mirror themselves
    // for right-to-left languages.
    setLayoutDirection(language_.isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    // Lets the view take focus by click or Tab, so that keyPressEvent can receive Escape.
    setFocusPolicy(Qt::StrongFocus);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The column follows the viewport's width, and the horizontal scroll bar is off, so content
    // has to fit or wrap: a wider row would be cut off with no way to scroll to it.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport and the scroll area stay transparent so that what paintEvent draws, or the
    // host's own background, shows between the cards.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    outer->addWidget(scroll);

    auto* column = new QWidget;
    column->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(kSheetPadding, kSheetPadding, kSheetPadding, kSheetPadding);
    layout->setSpacing(kColumnSpacing);
    // The title row exists only with a callback, since its close button calls onClose_ without
    // checking it and an empty std::function would throw.
    if (onClose_) layout->addWidget(titleRow());
    layout->addWidget(versionSummaryCard());
    layout->addWidget(releaseHistoryCard());
    layout->addWidget(runtimeLogsCard());
    layout->addStretch(1);
    scroll->setWidget(column);
    column->setAutoFillBackground(false); // setWidget turns it on
}

// Picks the wording for language_, which is set once in the constructor. The fixed labels are
// built from it a single time, so another language needs a new view.
QString VeskVersionAndLogsView::text(const char* english, const char* turkish) const {
    return vesk::qtext(vesk::veskText(english, turkish, language_));
}

// Defined here and not in the header, which only forward-declares VeskGlassSymbolButton: the
// conversion to QAbstractButton needs the complete type.
QAbstractButton* VeskVersionAndLogsView::copyButton() const { return copyButton_; }

QWidget* VeskVersionAndLogsView::titleRow() {
    auto* title = new QWidget;
    auto* layout = row(title, 10);
    // An app name that resolves to no known identity falls back to the current application's mark.
    const auto identity = VeskAppIdentity::resolve(appName_);
    layout->addWidget(new VeskBrandMark(kTitleMarkSize, identity ? VeskBrandMarkStyle::app(*identity)
                                                                 : VeskBrandMarkStyle::currentApp()));
    layout->addWidget(
        vesk::plainLabel(vesk::qtext(appName_) + QStringLiteral(" · ") + text("Version & Logs", "Sürüm & Loglar"),
                         vesk::font(kTitlePoints, QFont::Bold), Qt::white));
    layout->addStretch(1);
    auto* close = new QToolButton;
    close->setAutoRaise(true);
    // The button stays out of the focus chain; from the keyboard, Escape does the same through
    // keyPressEvent.
    close->setFocusPolicy(Qt::NoFocus);
    close->setIconSize(QSize(kCloseSymbolPoints, kCloseSymbolPoints));
    close->setIcon(QIcon(VeskIconRegistry::shared().pixmap(VeskSymbol("xmark.circle.fill"), kCloseSymbolPoints,
                                                           devicePixelRatioF(), VeskGlassTokens::textSecondary())));
    close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    close->setAccessibleName(text("Close", "Kapat"));
    connect(close, &QToolButton::clicked, this, [this] { onClose_(); });
    layout->addWidget(close);
    return title;
}

QWidget* VeskVersionAndLogsView::versionSummaryCard() {
    auto* card = new VeskGlassCard(kCardPadding, kCardCornerRadius);
    auto* column = card->contentLayout();
    column->setSpacing(kSummarySpacing);

    auto* header = new QWidget;
    auto* headerRow = row(header, 10);
    headerRow->addWidget(vesk::symbolTextLabel(VeskSymbol("tag.fill"),
                                               text("Version & Release Info", "Sürüm Bilgileri"),
                                               vesk::font(VeskTextStyle::headline), palette_.accentColor()));
    headerRow->addStretch(1);
    headerRow->addWidget(new VeskVersionBadge(version_, true));
    column->addWidget(header);

    auto* about = vesk::plainLabel(
        text("Application version details, full release changelog from initial release to latest, and runtime logs.",
             "Uygulama sürüm bilgileri, ilk sürümden son sürüme kadar tüm değişiklik geçmişi ve çalışma logları."),
        vesk::font(VeskTextStyle::caption), VeskGlassTokens::textSecondary());
    // Without wrapping, the sentence would demand its full one-line width from the column.
    about->setWordWrap(true);
    column->addWidget(about);

    auto* chips = new QWidget;
    auto* chipRow = row(chips, 12);
    // For version 1.2 and build 45 the two chips read "Version: v1.2" and "Build: #45"; infoChip
    // adds the colon.
    chipRow->addWidget(infoChip(text("Version", "Sürüm"), QLatin1Char('v') + vesk::qtext(version_.shortVersion)));
    chipRow->addWidget(infoChip(QStringLiteral("Build"), QLatin1Char('#') + vesk::qtext(version_.buildNumber)));
    chipRow->addStretch(1);
    chipRow->addWidget(new VeskFeedbackButton(appName_, version_, VeskFeedbackKind::feature, language_,
                                              VeskFeedbackButtonStyle::labeledPill));
    // Shows the file name without its folder, read once while the card is built.
    chipRow->addWidget(vesk::plainLabel(vesk::qtext(logger_.currentLogFile().filename().string()),
                                        vesk::monospaced(vesk::font(VeskTextStyle::caption2)),
                                        VeskGlassTokens::textMuted()));
    column->addWidget(chips);
    return card;
}

// Leaves the list empty and keeps its layout in releaseList_, which showReleases fills on each
// reload. The heading lies outside that layout, so clearing the list does not touch it.
QWidget* VeskVersionAndLogsView::releaseHistoryCard() {
    auto* card = new VeskGlassCard(kCardPadding, kCardCornerRadius);
    card->contentLayout()->setSpacing(kCardSpacing);
    card->contentLayout()->addWidget(vesk::symbolTextLabel(
        VeskSymbol("clock.arrow.circlepath"), text("Release History (CHANGELOG)", "Sürüm Geçmişi (Değişiklik Logu)"),
        vesk::font(VeskTextStyle::headline), VeskGlassTokens::textPrimary()));
    auto* list = new QWidget;
    releaseList_ = new QVBoxLayout(list);
    releaseList_->setContentsMargins(0, 0, 0, 0);
    releaseList_->setSpacing(kCardSpacing);
    card->contentLayout()->addWidget(list);
    return card;
}

QWidget* VeskVersionAndLogsView::runtimeLogsCard() {
    auto* card = new VeskGlassCard(kCardPadding, kCardCornerRadius);
    card->contentLayout()->setSpacing(kCardSpacing);

    // The heading sits above the controls: with them on one line longer
    // translations no longer fit the sheet's width.
    card->contentLayout()->addWidget(vesk::symbolTextLabel(
        VeskSymbol("doc.text.magnifyingglass"), text("Rotating Runtime Logs", "Uygulama Çalışma Logları"),
        vesk::font(VeskTextStyle::headline), VeskGlassTokens::textPrimary()));
    auto* toolbar = new QWidget;
    auto* tools = row(toolbar, 8);
    tools->addStretch(1);
    picker_ = new VeskSegmentedPicker(
        {text("All", "Tümü"), QStringLiteral("INFO+"), QStringLiteral("WARN+"), QStringLiteral("ERROR")});
    // Never narrower than its segments need in this language.
    picker_->setFixedWidth(std::max(kPickerWidth, picker_->minimumSizeHint().width()));
    // The first segment matches selectedMinLevel_'s initial debug. The callback is attached only
    // afterwards, so this selection cannot start a read before the rest of the card exists.
    picker_->setSelectedIndex(0);
    // The index goes straight into kFilterLevels, so it has to stay within 0 to 3.
    picker_->onSelect = [this](int index) { setMinimumLevel(kFilterLevels[index]); };
    tools->addWidget(picker_);

    const QFont caption = vesk::font(VeskTextStyle::caption);
    auto* refresh = new VeskGlassSymbolButton(VeskSymbol("arrow.clockwise"), QString(), caption);
    refresh->setToolTip(text("Refresh logs", "Logları yenile"));
    refresh->setAccessibleName(refresh->toolTip());
    connect(refresh, &QAbstractButton::clicked, this, [this] { reloadEntries(); });
    copyButton_ = new VeskGlassSymbolButton(VeskSymbol("doc.on.doc"), text("Copy", "Kopyala"), caption);
    connect(copyButton_, &QAbstractButton::clicked, this, [this] { copyLogs(); });
    auto* folder = new VeskGlassSymbolButton(VeskSymbol("folder"), text("Folder", "Klasör"), caption);
    connect(folder, &QAbstractButton::clicked, this, [this] { revealLogFolder(); });
    auto* clear = new VeskGlassSymbolButton(VeskSymbol("trash"), text("Clear", "Temizle"), caption);
    connect(clear, &QAbstractButton::clicked, this, [this] { clearLogs(); });
    for (QWidget* button : std::initializer_list<QWidget*>{refresh, copyButton_, folder, clear})
        tools->addWidget(button);
    card->contentLayout()->addWidget(toolbar);

    // The message and the entry list are both placed in the card for good; showEntries switches
    // between them.
    emptyEntries_ =
        vesk::plainLabel(text("No runtime log entries match the filter yet.", "Filtreye uyan çalışma logu henüz yok."),
                         vesk::font(VeskTextStyle::caption), VeskGlassTokens::textSecondary());
    emptyEntries_->setContentsMargins(0, 8, 0, 8);
    card->contentLayout()->addWidget(emptyEntries_);
    entryList_ = new VeskLogEntryList(palette_.accentColor());
    card->contentLayout()->addWidget(entryList_);
    return card;
}

// Rebuilds the list from releases_, one plate per record in the order given. Old rows are deleted
// first, so repeated calls do not pile up duplicates.
void VeskVersionAndLogsView::showReleases() {
    clearLayout(releaseList_);
    if (releases_.empty()) {
        releaseList_->addWidget(vesk::plainLabel(
            text("No release log records found for this build.", "Bu derleme için sürüm geçmişi kaydı bulunamadı."),
            vesk::font(VeskTextStyle::caption), VeskGlassTokens::textSecondary()));
        return;
    }
    for (const VeskReleaseLogRecord& record : releases_) {
        auto* plate = new VeskRoundedPlate(kReleaseRowRadius, VeskGlassTokens::surface1());
        auto* column = new QVBoxLayout(plate);
        column->setContentsMargins(kReleaseRowPadding, kReleaseRowPadding, kReleaseRowPadding, kReleaseRowPadding);
        column->setSpacing(5);
        auto* head = new QWidget;
        auto* headRow = row(head, 8);
        headRow->addWidget(vesk::plainLabel(QLatin1Char('v') + vesk::qtext(record.toVersion),
                                            vesk::monospaced(vesk::font(VeskTextStyle::subheadline, QFont::Bold)),
                                            palette_.accentColor()));
        headRow->addWidget(vesk::plainLabel(vesk::releaseBuildLine(record),
                                            vesk::monospaced(vesk::font(VeskTextStyle::caption2)),
                                            VeskGlassTokens::textSecondary()));
        headRow->addStretch(1);
        headRow->addWidget(vesk::plainLabel(vesk::releaseDate(vesk::qtext(record.timestamp)),
                                            vesk::monospaced(vesk::font(VeskTextStyle::caption2)),
                                            VeskGlassTokens::textMuted()));
        column->addWidget(head);
        // A record without a summary in this language gets no label, which would otherwise leave
        // an empty line and extra spacing. The details need no such test, as an empty list adds
        // nothing.
        if (const std::string summary = record.localizedSummary(language_); !summary.empty()) {
            auto* label = vesk::plainLabel(vesk::qtext(summary), vesk::font(VeskTextStyle::caption, QFont::Medium),
                                           VeskGlassTokens::textPrimary());
            label->setWordWrap(true);
            column->addWidget(label);
        }
        for (const std::string& detail : record.localizedDetails(language_)) {
            auto* label = vesk::plainLabel(QStringLiteral("• ") + vesk::qtext(detail),
                                           vesk::font(VeskTextStyle::caption2), VeskGlassTokens::textSecondary());
            label->setWordWrap(true);
            column->addWidget(label);
        }
        releaseList_->addWidget(plate);
    }
}

// Exactly one of the two is visible: the message when there are no entries, the list otherwise.
// The list gets its entries even when empty, so it does not keep old rows.
void VeskVersionAndLogsView::showEntries() {
    emptyEntries_->setVisible(entries_.empty());
    entryList_->setVisible(!entries_.empty());
    entryList_->setEntries(entries_);
}

// Release records from the bundle win; the fallback given to the constructor is used only when the
// bundle yields none. It is copied, not moved, so it is still there for the next reload.
void VeskVersionAndLogsView::reloadAll() {
    releases_ = VeskReleaseLogReader::loadBundled(appName_, bundle_);
    if (releases_.empty()) releases_ = fallbackReleases_;
    showReleases();
    reloadEntries();
}

void VeskVersionAndLogsView::reloadEntries() {
    // The log is read on a pool thread; only the newest request's answer is shown.
    const int generation = ++entriesGeneration_;
    const VeskLogLevel level = selectedMinLevel_;
    auto* watcher = new QFutureWatcher<std::vector<VeskLogEntry>>(this);
    // Connected before setFuture, so that a read that ends very quickly cannot finish unnoticed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        // Done for outdated answers too, and before entriesLoaded is emitted, so a listener asking
        // entriesPending no longer counts this read.
        pendingReads_.erase(std::remove(pendingReads_.begin(), pendingReads_.end(), watcher), pendingReads_.end());
        if (generation == entriesGeneration_) {
            entries_ = watcher->result();
            showEntries();
            emit entriesLoaded();
        }
        // The watcher is the sender of the signal being handled, so it must outlive this call and
        // is deleted from the event loop.
        watcher->deleteLater();
    });
    pendingReads_.push_back(watcher);
    VeskAppLogger& logger = logger_;
    // Captures the logger and a copy of the level but not the view, so the pool thread touches
    // none of the view's members while the GUI thread changes them.
    auto read = [&logger, level] { return logger.recentEntries(kEntryLimit, level); };
    watcher->setFuture(QtConcurrent::run(read));
}

// A read counts from its request until its finished handler has run on the GUI thread, slightly
// longer than the work itself. Outdated reads count as well.
bool VeskVersionAndLogsView::entriesPending() const { return !pendingReads_.empty(); }

VeskVersionAndLogsView::~VeskVersionAndLogsView() {
    // The reads use the logger, which may go away with the view's owner.
    for (auto* watcher : pendingReads_) watcher->waitForFinished();
}

// Sets the level, the picker and the entries together, so a caller other than the picker leaves
// the control in step.
void VeskVersionAndLogsView::setMinimumLevel(VeskLogLevel level) {
    selectedMinLevel_ = level;
    // Relies on the level's numeric value being its segment index, the reverse of kFilterLevels:
    // segment 2 gives warn, and warn must convert back to 2.
    picker_->setSelectedIndex(static_cast<int>(level));
    reloadEntries();
}

// Exports from the logger and not from entries_, so the text can hold up to kExportLimit (250)
// entries where the list shows at most 120. The level filter applies to both. This runs on the
// calling thread.
void VeskVersionAndLogsView::copyLogs() {
    const QString exported = vesk::qtext(logger_.exportPlainText(kExportLimit, selectedMinLevel_));
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(exported);
    copiedToast_ = true;
    copyButton_->setText(text("Copied", "Kopyalandı"));
    // "Copied" and "Copy" differ in width, so the layout is told to ask for the button's size
    // again.
    copyButton_->updateGeometry();
}

void VeskVersionAndLogsView::revealLogFolder() { logger_.revealInFinder(); }

// The reload also raises the generation, so a read begun before the clearing cannot bring the
// removed entries back into the list.
void VeskVersionAndLogsView::clearLogs() {
    logger_.clear();
    reloadEntries();
}

void VeskVersionAndLogsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as a restored window, and keep the
    // current data. Each show by the application itself reloads everything.
    if (!event->spontaneous()) reloadAll();
}

void VeskVersionAndLogsView::paintEvent(QPaintEvent*) {
    // Without a callback the view is embedded in a host and paints nothing, leaving the host's
    // background visible.
    if (!onClose_) return;
    QPainter painter(this);
    VeskGroundBackground::paint(painter, QRectF(rect()), palette_);
}

void VeskVersionAndLogsView::keyPressEvent(QKeyEvent* event) {
    // Without a callback Escape goes on to the base class, so a surrounding dialog can still react
    // to it.
    if (event->key() == Qt::Key_Escape && onClose_) {
        onClose_();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
