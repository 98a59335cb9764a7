/*
 * Lays out the feedback form once, then keeps it in step with a separate state object. Typing and
 * clicks call VeskFeedbackSheetState, and its changed signal runs render(), which copies the state
 * back into the widgets and shows either the form or the receipt. The builder methods store the
 * widgets that render() writes to without null checks, so the cards have to exist before its first
 * run. Strings are picked for the language while building, and widgets created without a parent
 * get one when a layout or scroll area takes them.
 */
#include "VeskKitUI/Feedback/VeskFeedbackSheet.hpp"

#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Platform/JPEGScans.hpp"
#include "VeskKit/Feedback/VeskFeedbackService.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/UI/VeskAppIdentity.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Brand/VeskBrandMark.hpp"
#include "VeskKitUI/Controls/VeskSpinner.hpp"
#include "VeskKitUI/Feedback/VeskFeedbackLabels.hpp"
#include "VeskKitUI/Feedback/VeskGlassSymbolButton.hpp"
#include "VeskKitUI/Feedback/VeskRoundedPlate.hpp"
#include "VeskKitUI/Feedback/VeskUnopenedLinkNotice.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"
#include "VeskKitUI/Glass/VeskGlassInputField.hpp"
#include "VeskKitUI/Glass/VeskGroundBackground.hpp"

namespace {

constexpr int kSheetPadding = 20;
constexpr int kColumnSpacing = 16;
constexpr int kFormSpacing = 14;
constexpr qreal kCardPadding = 14;
constexpr qreal kCardCornerRadius = 14;
constexpr qreal kMarkSize = 28;
constexpr qreal kTitlePoints = 16;
constexpr int kCloseSymbolPoints = 18;
constexpr int kKindSymbolPoints = 13;
constexpr qreal kKindCornerRadius = 10;
constexpr qreal kSelectedBorderOpacity = 0.6;
// Has to hold a thumbnail and the tile's side margins: 112 + 6 + 6 = 124. Change it together with
// kThumbnailSize and the margins in renderTiles().
constexpr int kTileWidth = 124;
constexpr QSize kThumbnailSize{112, 68};
constexpr qreal kThumbnailRadius = 8;
constexpr qreal kTileRadius = 10;
constexpr int kMessageHeight = 110;
constexpr qreal kErrorFillOpacity = 0.22;
constexpr int kReceiptSymbolPoints = 22;
constexpr qreal kReceiptPadding = 20;
const char* const kFileFilter = "Images (*.png *.jpg *.jpeg *.webp *.gif)";

// One kind of feedback as a selectable plate.
class KindButton : public QAbstractButton {
public:
    KindButton(VeskFeedbackKind kind, VeskLanguage language, QColor accent) : kind_(kind), accent_(accent) {
        setText(QString::fromStdString(vesk::title(kind, language)));
        // There is no button group here. render() sets the checked flag of each button from the
        // state's kind, so the state decides which plate looks selected.
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFont(vesk::font(VeskTextStyle::caption, QFont::Medium));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // Measures the text in DemiBold, the weight used when selected, so choosing a kind neither
    // clips the text nor shifts the grid. The width is margin, symbol, gap, text and margin: 60 px
    // of text gives 10 + 13 + 8 + 60 + 10 = 101. These numbers have to match the ones in
    // paintEvent().
    QSize sizeHint() const override {
        QFont bold = font();
        bold.setWeight(QFont::DemiBold);
        const QFontMetrics metrics(bold);
        return {10 + kKindSymbolPoints + 8 + metrics.horizontalAdvance(text()) + 10, metrics.height() + 16};
    }
    // Equal to the hint, so a layout does not squeeze the plate below the width of its text.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor border = accent_;
        border.setAlphaF(kSelectedBorderOpacity);
        const bool selected = isChecked();
        vesk::paintGlassPlate(painter, QRectF(rect()), kKindCornerRadius,
                              selected ? VeskGlassTokens::surface3() : VeskGlassTokens::surface1(),
                              selected ? border : VeskGlassTokens::borderSubtle());
        // The symbol is placed by absolute coordinates, which Qt does not mirror, so right to left
        // is worked out by hand. In a plate 200 px wide the symbol starts at 10, or at 200 - 10 -
        // 13 = 177 when mirrored.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const int y = (height() - kKindSymbolPoints) / 2;
        const int iconX = rtl ? width() - 10 - kKindSymbolPoints : 10;
        painter.drawPixmap(iconX, y,
                           VeskIconRegistry::shared().pixmap(QString::fromLatin1(vesk::symbolName(kind_).data()),
                                                             kKindSymbolPoints, devicePixelRatioF(),
                                                             selected ? accent_ : VeskGlassTokens::textSecondary()));
        QFont textFont = font();
        textFont.setWeight(selected ? QFont::DemiBold : QFont::Medium);
        painter.setFont(textFont);
        painter.setPen(Qt::white);
        // Both branches leave the text the same room. At 200 px wide, left to right starts at 10 +
        // 13 + 8 = 31 and is 200 - 10 - 13 - 18 = 159 wide, ending 10 px before the edge. Right to
        // left starts at 10 and is 177 - 18 = 159 wide, ending 8 px before the symbol.
        const QRect textArea =
            rtl ? QRect(10, 0, iconX - 8 - 10, height())
                : QRect(iconX + kKindSymbolPoints + 8, 0, width() - iconX - kKindSymbolPoints - 18, height());
        painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, text());
    }

private:
    VeskFeedbackKind kind_;
    QColor accent_;
};

