/*
 * Shows the capture history as a scrolling grid under a header of filter, search, Refresh and
 * Clear All. User input goes to the view model, whose change signals lead back to reloadEntries,
 * the one place that refreshes shown_. From there the header texts are rewritten and layoutCards
 * places cards by hand, keeping widgets just for the rows in or next to the viewport. cards_ maps
 * entry ids to those widgets, so shown_ has to be up to date before a layout. Scrolling, resizing
 * and showing run layoutCards alone, without reading the history again.
 */
#include "Glimra/Studio/HistoryGalleryView.hpp"

#include <algorithm>
#include <vector>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "Glimra/Overlays/ShareMenu.hpp"
#include "Glimra/Studio/HistoryCardView.hpp"
#include "Glimra/Studio/HistoryGalleryModel.hpp"
#include "Glimra/Studio/HistoryThumbnailView.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "Platform/Async/DetachedTask.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKit/UI/VeskProductPalette.hpp"
#include "VeskKitUI/Controls/VeskSegmentedPicker.hpp"
#include "VeskKitUI/Feedback/VeskGlassSymbolButton.hpp"
#include "VeskKitUI/Foundation/VeskStableDigits.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskGlassButtons.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"
#include "VeskKitUI/Glass/VeskGlassInputField.hpp"
#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

using glimra::studio::HistoryCardAction;

namespace {

// Alpha is written as a fraction with two decimals, so an alpha of 128 out of 255 becomes 0.50.
// QString::arg uses a decimal point here whatever the user's locale, which the style sheet needs.
QString colourCSS(const QColor& colour) {
    return QStringLiteral("color: rgba(%1,%2,%3,%4);")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alphaF(), 0, 'f', 2);
}

// Plain text is forced so that a string with angle brackets is shown as it is and not read as rich
// text.
QLabel* styledLabel(const QFont& font, const QColor& colour, QWidget* parent = nullptr) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setStyleSheet(colourCSS(colour));
    return label;
}

// The size is in logical pixels; the pixmap is asked for at the label's device pixel ratio so it
// stays sharp on scaled screens.
QLabel* symbolLabel(VeskSymbol symbol, int size, const QColor& tint) {
    auto* label = new QLabel;
    label->setPixmap(VeskIconRegistry::shared().pixmap(symbol, size, label->devicePixelRatioF(), tint));
    label->setFixedSize(size, size);
    return label;
}

// The scroll area's canvas: cards are placed on it by hand.
class GalleryCanvas : public QWidget {
public:
    using QWidget::QWidget;
};

} // namespace

