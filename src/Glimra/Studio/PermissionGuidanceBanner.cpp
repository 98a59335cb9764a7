/*
 * Builds a warning row that says why screen capture is unavailable and offers a button to look
 * again. The session is fixed at construction, so what can change later is the view model's
 * permission flag and its language. Both signals lead to update(), which asks the static message()
 * for a text and shows or hides the whole row by the answer. The button sets nothing in the row
 * itself: it asks the view model to refresh, and a permission signal brings the result back.
 */
#include "Glimra/Studio/PermissionGuidanceBanner.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskGlassButtons.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"
#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

PermissionGuidanceBanner::PermissionGuidanceBanner(GlimraStudioViewModel& viewModel, platform::DisplaySession session,
                                                   QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), session_(session) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    auto* symbol = new QLabel;
    symbol->setPixmap(VeskIconRegistry::shared().pixmap(VeskSymbol("exclamationmark.triangle.fill"), 14, 2.0,
                                                        VeskGlassTokens::warning()));
    symbol->setFixedSize(14, 14);
    row->addWidget(symbol);
    message_ = new QLabel;
    message_->setTextFormat(Qt::PlainText);
    message_->setFont(vesk::font(VeskTextStyle::caption, QFont::Medium));
    message_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.96);"));
    message_->setObjectName(QStringLiteral("message"));
    row->addWidget(message_, 1);
    recheck_ = new VeskGlassButton(QString(), false);
    connect(recheck_, &QAbstractButton::clicked, this, [this] {
        viewModel_.refreshPermissionStatus();
        viewModel_.refreshShareableTargets();
    });
    row->addWidget(recheck_);
    // This update() takes no arguments and hides QWidget::update(): inside the class a plain
    // update() re-reads the view model instead of requesting a repaint.
    connect(&viewModel_, &GlimraStudioViewModel::hasScreenRecordingPermissionChanged, this,
            &PermissionGuidanceBanner::update);
    connect(&viewModel_, &GlimraStudioViewModel::languageChanged, this, &PermissionGuidanceBanner::update);
    update();
}

// Either source is enough to hide the row: with captureGranted false and canCapture() true the
// result is still nullopt.
std::optional<QString> PermissionGuidanceBanner::message(const platform::DisplaySession& session, bool captureGranted,
                                                         VeskLanguage language) {
    if (captureGranted || session.canCapture()) return std::nullopt;
    const bool wayland = session.kind() == platform::DisplaySession::Kind::wayland;
    // The English reason comes from the session, while the Turkish one is chosen here by kind, so
    // a changed reason in DisplaySession needs its Turkish counterpart edited by hand.
    const std::string english = session.unavailableText(platform::DisplaySession::Facility::capture);
    const std::string turkish = wayland ? "Wayland oturumu: ekran yakalama bu sürümde X11 gerektirir"
                                        : "X11 ekranı yok: ekran yakalama kullanılamıyor";
    return QString::fromStdString(vesk::veskText(english, turkish, language));
}

void PermissionGuidanceBanner::update() {
    const VeskLanguage language = viewModel_.language();
    const auto text = message(session_, viewModel_.hasScreenRecordingPermission(), language);
    setVisible(text.has_value());
    // With no text the label keeps its last one, out of sight in the hidden row.
    if (text && message_->text() != *text) message_->setText(*text);
    const QString recheck = QString::fromStdString(vesk::veskText("Recheck", "Kontrol Et", language));
    if (recheck_->text() != recheck) recheck_->setText(recheck);
}

void PermissionGuidanceBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = VeskGlassTokens::warning();
    fill.setAlphaF(0.14f);
    QColor border = VeskGlassTokens::warning();
    border.setAlphaF(0.45f);
    vesk::paintGlassPlate(painter, QRectF(rect()), 10, fill, border);
}