// A rounded thumbnail filling its frame.
class Thumbnail : public QWidget {
public:
    explicit Thumbnail(QImage image) : image_(std::move(image)) { setFixedSize(kThumbnailSize); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), kThumbnailRadius, kThumbnailRadius);
        // The scaled image can be larger than the widget, so this clip both rounds the corners and
        // cuts off the overflow.
        painter.setClipPath(clip);
        // Scales the image until it covers the whole frame, then centres it. A 224 x 224 image in
        // the 112 x 68 frame becomes 112 x 112 with its top at (68 - 112) / 2 = -22, so 22 px are
        // lost above and below.
        const QSizeF scaled = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        const QRectF target(QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
        painter.drawImage(target, image_);
    }

private:
    QImage image_;
};

// Makes a flat button that shows just a symbol. It has no parent yet, so the caller must add it to
// a layout, which gives it an owner.
QToolButton* symbolButton(VeskSymbol symbol, int size, const QColor& color, const QString& name) {
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    // A click leaves the keyboard focus where it was, for example in the field being typed in.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(size, size));
    // The button is not on a screen yet, so the pixmap is made for a fixed ratio of 2 rather than
    // for a known display.
    button->setIcon(QIcon(VeskIconRegistry::shared().pixmap(symbol, size, 2.0, color)));
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 0; }"));
    // The button has no text, so this name is what a screen reader can announce.
    button->setAccessibleName(name);
    button->setToolTip(name);
    return button;
}

// Passing the owner to the constructor installs the layout on it. The margins are cleared because
// the style would otherwise add its own, and callers that want some set them afterwards.
QHBoxLayout* hbox(QWidget* owner, int spacing) {
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QVBoxLayout* vbox(QWidget* owner, int spacing) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QLabel* fieldLabel(const QString& text) {
    return vesk::plainLabel(text, vesk::font(VeskTextStyle::caption, QFont::DemiBold),
                            VeskGlassTokens::textSecondary());
}

QLineEdit* textField(const QString& placeholder) {
    auto* field = new QLineEdit;
    field->setPlaceholderText(placeholder);
    vesk::styleGlassInputField(*field, 6, 8, 5);
    return field;
}

} // namespace