// Builds the widgets without texts, which rebuildHeaderTexts fills in through the reloadEntries
// call at the end. The view model is held by reference and must outlive this view.
HistoryGalleryView::HistoryGalleryView(GlimraStudioViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new VeskGlassCard(16, 16);
    card->contentLayout()->setSpacing(14);
    outer->addWidget(card);

    auto* header = new QHBoxLayout();
    header->setSpacing(10);
    header->addWidget(symbolLabel(VeskSymbol("clock.arrow.circlepath"), 16, VeskGlassTokens::textPrimary()));
    title_ = styledLabel(vesk::font(VeskTextStyle::headline), VeskGlassTokens::textPrimary());
    header->addWidget(title_);
    QFont counterFont = vesk::font(VeskTextStyle::caption);
    counter_ = styledLabel(counterFont, VeskGlassTokens::textMuted());
    counter_->setObjectName(QStringLiteral("counter"));
    header->addWidget(counter_);
    // The segments start blank and stand for the HistoryKindFilter cases in allCases order.
    // rebuildHeaderTexts asks for one segment per case, so a new case needs another entry here.
    kindPicker_ = new VeskSegmentedPicker(QStringList{QString(), QString(), QString()});
    kindPicker_->setFixedWidth(196);
    kindPicker_->onSelect = [this](int index) {
        viewModel_.setHistoryKindFilter(platform::allCases<HistoryKindFilter>().at(static_cast<std::size_t>(index)));
    };
    header->addWidget(kindPicker_);
    header->addStretch(1);
    search_ = new QLineEdit;
    search_->setFixedWidth(210);
    vesk::styleGlassInputField(*search_, 8, 10, 5);
    // textEdited fires for typing but not for setText, so the text rebuildHeaderTexts puts in the
    // field isn't written back to the view model.
    connect(search_, &QLineEdit::textEdited, this,
            [this](const QString& text) { viewModel_.setHistorySearchQuery(text); });
    header->addWidget(search_);
    refresh_ = new VeskGlassSymbolButton(VeskSymbol("arrow.clockwise"), QString(), vesk::font(12.5));
    // Reads the store again and hands the result to the view model; the grid follows through
    // historyEntriesChanged, not through a direct call.
    connect(refresh_, &QAbstractButton::clicked, this,
            [this] { viewModel_.setHistoryEntries(viewModel_.historyStore().loadEntries()); });
    header->addWidget(refresh_);
    clearAll_ = new VeskGlassSymbolButton(VeskSymbol("trash"), QString(), vesk::font(12.5));
    connect(clearAll_, &QAbstractButton::clicked, this, &HistoryGalleryView::requestClearAll);
    header->addWidget(clearAll_);
    card->contentLayout()->addLayout(header);

    content_ = new QStackedWidget;
    scrollArea_ = new QScrollArea;
    scrollArea_->setFrameShape(QFrame::NoFrame);
    // layoutCards sets the canvas size itself, so the scroll area must not stretch it to the
    // viewport.
    scrollArea_->setWidgetResizable(false);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea_->setStyleSheet(QStringLiteral("QScrollArea, #historyGrid { background: transparent; }"));
    scrollArea_->viewport()->setAutoFillBackground(false);
    // The viewport can change width without this view being resized, for example when the vertical
    // scroll bar appears. The filter catches that and lays the cards out again.
    scrollArea_->viewport()->installEventFilter(this);
    grid_ = new GalleryCanvas;
    grid_->setObjectName(QStringLiteral("historyGrid"));
    grid_->setAutoFillBackground(false);
    scrollArea_->setWidget(grid_);
    // Cards exist just around the visible rows, so each scroll step has to build the ones coming
    // in and drop those left behind.
    connect(scrollArea_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { layoutCards(); });
    content_->addWidget(scrollArea_);

    emptyState_ = new QWidget;
    auto* empty = new QVBoxLayout(emptyState_);
    empty->setSpacing(10);
    empty->addStretch(1);
    auto* emptySymbol =
        symbolLabel(VeskSymbol("photo.stack"), 40, VeskProductPalette(VeskProductPalette::deepCrimson).accentColor());
    empty->addWidget(emptySymbol, 0, Qt::AlignHCenter);
    emptyTitle_ = styledLabel(vesk::font(VeskTextStyle::headline), VeskGlassTokens::textPrimary());
    emptyTitle_->setAlignment(Qt::AlignHCenter);
    empty->addWidget(emptyTitle_);
    emptyHint_ = styledLabel(vesk::font(VeskTextStyle::subheadline), VeskGlassTokens::textSecondary());
    emptyHint_->setAlignment(Qt::AlignHCenter);
    emptyHint_->setWordWrap(true);
    empty->addWidget(emptyHint_);
    empty->addStretch(1);
    content_->addWidget(emptyState_);
    card->contentLayout()->addWidget(content_, 1);

    // The default question is a modal dialog that returns true only for a click on its Clear All
    // button. Callers can replace the function after construction.
    confirmClearAll = [this](const QString& question) {
        const VeskLanguage language = viewModel_.language();
        QMessageBox box(QMessageBox::Warning,
                        QString::fromStdString(vesk::veskText("Clear All", "Tümünü Temizle", language)), question,
                        QMessageBox::NoButton, this);
        box.setTextFormat(Qt::PlainText);
        QPushButton* clear =
            box.addButton(QString::fromStdString(vesk::veskText("Clear All", "Tümünü Temizle", language)),
                          QMessageBox::DestructiveRole);
        QPushButton* cancel = box.addButton(QString::fromStdString(vesk::veskText("Cancel", "Vazgeç", language)),
                                            QMessageBox::RejectRole);
        // Cancel is both the default and the escape button, so a reflexive Enter or Escape, or
        // closing the dialog, keeps the history.
        box.setDefaultButton(cancel);
        box.setEscapeButton(cancel);
        box.exec();
        return box.clickedButton() == clear;
    };
    // The menu is created at the first share and reused, which is why the language is passed at
    // each popUp rather than when it is built.
    onShare = [this](const CaptureHistoryEntry& entry, QPoint globalPosition) {
        // Only an existing file is offered; the menu has nothing for a missing one.
        if (!shareMenu_) shareMenu_ = std::make_unique<ShareMenu>(viewModel_.pasteboard(), viewModel_.desktop());
        shareMenu_->popUp(this, globalPosition, viewModel_.historyStore().fileURL(entry), QImage(),
                          viewModel_.language());
    };

    connect(&viewModel_, &GlimraStudioViewModel::historyEntriesChanged, this, &HistoryGalleryView::reloadEntries);
    connect(&viewModel_, &GlimraStudioViewModel::historySearchQueryChanged, this, &HistoryGalleryView::reloadEntries);
    connect(&viewModel_, &GlimraStudioViewModel::historyKindFilterChanged, this, &HistoryGalleryView::reloadEntries);
    connect(&viewModel_, &GlimraStudioViewModel::languageChanged, this, [this] {
        // Every card's texts are in the language: build them again.
        for (auto& [id, card] : cards_) delete card;
        cards_.clear();
        // Zero means not measured yet. Texts in another language may need another height, so the
        // next layout measures a new probe card.
        cardHeight_ = 0;
        reloadEntries();
    });
    reloadEntries();
}

