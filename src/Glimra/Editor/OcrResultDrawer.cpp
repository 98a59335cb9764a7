/*
 * Builds the panel's fixed widgets once and then keeps them in step with a State value. A new
 * state is compared with the held one; code rows are rebuilt only when codes or language differ,
 * while the other texts are rewritten on each real change. Clicks leave through the callbacks, and
 * an unset callback is skipped. The row list holds plain pointers to widgets owned by their
 * plates, so these pointers last only until the next rebuild.
 */
#include "Glimra/Editor/OcrResultDrawer.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "Glimra/Editor/EditorButton.hpp"
#include "Glimra/Editor/EditorCardParts.hpp"
#include "Glimra/Editor/EditorText.hpp"
#include "Glimra/Editor/ElidedLabel.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"

namespace {

constexpr int kStackSpacing = 8;
constexpr int kCodeListSpacing = 5;
constexpr int kCodeRowSpacing = 8;
constexpr int kTextAreaHeight = 100;
constexpr qreal kCodeRowRadius = 8;
constexpr qreal kCodeRowFillOpacity = 0.12;

// A code row's tinted rounded plate.
class CodeRowPlate : public QWidget {
public:
    CodeRowPlate() { setAttribute(Qt::WA_StyledBackground, false); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = VeskGlassTokens::success();
        fill.setAlphaF(kCodeRowFillOpacity);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kCodeRowRadius, kCodeRowRadius);
        painter.fillPath(path, fill);
    }
};

QFont monospaced(VeskTextStyle style) {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    // The hint lets Qt choose another fixed-width family where the named font is not installed.
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(vesk::pixelSize(style));
    return font;
}

} // namespace

OcrResultDrawer::OcrResultDrawer(State state, Actions actions, QWidget* parent)
    : QWidget(parent), state_(std::move(state)), actions_(std::move(actions)) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kStackSpacing);

    auto* header = new QHBoxLayout;
    // cardHeader fills title_ through its argument. This must come before apply, which
    // dereferences the label.
    header->addWidget(glimra::editor::cardHeader(VeskSymbol("text.viewfinder"), title_));
    lineCount_ = glimra::editor::captionLabel();
    header->addWidget(lineCount_);
    header->addStretch(1);
    copyAll_ = new EditorButton(EditorButton::Style::glass, VeskSymbol("doc.on.doc"), {});
    connect(copyAll_, &QAbstractButton::clicked, this, [this] {
        if (actions_.copyAll) actions_.copyAll();
    });
    header->addWidget(copyAll_);
    close_ = new EditorButton(EditorButton::Style::glass, VeskSymbol("xmark"), {});
    connect(close_, &QAbstractButton::clicked, this, [this] {
        if (actions_.close) actions_.close();
    });
    header->addWidget(close_);
    stack->addLayout(header);

    codeList_ = new QWidget;
    codeLayout_ = new QVBoxLayout(codeList_);
    codeLayout_->setContentsMargins(0, 0, 0, 0);
    codeLayout_->setSpacing(kCodeListSpacing);
    stack->addWidget(codeList_);

    text_ = new QPlainTextEdit;
    text_->setReadOnly(true);
    // This comes after setReadOnly, which sets interaction flags of its own; in the other order
    // selection by keyboard would be lost.
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setFixedHeight(kTextAreaHeight);
    text_->setFrameShape(QFrame::NoFrame);
    text_->setFont(monospaced(VeskTextStyle::callout));
    text_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: %1; }")
                             .arg(glimra::editor::css(VeskGlassTokens::textPrimary())));
    stack->addWidget(text_);
    // Both calls need the widgets above: the rows go into codeLayout_, and apply writes to the
    // labels, buttons and text area.
    rebuildCodeRows();
    apply();
}

void OcrResultDrawer::setState(const State& state) {
    if (state == state_) return;
    // The comparison must run before state_ is overwritten. Language counts as a code change
    // because the row buttons get their labels only while a row is built.
    const bool codesChanged = state.codes != state_.codes || state.language != state_.language;
    state_ = state;
    if (codesChanged) rebuildCodeRows();
    apply();
}