// The state object is a child of the sheet, so it is deleted with it. An empty onClose is allowed:
// the close and Done buttons are then not created and Escape is not handled here.
VeskFeedbackSheet::VeskFeedbackSheet(std::string appName, VeskAppVersion version, VeskProductPalette palette,
                                     VeskLanguage language, std::optional<std::string> baseURL,
                                     std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), appName_(std::move(appName)), version_(std::move(version)), palette_(palette),
      language_(language), baseURL_(std::move(baseURL)), onClose_(std::move(onClose)),
      state_(new VeskFeedbackSheetState({}, this)) {
    // The default picker. It is read again at each click on the choose button, so setFileChooser()
    // also works after construction.
    chooser_ = [this] { return chooseImageFiles(this); };
    // Child widgets inherit this direction, so the rows mirror without code of their own.
    // KindButton is the exception, because it paints its content itself.
    setLayoutDirection(language_.isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    setMinimumSize(kMinimumSize);

    auto* outer = vbox(this, 0);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The column follows the width of the viewport, so wrapped labels reflow when the sheet is
    // resized and the content scrolls just vertically.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    outer->addWidget(scroll);

    auto* column = new QWidget;
    auto* layout = vbox(column, kColumnSpacing);
    layout->setContentsMargins(kSheetPadding, kSheetPadding, kSheetPadding, kSheetPadding);
    layout->addWidget(headerRow());
    // Form and receipt are both built now and stay in the column. render() switches their
    // visibility, so the widgets and their connections survive a change from one to the other.
    form_ = composerForm();
    receipt_ = receiptCard();
    layout->addWidget(form_);
    layout->addWidget(receipt_);
    // Takes up spare height, so the cards stay at the top instead of spreading out.
    layout->addStretch(1);
    scroll->setWidget(column);
    column->setAutoFillBackground(false); // setWidget turns it on

    connect(state_, &VeskFeedbackSheetState::changed, this, &VeskFeedbackSheet::render);
    // No change has been signalled yet, so this first call brings the widgets to the initial
    // state, such as hiding the error row when there is no error.
    render();
}

QString VeskFeedbackSheet::text(const char* english, const char* turkish) const {
    return vesk::qtext(vesk::veskText(english, turkish, language_));
}

// Gathers the values that stay fixed for the sheet. What the user typed is not among them, since
// the state already holds it.
VeskFeedbackSheetInputs VeskFeedbackSheet::inputs() const { return {appName_, version_, language_, baseURL_}; }

QAbstractButton* VeskFeedbackSheet::sendButton() const { return send_; }
QAbstractButton* VeskFeedbackSheet::pasteButton() const { return paste_; }
QAbstractButton* VeskFeedbackSheet::chooseButton() const { return choose_; }
QAbstractButton* VeskFeedbackSheet::anotherNoteButton() const { return another_; }
// Null when the sheet was built without onClose, because receiptCard() then creates no Done
// button. Callers have to check.
QAbstractButton* VeskFeedbackSheet::doneButton() const { return done_; }

// Uses isHidden() and not isVisible(): the latter is also false while a parent is not shown, which
// would report no error before the sheet is on screen.
QString VeskFeedbackSheet::shownError() const { return errorRow_->isHidden() ? QString() : errorText_->text(); }

std::optional<std::vector<std::filesystem::path>> VeskFeedbackSheet::chooseImageFiles(QWidget* parent) {
    const QStringList files =
        QFileDialog::getOpenFileNames(parent, QString(), QString(), QString::fromLatin1(kFileFilter));
    // The dialog returns an empty list when it is cancelled. That becomes nullopt, so a caller
    // that gets a vector has at least one path in it.
    if (files.isEmpty()) return std::nullopt;
    std::vector<std::filesystem::path> paths;
    for (const QString& file : files) paths.emplace_back(file.toStdString());
    return paths;
}

QWidget* VeskFeedbackSheet::headerRow() {
    auto* header = new QWidget;
    auto* layout = hbox(header, 12);
    layout->setAlignment(Qt::AlignTop);
    // When the name resolves to no known identity, the mark falls back to the style of the current
    // app.
    const auto identity = VeskAppIdentity::resolve(appName_);
    mark_ =
        new VeskBrandMark(kMarkSize, identity ? VeskBrandMarkStyle::app(*identity) : VeskBrandMarkStyle::currentApp());
    layout->addWidget(mark_, 0, Qt::AlignTop);

    auto* titles = new QWidget;
    auto* column = vbox(titles, 4);
    auto* title = vesk::plainLabel(text("We continuously improve our programs by listening to you",
                                        "Sizi dinleyerek programlarımızı sürekli geliştiriyoruz"),
                                   vesk::font(kTitlePoints, QFont::Bold), Qt::white);
    title->setWordWrap(true);
    const std::string name = appName_;
    auto* subtitle = vesk::plainLabel(
        vesk::qtext(vesk::veskText("Spotted a bug in " + name +
                                       ", have a feature wish, or a new app idea? Share your email and an optional "
                                       "screenshot.",
                                   name + " içinde bir hata mı gördünüz, özellik öneriniz ya da yeni bir program "
                                          "fikriniz mi var? E-postanız ve ekran görüntüsüyle bize yazın.",
                                   language_)),
        vesk::font(VeskTextStyle::caption), VeskGlassTokens::textSecondary());
    subtitle->setWordWrap(true);
    column->addWidget(title);
    column->addWidget(subtitle);
    layout->addWidget(titles, 1);
    // Without a callback there is nothing for the button to do, so it is left out. The Done button
    // in receiptCard() follows the same rule.
    if (onClose_) {
        auto* close = symbolButton(VeskSymbol("xmark.circle.fill"), kCloseSymbolPoints,
                                   VeskGlassTokens::textSecondary(), text("Close", "Kapat"));
        connect(close, &QToolButton::clicked, this, [this] { onClose_(); });
        layout->addWidget(close, 0, Qt::AlignTop);
    }
    return header;
}

QWidget* VeskFeedbackSheet::composerForm() {
    auto* form = new QWidget;
    auto* layout = vbox(form, kFormSpacing);
    layout->addWidget(kindCard());
    layout->addWidget(messageCard());
    layout->addWidget(screenshotCard());

    // The row starts with no text. render() fills it and shows it while the state has an error
    // message. The lambda runs at once, because lowering the alpha needs a colour that can be
    // modified.
    errorRow_ = new VeskRoundedPlate(10, [] {
        QColor fill = VeskGlassTokens::danger();
        fill.setAlphaF(kErrorFillOpacity);
        return fill;
    }());
    auto* errorLayout = hbox(errorRow_, 8);
    errorLayout->setContentsMargins(10, 10, 10, 10);
    errorLayout->addWidget(
        vesk::symbolLabel(VeskSymbol("exclamationmark.triangle.fill"), 14, VeskGlassTokens::warning()), 0,
        Qt::AlignTop);
    errorText_ = vesk::plainLabel(QString(), vesk::font(VeskTextStyle::caption), Qt::white);
    errorText_->setWordWrap(true);
    // Lets the user select and copy the error text.
    errorText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    errorLayout->addWidget(errorText_, 1);
    layout->addWidget(errorRow_);
    layout->addWidget(actionRow());
    return form;
}

QWidget* VeskFeedbackSheet::kindCard() {
    auto* card = new VeskGlassCard(kCardPadding, kCardCornerRadius);
    card->contentLayout()->setSpacing(10);
    card->contentLayout()->addWidget(vesk::plainLabel(text("What is this about?", "Konu türü"),
                                                      vesk::font(VeskTextStyle::caption, QFont::DemiBold),
                                                      VeskGlassTokens::textSecondary()));
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(8);
    int index = 0;
    for (VeskFeedbackKind kind : platform::allCases<VeskFeedbackKind>()) {
        auto* button = new KindButton(kind, language_, palette_.accentColor());
        // clicked is not emitted by setChecked(), so the update of the buttons in render() does
        // not come back here as a new choice.
        connect(button, &QAbstractButton::clicked, this, [this, kind] { state_->setKind(kind); });
        // Fills two columns row by row: the third kind has index 2 and lands in row 1, column 0.
        layout->addWidget(button, index / 2, index % 2);
        kindButtons_.emplace_back(kind, button);
        ++index;
    }
    card->contentLayout()->addWidget(grid);
    return card;
}

QWidget* VeskFeedbackSheet::messageCard() {
    auto* card = new VeskGlassCard(kCardPadding, kCardCornerRadius);
    card->contentLayout()->setSpacing(12);
    // Stacks a caption above a field and takes over a field that has no parent yet. The field
    // pointers are still kept as members, because render() writes to them.
    const auto group = [](const QString& label, QWidget* field) {
        auto* box = new QWidget;
        auto* column = vbox(box, 4);
        column->addWidget(fieldLabel(label));
        column->addWidget(field);
        return box;
    };
    email_ = textField(text("name@example.com", "adiniz@example.com"));
    name_ = textField(text("Optional", "Opsiyonel"));
    subject_ = textField(text("Summarize in one line…", "Konuyu tek cümlede özetleyin…"));
    // textEdited reports edits by the user and not setText(), so when render() writes a value into
    // one of these three fields it does not return to the state as an edit.
    connect(email_, &QLineEdit::textEdited, this, [this](const QString& v) { state_->setEmail(v.toStdString()); });
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& v) { state_->setSenderName(v.toStdString()); });
    connect(subject_, &QLineEdit::textEdited, this, [this](const QString& v) { state_->setSubject(v.toStdString()); });

    auto* contact = new QWidget;
    auto* contactRow = hbox(contact, 10);
    contactRow->addWidget(group(text("Your Email *", "E-posta Adresiniz *"), email_), 1);
    contactRow->addWidget(group(text("Name (optional)", "Adınız (opsiyonel)"), name_), 1);
    card->contentLayout()->addWidget(contact);
    card->contentLayout()->addWidget(group(text("Short Title *", "Kısa Başlık *"), subject_));

    auto* editorPlate = new VeskRoundedPlate(8, VeskGlassTokens::surface1());
    editorPlate->setBorder(VeskGlassTokens::borderSubtle());
    auto* editorLayout = vbox(editorPlate, 0);
    editorLayout->setContentsMargins(6, 6, 6, 6);
    message_ = new QPlainTextEdit;
    message_->setFont(vesk::font(13));
    message_->setFrameShape(QFrame::NoFrame);
    message_->setFixedHeight(kMessageHeight);
    // The viewport fills its own background by default, which would cover the plate behind the
    // editor.
    message_->viewport()->setAutoFillBackground(false);
    message_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    vesk::setTextColor(*message_, VeskGlassTokens::textPrimary());
    message_->setAccessibleName(text("Details *", "Detaylar / Fikriniz *"));
    // QPlainTextEdit has no textEdited, and textChanged also fires when render() calls
    // setPlainText(). The comparison ends that loop: if the state's message becomes empty,
    // render() clears the editor, the typed text then equals the state's, and nothing is sent
    // back.
    connect(message_, &QPlainTextEdit::textChanged, this, [this] {
        const std::string typed = message_->toPlainText().toStdString();
        if (typed != state_->message()) state_->setMessage(typed);
    });
    editorLayout->addWidget(message_);
    card->contentLayout()->addWidget(group(text("Details *", "Detaylar / Fikriniz *"), editorPlate));
    return card;
}