// Defined here and not in the header because unique_ptr needs the complete ShareMenu type to
// delete it, and the header only forward-declares it.
HistoryGalleryView::~HistoryGalleryView() = default;

// Reads shown_ for the counter, so it must run after shown_ has been refreshed. The counter sets
// the number of filtered entries beside the size of the whole history.
void HistoryGalleryView::rebuildHeaderTexts() {
    const VeskLanguage language = viewModel_.language();
    auto text = [language](std::string_view en, std::string_view tr) {
        return QString::fromStdString(vesk::veskText(en, tr, language));
    };
    auto setIfChanged = [](QLabel* label, const QString& value) {
        if (label->text() != value) label->setText(value);
    };
    setIfChanged(title_, text("Recent Captures & Recordings", "Son Yakalamalar ve Kayıtlar"));
    vesk::setStableDigitsText(counter_,
                              glimra::studio::historyCounterText(shown_.size(), viewModel_.totalHistorySizeBytes()));
    const auto& filters = platform::allCases<HistoryKindFilter>();
    for (std::size_t i = 0; i < filters.size(); ++i) {
        const QString title = QString::fromStdString(glimra::title(filters[i], language));
        if (kindPicker_->segment(static_cast<int>(i))->text() != title)
            kindPicker_->segment(static_cast<int>(i))->setText(title);
    }
    // Takes the selection from the view model, so the picker also follows a filter that was
    // changed somewhere else.
    const auto selected = std::find(filters.begin(), filters.end(), viewModel_.historyKindFilter());
    kindPicker_->setSelectedIndex(static_cast<int>(selected - filters.begin()));
    search_->setPlaceholderText(text("Search captures…", "Yakalamalarda ara…"));
    // While the user types, the two texts are already equal and the field is left alone; setText
    // would move the cursor to the end in the middle of an edit.
    if (search_->text() != viewModel_.historySearchQuery()) {
        const QSignalBlocker blocker(search_);
        search_->setText(viewModel_.historySearchQuery());
    }
    refresh_->setText(text("Refresh", "Yenile"));
    clearAll_->setText(text("Clear All", "Tümünü Temizle"));
    // Depends on the whole history, not on shown_: a search without matches still leaves the
    // button there, since Clear All isn't limited to the filter.
    clearAll_->setVisible(!viewModel_.historyEntries().empty());
    setIfChanged(emptyTitle_, text("No captures saved yet", "Henüz kayıtlı yakalama yok"));
    setIfChanged(emptyHint_, text("Screenshots, stitched images, and screen recordings appear here automatically — "
                                  "click Ctrl+V on any card to copy instantly.",
                                  "Ekran görüntüleri, uzun yakalamalar ve video kayıtları otomatik burada görünür — "
                                  "herhangi bir karttaki Ctrl+V düğmesiyle anında kopyalayın."));
}

// Refreshes shown_, drops outdated cards, then updates the header, the page and the layout. The
// order matters because the later steps all read shown_.
void HistoryGalleryView::reloadEntries() {
    shown_ = viewModel_.filteredHistoryEntries();
    // Cards of entries still shown and unchanged keep their thumbnails.
    for (auto it = cards_.begin(); it != cards_.end();) {
        const auto match = std::find_if(shown_.begin(), shown_.end(),
                                        [&](const CaptureHistoryEntry& entry) { return entry.id() == it->first; });
        // A card whose entry has changed is deleted rather than updated; layoutCards builds a new
        // one if its row is near the viewport.
        if (match == shown_.end() || !(*match == it->second->entry())) {
            delete it->second;
            it = cards_.erase(it);
        } else {
            ++it;
        }
    }
    rebuildHeaderTexts();
    content_->setCurrentWidget(shown_.empty() ? emptyState_ : static_cast<QWidget*>(scrollArea_));
    layoutCards();
}

