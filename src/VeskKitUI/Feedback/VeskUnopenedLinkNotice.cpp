/*
 * Shows a small frameless window when a page, folder or file could not be opened, with its link or
 * path as text to copy. Failures come from the handler that installUnopenedNotice sets on the
 * desktop, or from the callback in openFeedbackPage. Both go through
 * presentUnopenedLinkNoticeLater, which waits for the event loop and then has
 * presentUnopenedLinkNotice build, size, place and show the notice. A static QPointer tracks the
 * notice on screen, so that the next one can close it.
 */
#include "VeskKitUI/Feedback/VeskUnopenedLinkNotice.hpp"

#include <cmath>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "Platform/Desktop.hpp"
#include "VeskKit/Feedback/VeskFeedbackService.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Controls/VeskPopover.hpp"
#include "VeskKitUI/Feedback/VeskFeedbackLabels.hpp"
#include "VeskKitUI/Feedback/VeskGlassSymbolButton.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"

namespace {

constexpr VeskSymbol kWarningSymbol("exclamationmark.triangle.fill");
constexpr int kWarningSymbolPoints = 15;
constexpr qreal kTitlePoints = 13;
constexpr int kPadding = 14;
constexpr int kColumnSpacing = 10;
constexpr int kTitleSpacing = 8;
constexpr int kButtonSpacing = 8;
constexpr qreal kLinkMargin = 6;
constexpr qreal kCornerRadius = 12;
// The popovers' ground colour, so it reads over any window.
const QColor kPlateColor(28, 20, 30, 242);

// Takes both translations at each call, so a new text cannot be added in one language alone. The
// result is read as UTF-8, which the Turkish letters depend on.
QString text(const char* en, const char* tr, VeskLanguage language) {
    return QString::fromStdString(vesk::veskText(en, tr, language));
}

// The link in a read-only box that wraps anywhere, so a long address shows
// whole and can be selected; never read as markup. Its height follows the
// laid-out text, and it asks for no more: it never scrolls.
class LinkBox : public QTextEdit {
public:
    LinkBox(const QString& link, int width) {
        setReadOnly(true);
        setAcceptRichText(false);
        setPlainText(link);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // Tab passes the box by; a click gives it the focus that selecting with the keyboard
        // needs.
        setFocusPolicy(Qt::ClickFocus);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setFont(vesk::monospaced(vesk::font(VeskTextStyle::caption)));
        // palette() gives no way to edit in place, so a copy is changed and set back.
        QPalette colors = palette();
        colors.setColor(QPalette::Base, VeskGlassTokens::surface2());
        colors.setColor(QPalette::Text, VeskGlassTokens::textPrimary());
        setPalette(colors);
        // The margin lies inside the text width, so lines wrap at the box's width less 12.
        document()->setDocumentMargin(kLinkMargin);
        // Wrapped at its own width, so the text is laid out once, before the
        // box is shown, rather than again when its viewport gets a size.
        setLineWrapMode(QTextEdit::FixedPixelWidth);
        setLineWrapColumnOrWidth(width);
        document()->setTextWidth(width);
        setFixedWidth(width);
        // Catches later changes, such as a new font when the box is polished. The direct call
        // below covers the size the document already has, for which no signal is still to come.
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                [this](const QSizeF& size) { fit(size); });
        fit(document()->size());
    }
    // Reports the size fixed by the constructor and fit, so the notice's layout uses the text's
    // real height instead of QTextEdit's general hint.
    QSize sizeHint() const override { return size(); }
    QSize minimumSizeHint() const override { return size(); }

private:
    // The notice grows with the link, so its buttons never sit over it.
    void fit(const QSizeF& text) {
        // Rounded up so the last line is not cut: 40.2 gives 41.
        const int height = static_cast<int>(std::ceil(text.height()));
        // A shown window resized while the window manager places it may land
        // in the screen's corner: only a change of height resizes it.
        if (height == this->height() && minimumHeight() == height) return;
        setFixedHeight(height);
        // The notice's own window only: while it is still a child of its host,
        // the window above is the host's.
        if (auto* notice = qobject_cast<VeskUnopenedLinkNotice*>(window())) notice->adjustSize();
    }
};