QWidget* VeskFeedbackSheet::screenshotCard() {
    auto* card = new VeskGlassCard(kCardPadding, kCardCornerRadius);
    card->contentLayout()->setSpacing(10);
    auto* header = new QWidget;
    auto* row = hbox(header, 6);
    row->addWidget(
        vesk::symbolTextLabel(VeskSymbol("photo.on.rectangle.angled"),
                              text("Screenshots (optional, up to 5)", "Ekran Görüntüleri (opsiyonel, en fazla 5)"),
                              vesk::font(VeskTextStyle::caption, QFont::DemiBold), Qt::white));
    row->addStretch(1);
    const QFont caption = vesk::font(VeskTextStyle::caption);
    paste_ =
        new VeskGlassSymbolButton(VeskSymbol("doc.on.clipboard"), text("Paste Clipboard", "Panodan Yapıştır"), caption);
    choose_ = new VeskGlassSymbolButton(VeskSymbol("plus.circle"), text("Choose Image…", "Görsel Seç…"), caption);
    connect(paste_, &QAbstractButton::clicked, this, [this] {
        // The clipboard is looked up at each click, so setClipboard() can be called after
        // construction. The sheet keeps a plain pointer to it, so the object passed there has to
        // outlive its use here.
        state_->pasteFromClipboard(clipboard_ ? *clipboard_ : platform::Clipboard::general(), language_);
    });
    connect(choose_, &QAbstractButton::clicked, this, [this] { state_->pickScreenshotsFromDisk(chooser_); });
    row->addWidget(paste_);
    row->addWidget(choose_);
    card->contentLayout()->addWidget(header);

    // Holds the state's status hint. render() hides it when there is none, so it takes no room in
    // the card.
    hint_ = vesk::plainLabel(QString(), vesk::font(VeskTextStyle::caption2), VeskGlassTokens::textSecondary());
    hint_->setWordWrap(true);
    card->contentLayout()->addWidget(hint_);

    // Tiles can need more width than the sheet has: five take 5 * 124 + 4 * 10 = 660 px, while the
    // minimum sheet width is 560. The scroll area keeps them from widening the card. Both bars are
    // off, so no bar covers the tiles, and renderTiles() sets the height.
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* strip = new QWidget;
    tiles_ = hbox(strip, 10);
    // This stretch has to stay the last item. It pushes the tiles to the leading edge, and
    // renderTiles() relies on it when it clears the row down to one item.
    tiles_->addStretch(1);
    scroll->setWidget(strip);
    strip->setAutoFillBackground(false);
    // Keeps the scroll area and not the inner widget, so hiding it or fixing its height acts on
    // the part that takes up space in the card.
    strip_ = scroll;
    card->contentLayout()->addWidget(scroll);
    return card;
}

