/*
 * Lets the user set or remove the daily and monthly caps. Typed text goes into uiState_, and
 * refresh() writes uiState_, the language and the store's values into widgets that are built once
 * in the constructor. Clicks refresh at once, while store signals go through a timer. Saving and
 * removing run as detached coroutines that record their outcome in uiState_ and refresh again,
 * provided the block still exists.
 */
#include "VeskKitUI/Credits/VeskAppBudgetEditorBlock.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "Platform/Async/DetachedTask.hpp"
#include "VeskKit/Credits/VeskCreditsAccountStore.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Credits/VeskSettingsWidgets.hpp"
#include "VeskKitUI/Glass/VeskGlassInputField.hpp"

namespace {

using vesk::settings::label;

QLineEdit* capField(const QString& placeholder) {
    auto* field = new QLineEdit;
    vesk::styleGlassInputField(*field, 8, 8, 5);
    field->setPlaceholderText(placeholder);
    return field;
}

} // namespace

VeskAppBudgetEditorBlock::VeskAppBudgetEditorBlock(VeskCreditsAccountStore& store, VeskLanguage language,
                                                   QWidget* parent)
    : QWidget(parent), store_(store), language_(language), refreshTimer_(new QTimer(this)) {
    // A zero-length single shot merges bursts: if both store signals fire in one go, the second
    // start() only restarts the timer and refresh() runs once, after control is back in the event
    // loop.
    refreshTimer_->setSingleShot(true);
    refreshTimer_->setInterval(0);
    connect(refreshTimer_, &QTimer::timeout, this, &VeskAppBudgetEditorBlock::refresh);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    header_ = new VeskDisclosureRow({}, 10, 11.5, QFont::DemiBold, VeskGlassTokens::textSecondary(),
                                    VeskGlassTokens::textPrimary(), 6);
    connect(header_, &QAbstractButton::clicked, this, &VeskAppBudgetEditorBlock::toggle);
    column->addWidget(header_);

    auto* plate = new VeskPlateWidget(10);
    panel_ = plate;
    auto* panel = new QVBoxLayout(panel_);
    panel->setContentsMargins(10, 10, 10, 10);
    panel->setSpacing(8);
    auto* fields = new QHBoxLayout;
    fields->setSpacing(8);
    // Assigns the member pointers through its reference parameters, so the titles and fields exist
    // before the connections below and the first refresh() use them.
    const auto fieldColumn = [&](QLabel*& title, QLineEdit*& field) {
        auto* box = new QVBoxLayout;
        box->setSpacing(3);
        title = label({}, 10.5, QFont::Medium, VeskGlassTokens::textSecondary());
        field = capField({});
        box->addWidget(title);
        box->addWidget(field);
        fields->addLayout(box, 1);
    };
    fieldColumn(dailyTitle_, daily_);
    fieldColumn(monthlyTitle_, monthly_);
    panel->addLayout(fields);
    feedback_ = label({}, 11, QFont::Normal, VeskGlassTokens::success(), true);
    panel->addWidget(feedback_);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    save_ = new VeskLabelButton({}, VeskLabelButton::Look::primary);
    clear_ = new VeskLabelButton({}, VeskLabelButton::Look::glass);
    buttons->addWidget(save_);
    buttons->addWidget(clear_);
    buttons->addStretch();
    panel->addLayout(buttons);
    column->addWidget(panel_);

    // textEdited fires for user input but not for setText(), so refresh() can write the fields
    // without feeding its own text back into uiState_.
    connect(daily_, &QLineEdit::textEdited, this,
            [this](const QString& text) { uiState_.dailyLimitText = text.toStdString(); });
    connect(monthly_, &QLineEdit::textEdited, this,
            [this](const QString& text) { uiState_.monthlyLimitText = text.toStdString(); });
    connect(save_, &QAbstractButton::clicked, this, &VeskAppBudgetEditorBlock::saveCaps);
    connect(clear_, &QAbstractButton::clicked, this, &VeskAppBudgetEditorBlock::removeCaps);
    connect(&store_, &VeskCreditsAccountStore::isSavingBudgetChanged, this, &VeskAppBudgetEditorBlock::scheduleRefresh);
    connect(&store_, &VeskCreditsAccountStore::profileChanged, this, &VeskAppBudgetEditorBlock::scheduleRefresh);
    // The widgets were made with empty texts; this first pass labels them and hides the panel, as
    // the editor starts folded unless uiState_ says otherwise.
    refresh();
}

void VeskAppBudgetEditorBlock::setLanguage(VeskLanguage language) {
    if (language == language_) return;
    language_ = language;
    refresh();
}

QString VeskAppBudgetEditorBlock::t(const char* en, const char* tr) const {
    return QString::fromStdString(vesk::veskText(en, tr, language_));
}

void VeskAppBudgetEditorBlock::scheduleRefresh() { refreshTimer_->start(); }

