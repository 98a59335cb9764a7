/*
 * Filters the owner's rows by category and search text and lists the matches. Typing, chip clicks
 * and row clicks go out through callbacks, and the list changes only when the owner answers with
 * refresh(), which restyles the chips, hands the matching rows to the list model, keeps the scroll
 * position and fits the list's height. The chips are stored as plain label buttons and cast back
 * to their own class where the category is needed.
 */
#include "VeskKitUI/AI/VeskAIModelBrowser.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "Platform/EnumTable.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/AI/VeskAIModelListModel.hpp"
#include "VeskKitUI/AI/VeskAIModelRowDelegate.hpp"
#include "VeskKitUI/Credits/VeskSettingsWidgets.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskFlowLayout.hpp"

namespace {

// Up to this many rows are measured one by one; a longer list takes the maximum height without
// measuring.
constexpr int kMeasuredRows = 5;

// A chip of the category row: selected chips sit on the accent capsule.
class CategoryChip : public VeskLabelButton {
public:
    explicit CategoryChip(VeskAIModelFilterCategory category) : VeskLabelButton({}, Look::plain), category_(category) {
        setPointSize(11, QFont::Medium);
    }
    VeskAIModelFilterCategory category() const { return category_; }
    // Keeps the colours for paintEvent(). The label gets heavier when selected, which can change
    // the chip's width, so the caller has to follow up with updateGeometry().
    void setStyle(bool selected, const QColor& accent) {
        selected_ = selected;
        accent_ = accent;
        setPointSize(11, selected ? QFont::DemiBold : QFont::Medium);
        setTextColor(selected ? QColor(0, 0, 0, 230) : VeskGlassTokens::textPrimary());
        update();
    }
    bool isSelectedChip() const { return selected_; }
    // Adds room for the capsule around the text: a 40 by 14 label makes a chip of 60 by 23.
    QSize sizeHint() const override {
        const QSize text = VeskLabelButton::sizeHint();
        return {text.width() + 20, text.height() + 9};
    }

protected:
    // The inner block ends the painter before the base class paints the label, because Qt allows
    // only one active painter on a widget at a time. The capsule has to come first or it would
    // cover the text.
    void paintEvent(QPaintEvent* event) override {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            // The half-pixel inset keeps the one-pixel outline inside the widget. A 60 by 23 chip
            // gets a plate of 59 by 22, and the corner radius of 11 makes its ends full half
            // circles.
            const QRectF plate = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            painter.setPen(selected_ ? QPen(Qt::transparent) : QPen(VeskGlassTokens::borderSubtle(), 1));
            painter.setBrush(selected_ ? accent_ : VeskGlassTokens::surface2());
            painter.drawRoundedRect(plate, plate.height() / 2, plate.height() / 2);
        }
        VeskLabelButton::paintEvent(event);
    }

private:
    VeskAIModelFilterCategory category_;
    bool selected_ = false;
    QColor accent_;
};

} // namespace

VeskAIModelBrowser::VeskAIModelBrowser(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* searchPlate = new VeskPlateWidget(9);
    searchPlate->setColors(VeskGlassTokens::surface2(), VeskGlassTokens::borderSubtle());
    auto* searchRow = new QHBoxLayout(searchPlate);
    searchRow->setContentsMargins(10, 7, 10, 7);
    searchRow->setSpacing(6);
    searchRow->addWidget(new VeskSymbolView(VeskSymbol("magnifyingglass"), 12, VeskGlassTokens::textMuted()));
    search_ = new QLineEdit;
    search_->setFrame(false);
    search_->setFont(vesk::font(12));
    search_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    vesk::settings::setTextColor(*search_, VeskGlassTokens::textPrimary());
    // Copied after the text colour is set, so that only the placeholder colour changes.
    QPalette palette = search_->palette();
    palette.setColor(QPalette::PlaceholderText, VeskGlassTokens::textMuted());
    search_->setPalette(palette);
    searchRow->addWidget(search_, 1);
    clear_ = new VeskLabelButton({}, VeskLabelButton::Look::plain, VeskSymbol("xmark.circle.fill"));
    clear_->setTextColor(VeskGlassTokens::textMuted());
    clear_->setPointSize(12, QFont::Normal);
    searchRow->addWidget(clear_);
    column->addWidget(searchPlate);

    auto* chipHolder = new QWidget;
    auto* flow = new VeskFlowLayout(6, 6, chipHolder);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const VeskAIModelFilterCategory category : platform::allCases<VeskAIModelFilterCategory>()) {
        auto* chip = new CategoryChip(category);
        // fromLatin1() reads up to the terminating null here, so each raw value must end in one.
        // The name lets a chip be found by its category.
        chip->setObjectName(QString::fromLatin1(platform::rawValue(category).data()));
        // The category is captured by value, since the loop variable is gone by the time of a
        // click.
        connect(chip, &QAbstractButton::clicked, this, [this, category] {
            if (onCategoryChanged) onCategoryChanged(category);
        });
        chips_.push_back(chip);
        flow->addWidget(chip);
    }
    column->addWidget(chipHolder);

    list_ = new QListView;
    model_ = new VeskAIModelListModel(this);
    list_->setModel(model_);
    list_->setItemDelegate(new VeskAIModelRowDelegate(list_));
    list_->setSpacing(0);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // An always visible bar keeps the viewport equally wide for short and long lists, and the row
    // heights measured in listHeight() depend on that width.
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setResizeMode(QListView::Adjust);
    // Rows are laid out 40 at a time with event handling in between, so a long catalog does not
    // block the window.
    list_->setLayoutMode(QListView::Batched);
    list_->setBatchSize(40);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setMouseTracking(true);
    list_->viewport()->setAutoFillBackground(false);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    list_->setCursor(Qt::PointingHandCursor);
    // The index counts within the filtered rows, so the item is looked up in the list model and
    // not in the owner's full list.
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && onRowChosen) onRowChosen(model_->row(index.row()));
    });
    column->addWidget(list_);

    empty_ = vesk::settings::label({}, 11.5, QFont::Normal, VeskGlassTokens::textMuted(), true);
    empty_->setContentsMargins(0, 12, 0, 12);
    column->addWidget(empty_);

    // Reacts to the user's typing only; the setText() in refresh() does not trigger it, so a
    // refresh cannot report a query back to the owner.
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
        clear_->setVisible(!text.isEmpty());
        if (onQueryChanged) onQueryChanged(text.toStdString());
    });
    // clear() is a change made by code and sends no textEdited, so the button's visibility and the
    // empty query have to be handled here.
    connect(clear_, &QAbstractButton::clicked, this, [this] {
        search_->clear();
        clear_->setVisible(false);
        if (onQueryChanged) onQueryChanged({});
    });
}