QWidget* VeskFeedbackSheet::actionRow() {
    auto* actions = new QWidget;
    auto* row = hbox(actions, 10);
    auto* browser = new VeskGlassSymbolButton(VeskSymbol("safari"), text("Open in Browser", "Tarayıcıda Aç"),
                                              vesk::font(VeskTextStyle::caption));
    connect(browser, &QAbstractButton::clicked, this, [this, browser] {
        // The kind is read from the state at the click, so the page gets the current choice. The
        // typed fields and screenshots are not passed on.
        vesk::openFeedbackPage(appName_, version_, state_->kind(), language_, baseURL_, browser);
    });
    row->addWidget(browser);
    row->addStretch(1);
    row->addWidget(vesk::plainLabel(vesk::qtext(appName_) + QStringLiteral(" v") + vesk::qtext(version_.shortVersion),
                                    vesk::monospaced(vesk::font(VeskTextStyle::caption2)),
                                    VeskGlassTokens::textMuted()));
    spinner_ = new VeskSpinner(14);
    spinner_->setColor(Qt::white);
    send_ = new VeskGlassSymbolButton(std::nullopt, text("Send Feedback", "Geri Bildirimi Gönder"),
                                      vesk::font(VeskTextStyle::callout, QFont::DemiBold));
    send_->setProminent(palette_.accentColor());
    send_->setPadding(14, 7);
    // The spinner sits inside the button, before its text.
    auto* sendLayout = hbox(send_, 0);
    sendLayout->setContentsMargins(8, 0, 0, 0);
    sendLayout->addWidget(spinner_, 0, Qt::AlignVCenter);
    sendLayout->addStretch(1);
    // The fields have already reached the state through their edit signals, so a submission adds
    // just the app, version, language and base URL.
    connect(send_, &QAbstractButton::clicked, this, [this] { state_->submit(inputs()); });
    row->addWidget(send_);
    return actions;
}