bool HistoryGalleryView::isShowingEmptyState() const { return content_->currentWidget() == emptyState_; }

std::vector<HistoryCardView*> HistoryGalleryView::builtCards() const {
    std::vector<HistoryCardView*> result;
    for (const auto& [id, card] : cards_) result.push_back(card);
    return result;
}

// All rows share one height, which lets layoutCards find a row by plain division. It comes from
// the size hint of a temporary card with a made-up video entry and no file, and is kept until the
// language changes.
int HistoryGalleryView::cardHeight() {
    if (cardHeight_ == 0) {
        HistoryCardView probe(
            CaptureHistoryEntry(QUuid(), {}, "Probe", CaptureMediaKind::video, "probe.mp4", 1, 1, 1.0, 1), std::nullopt,
            viewModel_.language());
        cardHeight_ = probe.sizeHint().height();
    }
    return cardHeight_;
}

// Can be repeated at any time: cards that stay in range are moved and not rebuilt, so their
// pictures survive.
void HistoryGalleryView::layoutCards() {
    // Without entries the row count would be 0 and the height below would come out as minus one
    // spacing. reloadEntries has already removed the cards by then.
    if (shown_.empty()) {
        grid_->resize(scrollArea_->viewport()->width(), 0);
        return;
    }
    const int width = scrollArea_->viewport()->width();
    const glimra::studio::GalleryGrid grid = glimra::studio::galleryGrid(width);
    const int height = cardHeight();
    // Rounds up so a partly filled last row counts: 10 entries in 3 columns give (10 + 2) / 3 = 4
    // rows.
    const int rows = static_cast<int>((shown_.size() + static_cast<std::size_t>(grid.columns) - 1) /
                                      static_cast<std::size_t>(grid.columns));
    const int rowPitch = height + glimra::studio::kGallerySpacing;
    // The last row has no gap below it, hence one spacing less. The resize must come before the
    // scroll value is read, because a shorter canvas can make the scroll area pull its bar back.
    grid_->resize(width, rows * rowPitch - glimra::studio::kGallerySpacing);
    // Capped columns can leave space over, which is split between both sides. Three columns of 310
    // use 3 * 310 + 2 * 14 = 958, so a width of 1000 leaves 21 on the left.
    const int usedWidth = grid.columns * grid.columnWidth + (grid.columns - 1) * glimra::studio::kGallerySpacing;
    const int left = std::max(0, (width - usedWidth) / 2);

    // Only rows in view (and one either side) have cards.
    const int top = scrollArea_->verticalScrollBar()->value();
    const int viewHeight = std::max(scrollArea_->viewport()->height(), 1);
    // With a row pitch of 214, a scroll value of 500 and a view 600 high, rows 2 to 5 are in view
    // and rows 1 to 6 are kept. In 3 columns with 30 entries that makes first 3 and last 21, where
    // last is one past the end.
    const int firstRow = std::max(0, top / rowPitch - 1);
    const int lastRow = std::min(rows - 1, (top + viewHeight) / rowPitch + 1);
    const std::size_t first = static_cast<std::size_t>(firstRow * grid.columns);
    const std::size_t last = std::min(shown_.size(), static_cast<std::size_t>((lastRow + 1) * grid.columns));

    for (auto it = cards_.begin(); it != cards_.end();) {
        const auto position = std::find_if(shown_.begin(), shown_.end(),
                                           [&](const CaptureHistoryEntry& entry) { return entry.id() == it->first; });
        // An id that is no longer in shown_ gives an index equal to its size. That is never below
        // last, so such a card is removed as well.
        const auto index = static_cast<std::size_t>(position - shown_.begin());
        if (index < first || index >= last) {
            delete it->second;
            it = cards_.erase(it);
        } else {
            ++it;
        }
    }
    // Thumbnails load newest request first: the rows kept either side are
    // asked for (or moved up) first, then the rows in view from the bottom
    // up, so the top left card's picture comes first, also over cards built
    // by an earlier pass.
    const std::size_t firstInView =
        std::min(last, static_cast<std::size_t>(std::max(0, top / rowPitch) * grid.columns));
    const std::size_t lastInView =
        std::min(last, static_cast<std::size_t>(((top + viewHeight - 1) / rowPitch + 1) * grid.columns));
    std::vector<std::size_t> order;
    // In the example above, indices 3 to 5 and 18 to 20 come first, then 17 down to 6. Index 6,
    // the top left card in view, is promoted last and so is next to load.
    for (std::size_t index = first; index < last; ++index)
        if (index < firstInView || index >= lastInView) order.push_back(index);
    for (std::size_t index = lastInView; index > firstInView; --index) order.push_back(index - 1);
    for (const std::size_t index : order) {
        const CaptureHistoryEntry& entry = shown_[index];
        // operator[] inserts a null pointer for a new id, and the reference lets the new card be
        // stored in the same slot.
        HistoryCardView*& card = cards_[entry.id()];
        if (!card) {
            card = new HistoryCardView(entry, viewModel_.historyStore().fileURL(entry), viewModel_.language(), grid_);
            // The callback keeps the id and looks the entry up when it is used, since a reload
            // replaces shown_ and would leave a reference to the entry dangling.
            const QUuid id = entry.id();
            card->onAction = [this, id](HistoryCardAction action, QPoint globalPosition) {
                const auto found = std::find_if(shown_.begin(), shown_.end(),
                                                [&](const CaptureHistoryEntry& e) { return e.id() == id; });
                if (found == shown_.end()) return;
                const CaptureHistoryEntry target = *found; // the list may change under the call
                handleCardAction(target, static_cast<int>(action), globalPosition);
            };
        }
        // Index 7 in 3 columns is row 2, column 1; with left 21 and columns of 310 its x is 21 +
        // 324 = 345.
        const int row = static_cast<int>(index) / grid.columns;
        const int column = static_cast<int>(index) % grid.columns;
        card->setGeometry(left + column * (grid.columnWidth + glimra::studio::kGallerySpacing), row * rowPitch,
                          grid.columnWidth, height);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        card->show();
        card->thumbnail()->promoteLoad();
    }
}