// The cast holds because the constructor puts nothing but CategoryChip objects into chips_.
// Returns null when no chip has the category.
VeskLabelButton* VeskAIModelBrowser::chip(VeskAIModelFilterCategory category) const {
    for (VeskLabelButton* chip : chips_)
        if (static_cast<CategoryChip*>(chip)->category() == category) return chip;
    return nullptr;
}

// Adds up the row heights and gaps plus 4 pixels and clamps the sum to 160 to 260. Three rows
// taking 50 each with their gap give 154 and so 160; five taking 60 give 304 and so 260. Six rows
// return 260 at once.
int VeskAIModelBrowser::listHeight() const {
    if (model_->rowCount() > kMeasuredRows) return kMaxListHeight;
    // The floor of 200 keeps a viewport that has no proper width yet from making the text wrap
    // into far too many lines.
    const int width = std::max(200, list_->viewport()->width());
    int total = 4;
    for (int i = 0; i < model_->rowCount(); ++i)
        total += VeskAIModelRowDelegate::rowHeight(model_->row(i), model_->language(), width) +
                 VeskAIModelRowDelegate::kRowGap;
    return std::clamp(total, kMinListHeight, kMaxListHeight);
}

void VeskAIModelBrowser::refresh(const std::vector<VeskUnifiedModelRowItem>& allRows, const std::string& searchQuery,
                                 VeskAIModelFilterCategory category, const std::string& configuredModel,
                                 VeskLanguage language, const QColor& accent) {
    const QString query = QString::fromStdString(searchQuery);
    // setText() moves the cursor to the end, so it is skipped when the field already holds the
    // query, as it does after ordinary typing.
    if (search_->text() != query) search_->setText(query);
    search_->setPlaceholderText(QString::fromStdString(vesk::veskText(
        "Search models (ChatGPT, Claude, Gemini, free…)", "Model ara (ChatGPT, Claude, Gemini, ücretsiz…)", language)));
    clear_->setVisible(!searchQuery.empty());
    for (VeskLabelButton* button : chips_) {
        auto* chip = static_cast<CategoryChip*>(button);
        chip->setLabel(QString::fromStdString(vesk::ai::title(chip->category(), language)));
        chip->setStyle(chip->category() == category, accent);
        // A new language or weight changes the size hint, and the flow layout has to be told to
        // ask for it again.
        chip->updateGeometry();
    }

    // Matching rows are copied, so the caller's list stays whole while the model takes over this
    // one.
    std::vector<VeskUnifiedModelRowItem> shown;
    for (const VeskUnifiedModelRowItem& row : allRows)
        if (row.matches(category, searchQuery)) shown.push_back(row);
    // Read before the rows are replaced, because that can move the view. When the value is written
    // back, the scroll bar limits it to its current range.
    const int scroll = list_->verticalScrollBar()->value();
    const bool rowsChanged = model_->setRows(std::move(shown), configuredModel, language, accent);
    // The same rows keep their place; a new list starts at its top only when
    // the old position no longer exists.
    if (rowsChanged) list_->verticalScrollBar()->setValue(scroll);
    const bool any = model_->rowCount() > 0;
    list_->setVisible(any);
    // Has to follow setRows(), since the height is measured from the rows now in the model. An
    // empty model still yields 160, but the list is hidden then and the message takes its place.
    list_->setFixedHeight(listHeight());
    empty_->setVisible(!any);
    vesk::settings::setText(*empty_,
                            QString::fromStdString(vesk::veskText("No models match this filter.",
                                                                  "Bu filtreyle eşleşen model bulunamadı.", language)));
}