// Builds the card with empty labels. render() fills them once the state has a receipt, and until
// then the card is hidden.
QWidget* VeskFeedbackSheet::receiptCard() {
    auto* card = new VeskGlassCard(kReceiptPadding, kCardCornerRadius);
    card->contentLayout()->setSpacing(12);
    auto* head = new QWidget;
    auto* headRow = hbox(head, 8);
    headRow->addWidget(
        vesk::symbolLabel(VeskSymbol("checkmark.seal.fill"), kReceiptSymbolPoints, VeskGlassTokens::success()));
    headRow->addWidget(vesk::plainLabel(text("Thank you for sharing!", "Zaman ayırıp yazdığınız için teşekkürler!"),
                                        vesk::font(VeskTextStyle::headline), Qt::white),
                       1);
    card->contentLayout()->addWidget(head);
    receiptMessage_ = vesk::plainLabel(QString(), vesk::font(VeskTextStyle::callout), VeskGlassTokens::textSecondary());
    receiptMessage_->setWordWrap(true);
    card->contentLayout()->addWidget(receiptMessage_);

    auto* details = new QWidget;
    auto* detailRow = hbox(details, 10);
    auto* plate = new VeskRoundedPlate(8, VeskGlassTokens::surface2());
    auto* plateLayout = hbox(plate, 0);
    plateLayout->setContentsMargins(10, 5, 10, 5);
    reference_ = vesk::plainLabel(QString(), vesk::monospaced(vesk::font(VeskTextStyle::caption, QFont::Bold)),
                                  VeskGlassTokens::textPrimary());
    // Lets the user select the reference code and copy it.
    reference_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    plateLayout->addWidget(reference_);
    detailRow->addWidget(plate);
    QFont emoji = vesk::font(VeskTextStyle::caption);
    // The label shows a camera emoji before a number, so a colour emoji font is listed next to the
    // text font to supply that glyph.
    emoji.setFamilies({QStringLiteral("Inter"), QStringLiteral("Noto Color Emoji"), QStringLiteral("DejaVu Sans")});
    camera_ = vesk::plainLabel(QString(), emoji, VeskGlassTokens::textSecondary());
    detailRow->addWidget(camera_);
    detailRow->addStretch(1);
    card->contentLayout()->addWidget(details);

    auto* buttons = new QWidget;
    auto* buttonRow = hbox(buttons, 8);
    buttonRow->setContentsMargins(0, 4, 0, 0);
    another_ = new VeskGlassSymbolButton(std::nullopt, text("Send Another Note", "Yeni Bildirim Gönder"),
                                         vesk::font(VeskTextStyle::caption));
    // Nothing is switched here. The form comes back when the state no longer has a receipt and
    // render() runs.
    connect(another_, &QAbstractButton::clicked, this, [this] { state_->startAnotherNote(); });
    buttonRow->addWidget(another_);
    buttonRow->addStretch(1);
    // done_ stays null without a callback, which is also what doneButton() then returns.
    if (onClose_) {
        done_ = new VeskGlassSymbolButton(std::nullopt, text("Done", "Tamam"),
                                          vesk::font(VeskTextStyle::callout, QFont::DemiBold));
        done_->setProminent(palette_.accentColor());
        connect(done_, &QAbstractButton::clicked, this, [this] { onClose_(); });
        buttonRow->addWidget(done_);
    }
    card->contentLayout()->addWidget(buttons);
    return card;
}

