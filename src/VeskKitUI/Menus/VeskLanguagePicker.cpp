/*
 * Fills a drop-down from vesk::languageRows and turns the chosen row back into a language through
 * the integer kept as its item data. The constructor, setLanguage and showEvent all go through
 * rebuild, which derives the title and rows from language_ and followingSystem_. A user's choice
 * runs through choose, which updates followingSystem_ and passes onSelect_ on; language_ stays as
 * it was until setLanguage is called.
 */
#include "VeskKitUI/Menus/VeskLanguagePicker.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/Menus/VeskLanguageChoice.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Controls/VeskWheelGuard.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"

namespace {

constexpr int kTitleSpacing = 8;
// Item data of the system row; language rows hold their index in allCases().
constexpr int kSystemRow = -1;

// choose uses this number as an index into allCases(), so value() has to equal the language's
// position there.
int caseIndex(VeskLanguage language) { return static_cast<int>(language.value()); }

} // namespace

VeskLanguagePicker::VeskLanguagePicker(std::optional<QString> title, VeskLanguage language, bool showTitle,
                                       std::function<void(VeskLanguage)> onSelect, QWidget* parent)
    : QWidget(parent), customTitle_(std::move(title)), language_(language), onSelect_(std::move(onSelect)),
      followingSystem_(VeskLanguage::isFollowingSystem()), title_(new QLabel(this)), combo_(new QComboBox(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kTitleSpacing);
    title_->setFont(vesk::font(VeskTextStyle::body));
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, VeskGlassTokens::textPrimary());
    title_->setPalette(palette);
    title_->setVisible(showTitle);
    layout->addWidget(title_);
    layout->addWidget(combo_, 1);
    // Only the bare drop-down is held between the two widths; beside a title it takes whatever
    // space the layout leaves.
    if (!showTitle) {
        combo_->setMinimumWidth(kMinimumPickerWidth);
        combo_->setMaximumWidth(kMaximumPickerWidth);
    }
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo_->setMinimumContentsLength(16);
    vesk::guardWheel(combo_);
    // activated fires for the user's choices only, so the setCurrentIndex call in rebuild never
    // stores a preference.
    connect(combo_, &QComboBox::activated, this, &VeskLanguagePicker::choose);
    rebuild();
}

void VeskLanguagePicker::setLanguage(VeskLanguage language) {
    language_ = language;
    rebuild();
}

void VeskLanguagePicker::showEvent(QShowEvent* event) {
    // The preference may have changed elsewhere while this was hidden, so it is read again before
    // the rows are seen.
    const bool following = VeskLanguage::isFollowingSystem();
    if (following != followingSystem_) {
        followingSystem_ = following;
        rebuild();
    }
    QWidget::showEvent(event);
}

void VeskLanguagePicker::rebuild() {
    const QString title = customTitle_.value_or(QString::fromStdString(vesk::veskText("Language", "Dil", language_)));
    title_->setText(title);
    combo_->setAccessibleName(title);
    // Clearing and refilling would otherwise emit index changes to listeners on the combo box;
    // signals stay blocked until the function returns.
    const QSignalBlocker quiet(combo_);
    combo_->clear();
    int selected = 0;
    for (const VeskLanguageRow& row : vesk::languageRows(language_, followingSystem_)) {
        combo_->addItem(QString::fromStdString(row.title), row.language ? caseIndex(*row.language) : kSystemRow);
        // Taken before the separator goes in, which occupies an index too: with the system row at
        // 0 and the separator at 1, the first language sits at 2. Hence rows are identified by
        // data, not by index.
        if (row.checked) selected = combo_->count() - 1;
        if (!row.language) combo_->insertSeparator(combo_->count());
    }
    combo_->setCurrentIndex(selected);
}

void VeskLanguagePicker::choose(int index) {
    const int data = combo_->itemData(index).toInt();
    if (data == kSystemRow) {
        // Set before the call, because onSelect_ may come back through setLanguage, whose rebuild
        // picks the selected row by this flag.
        followingSystem_ = true;
        vesk::chooseSystemLanguage(onSelect_);
        return;
    }
    const VeskLanguage language = VeskLanguage::allCases()[static_cast<std::size_t>(data)];
    followingSystem_ = false;
    vesk::chooseLanguage(language, onSelect_);
}

namespace vesk {

void veskContentLayoutDirection(QWidget& widget, VeskLanguage language) {
    widget.setLayoutDirection(layoutDirection(language));
}

void veskLocaleEnvironment(QWidget& widget, VeskLanguage language) {
    // The size is passed along, so the conversion does not rely on a terminating null after the
    // code.
    widget.setLocale(QLocale(QString::fromUtf8(language.code().data(), static_cast<int>(language.code().size()))));
}

} // namespace vesk