// The action arrives as an int because the header doesn't include the enum's definition. Copy,
// edit and pin start as detached tasks, while the other actions are called directly.
void HistoryGalleryView::handleCardAction(const CaptureHistoryEntry& entry, int action, QPoint globalPosition) {
    switch (static_cast<HistoryCardAction>(action)) {
    case HistoryCardAction::copy:
        platform::startDetached(viewModel_.copyHistoryEntryToClipboard(entry), "copy history entry");
        break;
    case HistoryCardAction::edit:
        platform::startDetached(viewModel_.openHistoryEntry(entry), "edit history entry");
        break;
    case HistoryCardAction::pin: platform::startDetached(viewModel_.pinHistoryEntry(entry), "pin history entry"); break;
    case HistoryCardAction::share:
        if (onShare) onShare(entry, globalPosition);
        break;
    case HistoryCardAction::reveal: viewModel_.revealHistoryEntry(entry); break;
    case HistoryCardAction::remove: deleteEntry(entry.id()); break;
    }
}

void HistoryGalleryView::deleteEntry(const QUuid& id) {
    try {
        viewModel_.historyStore().deleteEntry(id);
    } catch (const std::exception&) {
        // A delete the store can't finish is dropped; the reload shows what is left.
    }
    // Runs after a failed delete too, so the grid is filled from what the store really holds.
    viewModel_.setHistoryEntries(viewModel_.historyStore().loadEntries());
}

// The question names the full history count, since entries hidden by the filter are cleared too.
// An empty confirmClearAll means no question is asked and the clearing goes ahead.
void HistoryGalleryView::requestClearAll() {
    const std::size_t total = viewModel_.historyEntries().size();
    if (total == 0) return;
    if (confirmClearAll && !confirmClearAll(glimra::studio::clearAllQuestion(total, viewModel_.language()))) return;
    viewModel_.clearAllHistory();
}

void HistoryGalleryView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutCards();
}

// Layouts done before the view was shown may have used a viewport that didn't have its final size
// yet.
void HistoryGalleryView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    layoutCards();
}

// Only reacts to the resize and passes the event on, so the viewport still handles it.
bool HistoryGalleryView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scrollArea_->viewport() && event->type() == QEvent::Resize) layoutCards();
    return QWidget::eventFilter(watched, event);
}