// Copies the whole state into the widgets on each change, with no record of what changed. It can
// therefore run at any time and any number of times, as long as writing a value that is already
// shown has no side effect. The comparisons below protect the text fields and the tiles, where it
// would have one.
void VeskFeedbackSheet::render() {
    const VeskFeedbackSheetState& s = *state_;
    // Both tests use the same value, so exactly one of the two is set visible.
    form_->setVisible(!s.receipt());
    receipt_->setVisible(s.receipt().has_value());
    for (auto& [kind, button] : kindButtons_) button->setChecked(kind == s.kind());

    // setText() moves the cursor to the end and drops the undo history. When a keystroke leads
    // back here, the field already equals the state, so it is left alone and the user can go on
    // typing in the middle of a word.
    const auto sync = [](QLineEdit* field, const std::string& value) {
        if (field->text().toStdString() != value) field->setText(vesk::qtext(value));
    };
    sync(email_, s.email());
    sync(name_, s.senderName());
    sync(subject_, s.subject());
    // The same guard for the editor, where setPlainText() would reset the cursor and the undo
    // history.
    if (message_->toPlainText().toStdString() != s.message()) message_->setPlainText(vesk::qtext(s.message()));

    hint_->setVisible(s.statusHint().has_value());
    hint_->setText(vesk::qtext(s.statusHint().value_or("")));
    renderTiles();
    errorRow_->setVisible(s.errorMessage().has_value());
    errorText_->setText(vesk::qtext(s.errorMessage().value_or("")));

    // Disabled while a submission runs, so a second click cannot start another one.
    send_->setEnabled(!s.isSubmitting());
    send_->setText(s.isSubmitting() ? text("Sending…", "Gönderiliyor…")
                                    : text("Send Feedback", "Geri Bildirimi Gönder"));
    // Room for the spinner before the text while sending.
    send_->setPadding(s.isSubmitting() ? 14 + 14 : 14, 7);
    spinner_->setVisible(s.isSubmitting());
    if (s.isSubmitting())
        spinner_->start();
    else
        spinner_->stop();

    // Without a receipt the labels keep their old text, which does not show because the card is
    // hidden.
    if (const auto& receipt = s.receipt()) {
        receiptMessage_->setText(vesk::qtext(receipt->message));
        receiptMessage_->setVisible(!receipt->message.empty());
        reference_->setText(text("Reference", "Takip Kodu") + QStringLiteral(": ") +
                            vesk::qtext(receipt->referenceCode));
        // Hidden when nothing was attached; three attachments show the camera followed by 3.
        camera_->setVisible(receipt->attachmentsCount >= 1);
        camera_->setText(QString::fromUtf8("\U0001F4F7 ") + QString::number(receipt->attachmentsCount));
    }
}

