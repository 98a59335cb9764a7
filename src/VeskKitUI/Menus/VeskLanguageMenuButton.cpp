/*
 * Draws a capsule button with a globe and a language's short code, and opens a menu of language
 * rows. Opening the menu first reads again whether the system language is followed, then rebuilds
 * the rows from that flag and language_. Picking a row updates the flag and passes the row and the
 * owner's callback to chooseRow(); the face itself changes in setLanguage().
 */
#include "VeskKitUI/Menus/VeskLanguageMenuButton.hpp"

#include <cmath>

#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/Menus/VeskLanguageChoice.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Icons/VeskIconRegistry.hpp"
#include "VeskKitUI/Menus/VeskMenuText.hpp"

namespace {

// Shared by sizeHint() and paintEvent(); a change in only one of them would clip or misplace the
// face.
constexpr int kSymbolPoints = 11;
constexpr qreal kCodePoints = 11;
constexpr qreal kSpacing = 4;
constexpr qreal kHorizontalPadding = 8;
constexpr qreal kVerticalPadding = 4;
constexpr qreal kBorderWidth = 1;

} // namespace

VeskLanguageMenuButton::VeskLanguageMenuButton(VeskLanguage language, std::function<void(VeskLanguage)> onSelect,
                                               QWidget* parent)
    : QToolButton(parent), language_(language), onSelect_(std::move(onSelect)),
      followingSystem_(VeskLanguage::isFollowingSystem()), menu_(new QMenu(this)) {
    QFont face = vesk::font(kCodePoints, QFont::DemiBold);
    face.setStyleHint(QFont::SansSerif);
    setFont(face);
    setPopupMode(QToolButton::InstantPopup);
    setMenu(menu_);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The flag is synced first because rebuildMenu() passes it to languageRows().
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        syncFromDefaults();
        rebuildMenu();
    });
    // Sets the text, tool tip and accessible name, which the initializer list leaves unset.
    setLanguage(language);
    rebuildMenu();
}

void VeskLanguageMenuButton::setLanguage(VeskLanguage language) {
    language_ = language;
    // The length is passed along, so the code need not end in a null character.
    setText(QString::fromUtf8(language.shortCode().data(), static_cast<int>(language.shortCode().size())));
    setToolTip(QString::fromStdString(vesk::veskText("Language", "Dil", language)));
    setAccessibleName(text());
    // Codes differ in width, so the layout has to ask for sizeHint() again.
    updateGeometry();
    update();
}

// Picks up a setting changed elsewhere. No repaint is needed, as the flag affects the menu rows
// and not the face.
void VeskLanguageMenuButton::syncFromDefaults() {
    const bool following = VeskLanguage::isFollowingSystem();
    if (following != followingSystem_) followingSystem_ = following;
}

void VeskLanguageMenuButton::rebuildMenu() {
    // Old rows go later: this may run from a row's own signal.
    for (QAction* action : menu_->actions()) {
        menu_->removeAction(action);
        action->deleteLater();
    }
    const std::vector<VeskLanguageRow> rows = vesk::languageRows(language_, followingSystem_);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Copied, since the lambda below outlives the rows vector.
        const VeskLanguageRow row = rows[i];
        QAction* action = menu_->addAction(vesk::plainMenuText(row.title));
        // Only the current row is checkable, so only it shows a mark.
        action->setCheckable(row.checked);
        action->setChecked(row.checked);
        connect(action, &QAction::triggered, this, [this, row] {
            // A row without a language stands for following the system. The flag is set before
            // chooseRow(), so code run by the callback already finds it current.
            followingSystem_ = !row.language;
            vesk::chooseRow(row, onSelect_);
        });
        // Sets the first row apart from the languages below it.
        if (i == 0) menu_->addSeparator();
    }
}

// The fixed width is 2 * 8 + 11 + 4 = 31; a code 15.2 wide gives 46.2, rounded up to 47 so the
// text is not cut.
QSize VeskLanguageMenuButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    const qreal width = 2 * kHorizontalPadding + kSymbolPoints + kSpacing + metrics.horizontalAdvance(text());
    const qreal height = 2 * kVerticalPadding + std::max<qreal>(kSymbolPoints, metrics.height());
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

void VeskLanguageMenuButton::showEvent(QShowEvent* event) {
    syncFromDefaults();
    QToolButton::showEvent(event);
}

// Paints everything without the base class, so no style frame or menu arrow appears and sizeHint()
// reserves no room for one.
void VeskLanguageMenuButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isDown() ? 0.78 : 1.0);
    const QRectF capsule =
        QRectF(rect()).adjusted(kBorderWidth / 2, kBorderWidth / 2, -kBorderWidth / 2, -kBorderWidth / 2);
    QPainterPath path;
    path.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.fillPath(path, VeskGlassTokens::surface2());
    painter.setPen(QPen(VeskGlassTokens::borderSubtle(), kBorderWidth));
    painter.drawPath(path);

    // The face keeps its globe-then-code order in every layout direction.
    const QFontMetricsF metrics(font());
    const qreal contentWidth = kSymbolPoints + kSpacing + metrics.horizontalAdvance(text());
    // Centres globe and code as one block: at a width of 47 with a code 15.2 wide, x is (47 -
    // 30.2) / 2 = 8.4.
    qreal x = (width() - contentWidth) / 2;
    const QPixmap globe = VeskIconRegistry::shared().pixmap(VeskSymbol("globe"), kSymbolPoints, devicePixelRatioF(),
                                                            VeskGlassTokens::textPrimary());
    painter.drawPixmap(QPointF(x, (height() - kSymbolPoints) / 2.0), globe);
    x += kSymbolPoints + kSpacing;
    painter.setPen(VeskGlassTokens::textPrimary());
    painter.setFont(font());
    // The text area runs to the widget's edge rather than ending at the measured width, so small
    // measuring differences do not clip the last letter.
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     text());
}