void VeskAppBudgetEditorBlock::toggle() {
    // Runs before the flag flips, so the test means "about to open". Each opening reloads the
    // state from the store's current budget and drops the notice of an earlier save; closing
    // touches neither.
    if (!uiState_.isExpanded) {
        uiState_.hydrate(store_.currentAppBudget());
        uiState_.savedNotice.reset();
    }
    uiState_.isExpanded = !uiState_.isExpanded;
    refresh();
}

void VeskAppBudgetEditorBlock::saveCaps() {
    const std::optional<VeskBudgetCaps> caps = uiState_.validatedCaps();
    // Refreshes whether or not valid caps came back, so the feedback line shows what validation
    // left in uiState_ even when the save stops here.
    refresh();
    if (!caps) return;
    const QPointer<VeskAppBudgetEditorBlock> self(this);
    auto& store = store_;
    // The lambda captures nothing because it is gone when saveCaps() returns, while the coroutine
    // may still be suspended. Parameters live in the coroutine's own frame instead. The store is
    // passed by reference, so it has to outlive the task.
    auto run = [](QPointer<VeskAppBudgetEditorBlock> self, VeskCreditsAccountStore& store,
                  VeskBudgetCaps caps) -> QCoro::Task<> {
        const bool saved = co_await store.saveAppBudget(std::nullopt, caps.daily, caps.monthly, std::nullopt);
        // The block may have been destroyed during the wait, so self is tested before a member is
        // touched. A false result adds no notice, and the typed caps stay in place.
        if (!self || !saved) co_return;
        self->uiState_.savedNotice = VeskBudgetEditorUIState::Notice::saved;
        self->refresh();
    };
    platform::startDetached(run(self, store, *caps), "save app caps");
}

void VeskAppBudgetEditorBlock::removeCaps() {
    const QPointer<VeskAppBudgetEditorBlock> self(this);
    auto run = [](QPointer<VeskAppBudgetEditorBlock> self, VeskCreditsAccountStore& store) -> QCoro::Task<> {
        const bool removed = co_await store.deleteAppBudget(std::nullopt);
        if (!self || !removed) co_return;
        // Emptying the state is enough: refresh() carries the empty texts into the fields, where
        // the "Unlimited" placeholder then shows.
        self->uiState_.dailyLimitText.clear();
        self->uiState_.monthlyLimitText.clear();
        // refresh() ranks an error above a notice, so a leftover error would hide the "removed"
        // message.
        self->uiState_.hasValidationError = false;
        self->uiState_.savedNotice = VeskBudgetEditorUIState::Notice::removed;
        self->refresh();
    };
    platform::startDetached(run(self, store_), "remove app caps");
}

void VeskAppBudgetEditorBlock::refresh() {
    const bool open = uiState_.isExpanded;
    header_->setTitle(t("App Spending Caps", "Uygulama Harcama Limitleri"));
    header_->setTrailingText(open ? t("Hide", "Gizle") : t("Edit", "Düzenle"));
    header_->setExpanded(open);
    panel_->setVisible(open);
    vesk::settings::setText(*dailyTitle_, t("Daily Cap (cr)", "Günlük Limit (kr)"));
    vesk::settings::setText(*monthlyTitle_, t("Monthly Cap (cr)", "Aylık Limit (kr)"));
    for (QLineEdit* field : {daily_, monthly_}) field->setPlaceholderText(t("Unlimited", "Limitsiz"));
    // Only differing texts are written, so the cursor stays where the user typed.
    const QString dailyText = QString::fromStdString(uiState_.dailyLimitText);
    const QString monthlyText = QString::fromStdString(uiState_.monthlyLimitText);
    if (daily_->text() != dailyText) daily_->setText(dailyText);
    if (monthly_->text() != monthlyText) monthly_->setText(monthlyText);

    // An error wins over a notice. With neither, the label keeps its old text and colour but is
    // hidden below.
    if (uiState_.hasValidationError) {
        vesk::settings::setText(*feedback_, QString::fromStdString(VeskBudgetEditorUIState::validationText(language_)));
        vesk::settings::setTextColor(*feedback_, VeskGlassTokens::danger());
    } else if (uiState_.savedNotice) {
        vesk::settings::setText(
            *feedback_, QString::fromStdString(VeskBudgetEditorUIState::noticeText(*uiState_.savedNotice, language_)));
        vesk::settings::setTextColor(*feedback_, VeskGlassTokens::success());
    }
    feedback_->setVisible(uiState_.hasValidationError || uiState_.savedNotice);

    // Both buttons are locked while the store is saving, which keeps a second save or a removal
    // from being started here meanwhile; only Save shows the busy state.
    const bool saving = store_.isSavingBudget();
    save_->setLabel(t("Save Caps", "Limitleri Kaydet"));
    save_->setBusy(saving);
    save_->setEnabled(!saving);
    clear_->setLabel(t("Clear", "Kaldır"));
    clear_->setEnabled(!saving);
    const std::optional<VeskAppBudgetStatus> budget = store_.currentAppBudget();
    // Hidden both when there is no budget and when the budget carries no limit, since there would
    // be nothing to remove.
    clear_->setVisible(budget && budget->hasAnyLimit());
}