// Rebuilds the row of tiles, but just when the list of ids differs from the one shown last.
// render() also runs for changes that have nothing to do with screenshots, and decoding the images
// each time would be slow. The ids stand for the content: new data under an old id would not be
// redrawn.
void VeskFeedbackSheet::renderTiles() {
    const auto& shots = state_->screenshots();
    std::vector<std::string> ids;
    for (const auto& shot : shots) ids.push_back(shot.id);
    // Set before the early return. At the first call both lists are empty, so the method returns
    // at the next line and the strip still has to be hidden.
    strip_->setVisible(!shots.empty());
    // The order counts as well. Going from ids a, b to just b is a difference, so the whole row is
    // built again and not just one tile removed.
    if (ids == shownTileIds_) return;
    shownTileIds_ = ids;
    // Stops at one item, the trailing stretch. takeAt() hands over the layout item, and deleting
    // that item does not delete its widget, so both are deleted.
    while (tiles_->count() > 1) {
        QLayoutItem* item = tiles_->takeAt(0);
        delete item->widget();
        delete item;
    }
    int height = 0;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const VeskFeedbackScreenshot& shot = shots[i];
        auto* tile = new VeskRoundedPlate(kTileRadius, VeskGlassTokens::surface1());
        tile->setFixedWidth(kTileWidth);
        auto* column = vbox(tile, 4);
        column->setContentsMargins(6, 6, 6, 6);
        const QByteArray bytes = QByteArray::fromStdString(shot.data);
        // Decoding a JPEG takes longer with each scan, so an image with too many is not decoded at
        // all. It ends up as a null image, just like data that QImage cannot read.
        const QImage image = platform::jpeg::hasTooManyScans(bytes) ? QImage() : QImage::fromData(bytes);
        // Without an image the tile keeps its size label and remove button, so the user can still
        // see the entry and take it out.
        if (!image.isNull()) column->addWidget(new Thumbnail(image));
        auto* footer = new QWidget;
        auto* footerRow = hbox(footer, 4);
        footerRow->addWidget(vesk::plainLabel(vesk::qtext(shot.formattedSize()),
                                              vesk::monospaced(vesk::font(VeskTextStyle::caption2)),
                                              VeskGlassTokens::textMuted()));
        footerRow->addStretch(1);
        auto* remove = symbolButton(VeskSymbol("xmark.circle.fill"), vesk::pixelSize(VeskTextStyle::caption),
                                    VeskGlassTokens::danger(), text("Remove", "Kaldır"));
        // Names the screenshot by id and not by its index, because positions shift when an earlier
        // one is removed.
        connect(remove, &QToolButton::clicked, this, [this, id = shot.id] { state_->removeScreenshot(id); });
        footerRow->addWidget(remove);
        column->addWidget(footer);
        // Inserting at i keeps the order of the state's list and leaves the stretch behind the
        // last tile.
        tiles_->insertWidget(static_cast<int>(i), tile, 0, Qt::AlignVCenter);
        // Tiles differ in height when one has no thumbnail, so the tallest decides. With a footer
        // 18 px high, a full tile needs 6 + 68 + 4 + 18 + 6 = 102 px and one without an image 6 +
        // 18 + 6 = 30.
        height = std::max(height, tile->sizeHint().height());
    }
    // The scroll area would not take its height from the tiles by itself. With no screenshots the
    // value is 0, and the strip is hidden anyway.
    strip_->setFixedHeight(height);
}

// Paints the ground behind the whole sheet. It shows between the cards because the scroll area,
// its viewport and the column do not fill their backgrounds.
void VeskFeedbackSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    VeskGroundBackground::paint(painter, QRectF(rect()), palette_);
}

void VeskFeedbackSheet::keyPressEvent(QKeyEvent* event) {
    // Closes on Escape when there is a callback. Other keys, and Escape without a callback, go to
    // the base class, so a parent widget can still handle them.
    if (event->key() == Qt::Key_Escape && onClose_) {
        onClose_();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