void OcrResultDrawer::rebuildCodeRows() {
    using glimra::editor::text;
    // The layout made the plate the parent of the payload label, so deleting that parent removes
    // the whole row, its buttons included. Deletion is immediate, so a row's own click callback
    // must not lead here while it runs.
    for (const CodeRow& row : rows_) delete row.payload->parentWidget();
    rows_.clear();
    const VeskLanguage l = state_.language;
    for (const DetectedBarcodePayload& code : state_.codes) {
        auto* plate = new CodeRowPlate;
        auto* row = new QHBoxLayout(plate);
        row->setContentsMargins(8, 5, 8, 5);
        row->setSpacing(kCodeRowSpacing);
        auto* icon = new QLabel;
        icon->setPixmap(VeskIconRegistry::shared().pixmap(VeskSymbol("qrcode"), 14, 2.0, VeskGlassTokens::success()));
        icon->setFixedSize(14, 14);
        icon->setScaledContents(true);
        row->addWidget(icon);
        CodeRow made;
        // Eliding in the middle keeps both the start and the end of a long payload in sight.
        made.payload = new ElidedLabel(Qt::ElideMiddle);
        made.payload->setFont(monospaced(VeskTextStyle::caption));
        made.payload->setColour(VeskGlassTokens::textPrimary());
        made.payload->setText(QString::fromStdString(code.payload));
        row->addWidget(made.payload, 1);
        made.copy = new EditorButton(EditorButton::Style::glass, std::nullopt, text("Copy QR", "QR Kopyala", l));
        // The callback needs its own copy, since code refers into state_, which a later setState
        // replaces.
        const std::string payload = code.payload;
        connect(made.copy, &QAbstractButton::clicked, this, [this, payload] {
            if (actions_.copyCode) actions_.copyCode(payload);
        });
        row->addWidget(made.copy);
        // Without a web address no button is made and made.open stays null, so users of codeRows
        // must test it.
        if (const auto url = code.webURL()) {
            made.open =
                new EditorButton(EditorButton::Style::primary, std::nullopt, text("Open Link", "Bağlantıyı Aç", l));
            const QUrl link = *url;
            connect(made.open, &QAbstractButton::clicked, this, [this, link] {
                if (actions_.openLink) actions_.openLink(link);
            });
            row->addWidget(made.open);
        }
        codeLayout_->addWidget(plate);
        rows_.push_back(made);
    }
    // A hidden list takes no room in the stack, so no double gap is left between header and text.
    codeList_->setVisible(!rows_.empty());
}

void OcrResultDrawer::apply() {
    using glimra::editor::setLabelText;
    using glimra::editor::text;
    const VeskLanguage l = state_.language;
    setLabelText(*title_, text("Offline OCR", "Çevrimdışı OCR", l));
    lineCount_->setVisible(state_.result.has_value());
    // A result with no lines still shows its count, as "• 0 lines"; only a missing result hides
    // the label.
    if (state_.result) {
        const QString count = QString::number(state_.result->lines.size());
        setLabelText(*lineCount_, QStringLiteral("• ") + count + QLatin1Char(' ') + text("lines", "satır", l));
    }
    // No result and a result with empty text are treated alike from here on: Copy All is disabled
    // and the placeholder sentence is shown.
    const QString full = state_.result ? QString::fromStdString(state_.result->fullText()) : QString();
    copyAll_->setLabel(text("Copy All (Ctrl+V)", "Tümünü Kopyala (Ctrl+V)", l));
    copyAll_->setEnabled(!full.isEmpty());
    close_->setAccessibleName(text("Close", "Kapat", l));
    const QString shown =
        full.isEmpty() ? text("No text detected in this capture.", "Bu yakalamada metin algılanmadı.", l) : full;
    // Setting the text drops the selection and the scroll position, so it is done only when the
    // text differs, for instance not when only the codes changed.
    if (text_->toPlainText() != shown) text_->setPlainText(shown);
}