// The one notice on screen: a second failure replaces it.
QPointer<VeskUnopenedLinkNotice>& shownNotice() {
    // The pointer turns null by itself when the notice is deleted, so one the user has closed is
    // not touched again.
    static QPointer<VeskUnopenedLinkNotice> notice;
    return notice;
}

} // namespace

// Stacks the title row, the message, the link box and the buttons in one column. Without a link
// there is no box and no copy button, just the message for that case and Close. The widgets are
// made without a parent and become the notice's children through the layout.
VeskUnopenedLinkNotice::VeskUnopenedLinkNotice(std::optional<std::string> link, VeskLanguage language, QWidget* parent,
                                               Subject subject)
    : QWidget(parent), language_(language), subject_(subject) {
    // Leaves the corners outside the rounded plate see-through; paintEvent draws the only
    // background.
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kColumnSpacing);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(kTitleSpacing);
    titleRow->addWidget(vesk::symbolLabel(kWarningSymbol, kWarningSymbolPoints, VeskGlassTokens::warning()), 0,
                        Qt::AlignTop);
    auto* title = vesk::plainLabel(titleText(language, subject), vesk::font(kTitlePoints, QFont::DemiBold),
                                   VeskGlassTokens::textPrimary());
    title->setWordWrap(true);
    // The symbol and the gap take 15 + 8 = 23, so the title row comes out as wide as the message
    // below. A wrapped label's height depends on its width, and fixing the width settles the
    // height for adjustSize.
    title->setFixedWidth(kWidthPoints - kWarningSymbolPoints - kTitleSpacing);
    titleRow->addWidget(title);
    column->addLayout(titleRow);

    auto* message = vesk::plainLabel(messageText(language, link.has_value(), subject),
                                     vesk::font(VeskTextStyle::caption), VeskGlassTokens::textSecondary());
    message->setWordWrap(true);
    message->setFixedWidth(kWidthPoints);
    column->addWidget(message);

    if (link) {
        link_ = new LinkBox(QString::fromStdString(*link), kWidthPoints);
        link_->setAccessibleName(linkFieldName(language, subject));
        column->addWidget(link_);
    }

    const QFont buttonFont = vesk::font(VeskTextStyle::caption, QFont::Medium);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonSpacing);
    // The stretch takes the spare width and pushes the buttons to the trailing edge.
    buttons->addStretch(1);
    if (link_) {
        copy_ = new VeskGlassSymbolButton(VeskSymbol("doc.on.doc"), copyText(language, subject), buttonFont);
        connect(copy_, &QAbstractButton::clicked, this, &VeskUnopenedLinkNotice::copyLink);
        buttons->addWidget(copy_);
    }
    auto* close = new VeskGlassSymbolButton(std::nullopt, closeText(language), buttonFont);
    // window() is the notice itself once presentUnopenedLinkNotice has given it window flags.
    connect(close, &QAbstractButton::clicked, this, [this] { window()->close(); });
    buttons->addWidget(close);
    column->addLayout(buttons);
}

// Read back from the box, so there is no second copy to keep in step; empty when the notice was
// made without a link.
QString VeskUnopenedLinkNotice::link() const { return link_ ? link_->toPlainText() : QString(); }

void VeskUnopenedLinkNotice::copyLink() {
    // The constructor makes copy_ only together with link_, so this test covers the use of copy_
    // below too.
    if (!link_) return;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(link_->toPlainText());
    }
    copy_->setText(copiedText(language_));
    // Nothing here turns the button back; a further click copies the link again.
    copy_->setSymbol(VeskSymbol("checkmark"));
}

void VeskUnopenedLinkNotice::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    vesk::paintGlassPlate(painter, QRectF(rect()), kCornerRadius, kPlateColor, VeskGlassTokens::borderStrong());
}

