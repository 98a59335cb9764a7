/*
 * Puts a version badge inside a button and opens the version and logs sheet when it is clicked.
 * The badge widget does the drawing, while the button around it supplies the click area, cursor
 * and accessible name. presentSheet builds a dialog with a fresh view, and sheet_ tracks it so
 * that only one is open at a time.
 */
#include "VeskKitUI/Feedback/VeskVersionBadgeButton.hpp"

#include <QAbstractButton>
#include <QDialog>
#include <QHBoxLayout>
#include <QPainterPath>

#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKitUI/Feedback/VeskFeedbackButton.hpp"
#include "VeskKitUI/Feedback/VeskVersionAndLogsView.hpp"
#include "VeskKitUI/Foundation/VeskVersionBadge.hpp"

namespace {

constexpr int kRowSpacing = 5;

// The badge as a button: its capsule takes clicks, accessibility sees a
// button, and it never takes focus.
class BadgeHitButton : public QAbstractButton {
public:
    explicit BadgeHitButton(VeskVersionBadge* badge) : badge_(badge) {
        badge_->setParent(this);
        // Mouse events pass through the badge to this button; otherwise the child on top would
        // receive them first.
        badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setFixedSize(badge_->sizeHint());
        setAccessibleName(badge_->text());
    }

protected:
    // Nothing to draw, as the child badge paints itself, but QAbstractButton leaves this method
    // pure virtual.
    void paintEvent(QPaintEvent*) override {}
    // Clicks in the corners outside the rounded ends do not count. At 60 × 20 the radius is 10, so
    // point (1, 1) lies about 12.7 from the arc's centre (10, 10) and misses.
    bool hitButton(const QPoint& pos) const override {
        const QRectF area(rect());
        QPainterPath capsule;
        capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
        return capsule.contains(QPointF(pos));
    }

private:
    VeskVersionBadge* badge_;
};

} // namespace

VeskVersionBadgeButton::VeskVersionBadgeButton(std::string appName, VeskAppVersion version, VeskAppLogger* logger,
                                               VeskProductPalette palette, VeskLanguage language, bool showBuild,
                                               bool showFeedbackButton, QWidget* parent)
    : QWidget(parent), appName_(std::move(appName)), version_(std::move(version)),
      logger_(logger ? *logger : VeskAppLogger::shared(appName_)), palette_(palette), language_(language) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kRowSpacing);
    badge_ = new BadgeHitButton(new VeskVersionBadge(version_, showBuild));
    badge_->setToolTip(toolTipText(version_, language_));
    connect(badge_, &QAbstractButton::clicked, this, &VeskVersionBadgeButton::presentSheet);
    layout->addWidget(badge_);
    if (showFeedbackButton) {
        feedback_ = new VeskFeedbackButton(appName_, version_, VeskFeedbackKind::feature, language_,
                                           VeskFeedbackButtonStyle::compactIcon);
        layout->addWidget(feedback_);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString VeskVersionBadgeButton::toolTipText(const VeskAppVersion& version, VeskLanguage language) {
    const std::string detailed = version.detailedDisplay();
    return QString::fromStdString(
        vesk::veskText("Version " + detailed + " — Click to view Release History & Logs",
                       "Sürüm " + detailed + " — Sürüm Geçmişi ve Logları görmek için tıklayın", language));
}

void VeskVersionBadgeButton::presentSheet() {
    // The dialog deletes itself on close, which resets this QPointer to null and allows the next
    // sheet.
    if (sheet_) return;
    auto* dialog = new QDialog(window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumSize(kSheetMinimumSize);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // The callback gives the view its own title row and Escape handling. Closing defers the
    // dialog's deletion to the event loop, so the view survives the handler that called it.
    layout->addWidget(new VeskVersionAndLogsView(appName_, version_, logger_, palette_, language_, {},
                                                 [dialog] { dialog->close(); }));
    sheet_ = dialog;
    // Returns at once without waiting for the dialog to close, so sheet_ is set beforehand.
    dialog->open();
}