void VeskUnopenedLinkNotice::keyPressEvent(QKeyEvent* event) {
    // Closes only when the notice is its own window; placed inside another widget, it passes
    // Escape on like any other key.
    if (event->key() == Qt::Key_Escape && isWindow()) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The switch has no default, so a compiler can warn when a new subject lacks a title; a value
// outside the enum gives an empty string. messageText and linkFieldName work the same way.
QString VeskUnopenedLinkNotice::titleText(VeskLanguage language, Subject subject) {
    switch (subject) {
    case Subject::feedbackPage:
        return text("Couldn't open the feedback page", "Geri bildirim sayfası açılamadı", language);
    case Subject::webPage: return text("Couldn't open the page", "Sayfa açılamadı", language);
    case Subject::folder: return text("Couldn't show the folder", "Klasör gösterilemedi", language);
    case Subject::file: return text("Couldn't open the file", "Dosya açılamadı", language);
    }
    return {};
}

QString VeskUnopenedLinkNotice::messageText(VeskLanguage language, bool hasLink, Subject subject) {
    // Tested before the subject, because the other messages all point to a link or path below,
    // which is not there in this case.
    if (!hasLink)
        return text("No link could be made from the feedback address that is set.",
                    "Ayarlanan geri bildirim adresinden bağlantı oluşturulamadı.", language);
    switch (subject) {
    case Subject::feedbackPage:
    case Subject::webPage:
        return text("The page did not open in a web browser. Copy the link below and paste it into your browser's "
                    "address bar.",
                    "Sayfa bir web tarayıcısında açılmadı. Aşağıdaki bağlantıyı kopyalayıp tarayıcınızın adres "
                    "çubuğuna yapıştırın.",
                    language);
    case Subject::folder:
        return text("No file manager opened the folder. Copy its path below and open it in your file manager.",
                    "Klasörü hiçbir dosya yöneticisi açmadı. Aşağıdaki yolu kopyalayıp dosya yöneticinizde açın.",
                    language);
    case Subject::file:
        return text("No application opened the file. Copy its path below and open it from your file manager.",
                    "Dosyayı hiçbir uygulama açmadı. Aşağıdaki yolu kopyalayıp dosya yöneticinizden açın.", language);
    }
    return {};
}

QString VeskUnopenedLinkNotice::copyText(VeskLanguage language, Subject subject) {
    // Folders and files are given as paths and the other subjects as links, matching the wording
    // in messageText.
    if (subject == Subject::folder || subject == Subject::file) return text("Copy Path", "Yolu Kopyala", language);
    return text("Copy Link", "Bağlantıyı Kopyala", language);
}

QString VeskUnopenedLinkNotice::copiedText(VeskLanguage language) { return text("Copied", "Kopyalandı", language); }

QString VeskUnopenedLinkNotice::closeText(VeskLanguage language) { return text("Close", "Kapat", language); }

// The box has no visible label, so this is the name assistive technology gets for it.
QString VeskUnopenedLinkNotice::linkFieldName(VeskLanguage language, Subject subject) {
    switch (subject) {
    case Subject::feedbackPage: return text("Feedback page link", "Geri bildirim sayfasının bağlantısı", language);
    case Subject::webPage: return text("Page link", "Sayfanın bağlantısı", language);
    case Subject::folder: return text("Folder path", "Klasörün yolu", language);
    case Subject::file: return text("File path", "Dosyanın yolu", language);
    }
    return {};
}

namespace vesk {

VeskUnopenedLinkNotice* presentUnopenedLinkNotice(const std::optional<std::string>& link, VeskLanguage language,
                                                  QWidget* anchor, VeskUnopenedLinkNotice::Subject subject) {
    // The old notice closes before the new one is built, and WA_DeleteOnClose, set below, disposes
    // of it.
    if (QPointer<VeskUnopenedLinkNotice>& shown = shownNotice()) shown->close();
    // A hidden anchor has no useful place on screen, so it counts as none and the active window
    // takes over; with no active window either, host is null and the screen is used.
    QWidget* shownAnchor = anchor && anchor->isVisible() ? anchor : nullptr;
    QWidget* host = shownAnchor ? shownAnchor->window() : QApplication::activeWindow();
    // Made as a child of the host, then turned into a window by the flags below. The host stays
    // its owner, so the notice goes when the host is destroyed.
    auto* notice = new VeskUnopenedLinkNotice(link, language, host, subject);
    // A window of its own that stays over its host and takes no grab; it
    // takes the focus only from our own windows.
    notice->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    // The notice deletes itself once closed, so a caller must not keep the returned pointer beyond
    // that, unless in a QPointer.
    notice->setAttribute(Qt::WA_DeleteOnClose);
    const bool ours = QGuiApplication::applicationState() == Qt::ApplicationActive;
    notice->setAttribute(Qt::WA_ShowWithoutActivating, !ours);
    notice->setWindowTitle(VeskUnopenedLinkNotice::titleText(language, subject));
    QRect anchorRect;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (shownAnchor) {
        anchorRect = QRect(shownAnchor->mapToGlobal(QPoint(0, 0)), shownAnchor->size());
        screen = shownAnchor->screen();
    } else {
        // Stands in for the missing anchor with a single point at the top centre: a host at (100,
        // 50) sized 800 by 600 gives a 1 by 1 rectangle at (499, 50).
        const QRect area = host ? host->geometry() : screen ? screen->availableGeometry() : QRect();
        anchorRect = QRect(QPoint(area.center().x(), area.top()), QSize(1, 1));
        if (host) screen = host->screen();
    }
    // Polished first: the link's font and so its height are final before sizing.
    notice->ensurePolished();
    notice->adjustSize();
    // With no screen known, a 4096 square starting at the anchor serves as the available area.
    const QRect available = screen ? screen->availableGeometry() : QRect(anchorRect.topLeft(), QSize(4096, 4096));
    // The placement depends on the notice's size, so it has to follow adjustSize.
    notice->setGeometry(popoverPlacement(anchorRect, notice->size(), available).frame);
    notice->show();
    // Escape and the keyboard reach it without a click first.
    if (ours) notice->activateWindow();
    // Replaces the pointer to the notice closed above, which may not be deleted until the event
    // loop runs.
    shownNotice() = notice;
    return notice;
}

void presentUnopenedLinkNoticeLater(const std::optional<std::string>& link, VeskLanguage language, QWidget* anchor,
                                    VeskUnopenedLinkNotice::Subject subject) {
    // A window opened inside a click or a menu command would be covered by
    // the menu still closing or lose the focus to the window clicked.
    QTimer::singleShot(0, qApp, [guard = QPointer<QWidget>(anchor), language, link, subject] {
        // The anchor may be destroyed before the timer fires; the guard then gives null and the
        // active window is used instead. The link is captured by value, since the caller's
        // reference may be gone by then.
        presentUnopenedLinkNotice(link, language, guard.data(), subject);
    });
}

void installUnopenedNotice(std::function<VeskLanguage()> language) {
    platform::Desktop::shared().setUnopenedHandler(
        [language = std::move(language)](const platform::Desktop::Unopened& unopened) {
            using Kind = platform::Desktop::Unopened::Kind;
            using Subject = VeskUnopenedLinkNotice::Subject;
            // A kind that the switch does not name is worded as a web page.
            Subject subject = Subject::webPage;
            switch (unopened.kind) {
            case Kind::webPage: subject = Subject::webPage; break;
            case Kind::folder: subject = Subject::folder; break;
            case Kind::file: subject = Subject::file; break;
            }
            // The language is asked for at each failure, so a change made after installing shows
            // in the next notice; an empty function falls back to VeskLanguage::current(). The
            // handler knows no widget, so the notice is placed by the active window.
            presentUnopenedLinkNoticeLater(unopened.target, language ? language() : VeskLanguage::current(), nullptr,
                                           subject);
        });
}

void openFeedbackPage(const std::string& appName, const VeskAppVersion& version, VeskFeedbackKind kind,
                      VeskLanguage language, const std::optional<std::string>& baseURL, QWidget* anchor) {
    VeskFeedbackService::openInBrowser(appName, version, kind, language, baseURL,
                                       [guard = QPointer<QWidget>(anchor), language](const auto& link) {
                                           // The callback may run after the anchor is gone, so it
                                           // holds a guarded pointer and hands on null in that
                                           // case. The subject is left to its declared default.
                                           presentUnopenedLinkNoticeLater(link, language, guard.data());
                                       });
}

} // namespace vesk
