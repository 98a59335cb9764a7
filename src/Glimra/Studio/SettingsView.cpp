/*
 * Builds the settings page as a scrolling column of two rows with two cards each and keeps it in
 * step with the view model. Changes of language, permissions or signature go through rebuild(),
 * which discards the page and makes the cards anew; changes of preferences or the login setting
 * run the closures in refreshers_, which update the existing widgets. User input goes the other
 * way: a control writes to the view model, whose change signal then runs the refreshers. While the
 * view is shown, changed preferences are also saved, found by comparing them with the snapshot in
 * observed_.
 */
#include "Glimra/Studio/SettingsView.hpp"

#include <chrono>
#include <cmath>

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "Glimra/Studio/SettingsTexts.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/Permissions/VeskLaunchAtLogin.hpp"
#include "VeskKit/Permissions/VeskPermissionCenter.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKit/UI/VeskProductPalette.hpp"
#include "VeskKitUI/Controls/VeskSlider.hpp"
#include "VeskKitUI/Controls/VeskToggle.hpp"
#include "VeskKitUI/Controls/VeskWheelGuard.hpp"
#include "VeskKitUI/Feedback/VeskFeedbackButton.hpp"
#include "VeskKitUI/Feedback/VeskGlassSymbolButton.hpp"
#include "VeskKitUI/Foundation/VeskPlainText.hpp"
#include "VeskKitUI/Foundation/VeskStableDigits.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskGlassButtons.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"
#include "VeskKitUI/Icons/VeskIconRegistry.hpp"
#include "VeskKitUI/Menus/VeskLanguageMenuButton.hpp"

namespace {

// Alpha is written as a fraction with two decimals, so opaque white becomes "color:
// rgba(255,255,255,1.00);". The trailing semicolon lets a caller append further properties, as the
// command line sample does.
QString colourCSS(const QColor& colour) {
    return QStringLiteral("color: rgba(%1,%2,%3,%4);")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alphaF(), 0, 'f', 2);
}

// Plain text format keeps QLabel from reading markup into folder paths or signature summaries. The
// colour lives in the style sheet, so a later setStyleSheet() call replaces it unless the old
// sheet is included. The label has no parent until a layout adopts it.
QLabel* label(const QString& text, const QFont& font, const QColor& colour) {
    auto* result = new QLabel(text);
    result->setTextFormat(Qt::PlainText);
    result->setFont(font);
    result->setStyleSheet(colourCSS(colour));
    return result;
}

QLabel* caption(const QString& text) {
    return label(text, vesk::font(VeskTextStyle::caption, QFont::DemiBold), VeskGlassTokens::textSecondary());
}

QWidget* header(VeskSymbol symbol, const QString& title) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* icon = new QLabel;
    icon->setPixmap(VeskIconRegistry::shared().pixmap(symbol, 16, 2.0, VeskGlassTokens::textPrimary()));
    icon->setFixedSize(16, 16);
    layout->addWidget(icon);
    layout->addWidget(label(title, vesk::font(VeskTextStyle::headline), VeskGlassTokens::textPrimary()), 1);
    return row;
}

QFrame* divider() {
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: rgba(255,255,255,0.14);"));
    return line;
}

// The Maximum policy stops a card from growing taller than its content, so the shorter card of a
// row keeps its own height instead of stretching to match its neighbour.
VeskGlassCard* card(int spacing) {
    auto* result = new VeskGlassCard(16, 16);
    result->contentLayout()->setSpacing(spacing);
    result->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    return result;
}

} // namespace

SettingsView::SettingsView(GlimraStudioViewModel& viewModel, QWidget* parent) : QWidget(parent), viewModel_(viewModel) {
    // Login changes reach the system through these two members, which can be assigned anew;
    // changeLaunchAtLogin() calls nothing else for it. They are set before any control exists that
    // could use them.
    setLaunchAtLogin = [](bool enabled) { return VeskLaunchAtLogin::setEnabled(enabled); };
    isLaunchAtLoginEnabled = [] { return VeskLaunchAtLogin::isEnabled(); };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = scroll_ = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, #settingsPage { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    page_ = new QWidget;
    page_->setObjectName(QStringLiteral("settingsPage"));
    page_->setAutoFillBackground(false);
    pageLayout_ = new QVBoxLayout(page_);
    pageLayout_->setContentsMargins(0, 0, 0, 12);
    pageLayout_->setSpacing(14);
    scroll->setWidget(page_);
    outer->addWidget(scroll);

    // These signals change texts, icons or rows that the cards read once while being built and
    // have no refresher for, so the page has to be made again.
    const auto structural = [this] { rebuild(); };
    connect(&viewModel_, &GlimraStudioViewModel::languageChanged, this, structural);
    connect(&viewModel_, &GlimraStudioViewModel::hasScreenRecordingPermissionChanged, this, structural);
    connect(&viewModel_, &GlimraStudioViewModel::hasCameraPermissionChanged, this, structural);
    connect(&viewModel_, &GlimraStudioViewModel::hasAccessibilityPermissionChanged, this, structural);
    connect(&viewModel_, &GlimraStudioViewModel::codeSignatureStatusChanged, this, structural);
    // A refresher may read the view model and touch its own widgets, but must not cause a
    // rebuild(): that would clear refreshers_ while this loop is walking it.
    const auto refresh = [this] {
        for (const auto& refresher : refreshers_) refresher();
    };
    connect(&viewModel_, &GlimraStudioViewModel::launchAtLoginEnabledChanged, this, refresh);
    // The controls are brought up to date first, then the change is considered for saving. A
    // control's own write comes back through here too, and its refresher then finds nothing left
    // to change.
    connect(&viewModel_, &GlimraStudioViewModel::preferencesChanged, this, [this, refresh] {
        refresh();
        preferencesDidChange();
    });
    rebuild();
}

void SettingsView::rebuild() {
    // The closures hold bare pointers to widgets of the old page, so they must go before those
    // widgets do. The card methods fill the list again.
    refreshers_.clear();
    // takeAt() hands over ownership of each item, hence the deletes below. On the first call the
    // layout is empty and the loop ends at once; later it meets two row widgets and a stretch,
    // which has no widget.
    while (QLayoutItem* item = pageLayout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // A button of the old page may be the caller: let go now, delete later.
            widget->hide();
            // Without a parent the old row is off the page at once, while deleteLater() keeps it
            // alive until control returns to the event loop. Recheck needs this: its click can
            // change a permission and arrive here before the button's own handler has finished.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item->layout();
        delete item;
    }
    // Equal stretch factors share the width between both cards, and the top alignment leaves the
    // spare height below the shorter one.
    const auto row = [](QWidget* left, QWidget* right) {
        auto* result = new QWidget;
        auto* layout = new QHBoxLayout(result);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(14);
        layout->addWidget(left, 1, Qt::AlignTop);
        layout->addWidget(right, 1, Qt::AlignTop);
        return result;
    };
    // C++ doesn't fix which of the two arguments is evaluated first, so a card method must not
    // rely on its neighbour having been built, nor on the order of entries in refreshers_.
    pageLayout_->addWidget(row(clipboardAndWorkflowCard(), hotkeysReferenceCard()));
    pageLayout_->addWidget(row(permissionsAndSignatureCard(), systemAndAboutCard()));
    // The stretch takes up the height left over in a tall window and so keeps the cards at the
    // top.
    pageLayout_->addStretch(1);
}

// Each editable control here follows one pattern: a show closure copies the preference into the
// widget, runs once now and joins refreshers_ for later, while a separate write closure carries
// the user's choice back. A new control needs both halves, or it goes stale when the preference
// changes elsewhere.
QWidget* SettingsView::clipboardAndWorkflowCard() {
    const VeskLanguage language = viewModel_.language();
    const auto text = [language](std::string_view en, std::string_view tr) {
        return QString::fromStdString(vesk::veskText(en, tr, language));
    };
    auto* result = card(12);
    QVBoxLayout* column = result->contentLayout();
    column->addWidget(header(VeskSymbol("doc.on.clipboard.fill"), text("Instant Ctrl+V Clipboard & Capture Behavior",
                                                                       "Anında Ctrl+V Pano ve Yakalama Davranışı")));

    // A pop-up picker over an option type, shown from the preferences.
    const auto picker = [this, language](auto field, auto write) {
        using Option = std::decay_t<decltype(viewModel_.preferences().*field)>;
        auto* combo = new QComboBox;
        vesk::guardWheel(combo);
        combo->setStyleSheet(QStringLiteral(
            "QComboBox { background: rgba(255,255,255,0.10); color: rgba(255,255,255,0.96);"
            " border: 1px solid rgba(255,255,255,0.14); border-radius: 7px; padding: 4px 10px; }"
            "QComboBox QAbstractItemView { background: #2b1d27; color: white; selection-background-color: #8f2457; }"));
        // Items are added in the order of allCases(), so an item's index is also the position of
        // its option. The show and write closures below both depend on that and must use the same
        // list.
        for (const Option option : platform::allCases<Option>()) {
            combo->addItem(QString::fromStdString(glimra::title(option, language)));
        }
        // Looks up the position of the stored option: the third entry of allCases() selects index
        // 2. The combo is touched just when the index differs, so a refresh caused by another
        // setting leaves it alone.
        const auto show = [this, combo, field] {
            const auto& cases = platform::allCases<Option>();
            const int index = static_cast<int>(std::find(cases.begin(), cases.end(), viewModel_.preferences().*field) -
                                               cases.begin());
            if (combo->currentIndex() != index) {
                const QSignalBlocker blocker(combo);
                combo->setCurrentIndex(index);
            }
        };
        show();
        refreshers_.push_back(show);
        // Qt emits activated for a choice by the user and not for setCurrentIndex(), so a refresh
        // can't write back. Using the combo as context ends the connection together with it.
        QObject::connect(combo, &QComboBox::activated, combo, [write](int index) {
            write(platform::allCases<Option>().at(static_cast<std::size_t>(index)));
        });
        return combo;
    };
    // A binding into the preferences: the whole record with one field replaced.
    const auto binding = [this](auto field) {
        // The preferences are copied at the moment of writing, not when the control is built, so
        // changes made to other fields in the meantime survive. Capturing a copy from build time
        // would bring old values back.
        return [this, field](auto value) {
            GlimraPreferences preferences = viewModel_.preferences();
            preferences.*field = value;
            viewModel_.setPreferences(preferences);
        };
    };
    // Stacks a caption, its control and an optional note into one block of the column. The note
    // sits under the control, as the remembered tool does below the launch picker.
    const auto section = [column](const QString& title, QWidget* control, QWidget* below = nullptr) {
        auto* box = new QVBoxLayout;
        box->setSpacing(5);
        box->addWidget(caption(title));
        box->addWidget(control);
        if (below) box->addWidget(below);
        column->addLayout(box);
    };

    // This picker writes through the view model's dedicated setter, whereas the other pickers in
    // the card replace a field with binding().
    auto* outputPicker = picker(&GlimraPreferences::captureOutputAction,
                                [this](CaptureOutputAction action) { viewModel_.setCaptureOutputAction(action); });
    outputPicker->setObjectName(QStringLiteral("captureOutputAction"));
    section(text("Capture Output Action (Ctrl+V vs Download)", "Yakalama Çıktı Aksiyonu (Ctrl+V / İndir)"),
            outputPicker);

    auto* folderRow = new QHBoxLayout;
    auto* folderText = new QVBoxLayout;
    folderText->setSpacing(2);
    folderText->addWidget(
        caption(text("Download Folder (when Save/Download is selected)", "İndirme Klasörü (İndir seçiliyken)")));
    QFont mono = vesk::font(VeskTextStyle::caption2);
    mono.setFamily(QStringLiteral("DejaVu Sans Mono"));
    auto* path = label(QString(), mono, VeskGlassTokens::textMuted());
    // Ignoring the horizontal size hint keeps a long path from widening the card: the label takes
    // the width it is given, and the text is shortened to suit.
    path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Eliding in the middle keeps both the start of the path and its last folder readable, and the
    // tooltip carries the full path. The minimum of 120 covers a label that has no useful width
    // yet: a width of 40 elides to 120, a width of 300 to 300.
    const auto showPath = [this, path] {
        const QString full = QString::fromStdString(viewModel_.resolvedDownloadDirectoryURL().string());
        const QString elided = path->fontMetrics().elidedText(full, Qt::ElideMiddle, std::max(path->width(), 120));
        if (const QString tip = vesk::plainToolTip(full); path->toolTip() != tip) path->setToolTip(tip);
        if (path->text() != elided) path->setText(elided);
    };
    showPath();
    refreshers_.push_back(showPath);
    folderText->addWidget(path);
    folderRow->addLayout(folderText, 1);
    auto* choose = new VeskGlassButton(text("Choose…", "Klasör Seç…"), false);
    connect(choose, &QAbstractButton::clicked, this, [this] { viewModel_.chooseDownloadDirectory(); });
    folderRow->addWidget(choose);
    column->addLayout(folderRow);

    const auto toggle = [this](const QString& title, bool GlimraPreferences::*field, auto write) {
        auto* result = new VeskToggle(title);
        result->setCheckable(true);
        const auto show = [this, result, field] {
            if (result->isChecked() != viewModel_.preferences().*field) {
                // setChecked() emits toggled, which is connected to the write closure. Without the
                // blocker, showing a preference would store it again and start another round of
                // change signals.
                const QSignalBlocker blocker(result);
                result->setChecked(viewModel_.preferences().*field);
            }
        };
        show();
        refreshers_.push_back(show);
        connect(result, &QAbstractButton::toggled, result, write);
        return result;
    };
    auto* autoCopy = toggle(text("Auto-update clipboard after every edit / redaction in Studio",
                                 "Stüdyoda her çizim / sansür sonrası panoyu otomatik güncelle"),
                            &GlimraPreferences::autoCopyAfterEdit, binding(&GlimraPreferences::autoCopyAfterEdit));
    autoCopy->setObjectName(QStringLiteral("autoCopyAfterEdit"));
    column->addWidget(autoCopy);
    column->addWidget(divider());

    auto* remembered = label(QString(), vesk::font(VeskTextStyle::caption2), VeskGlassTokens::textMuted());
    // This line is for reading alone: it names the tool last stored in the preferences, and its
    // refresher follows when another tool is used.
    const auto showRemembered = [this, remembered, language] {
        const std::string tool = glimra::shortTitle(viewModel_.preferences().lastUsedCaptureTool, language);
        const QString value = QString::fromStdString(
            vesk::veskText("Remembered last tool: " + tool, "Hatırlanan son araç: " + tool, language));
        if (remembered->text() != value) remembered->setText(value);
    };
    showRemembered();
    refreshers_.push_back(showRemembered);
    section(text("On App Launch / Taskbar Click", "Uygulama Açılışında / Görev Çubuğu Tıklamasında"),
            picker(&GlimraPreferences::launchBehavior, binding(&GlimraPreferences::launchBehavior)), remembered);
    section(text("After Taking a Screenshot", "Ekran Görüntüsü Aldıktan Sonra"),
            picker(&GlimraPreferences::postCaptureBehavior, binding(&GlimraPreferences::postCaptureBehavior)));
    section(text("Clipboard Image Format for Chat Paste (Ctrl+V)", "Sohbet Yapıştırma (Ctrl+V) Pano Kalitesi"),
            picker(&GlimraPreferences::clipboardImageMode, binding(&GlimraPreferences::clipboardImageMode)));
    section(text("Quick Preview Panel Position", "Yüzen Önizleme Paneli Konumu"),
            picker(&GlimraPreferences::quickHUDCorner, binding(&GlimraPreferences::quickHUDCorner)));

    auto* dismissRow = new QHBoxLayout;
    dismissRow->addWidget(label(text("Quick HUD Auto-Dismiss", "Yüzen Önizleme Kapanma Süresi"),
                                vesk::font(VeskTextStyle::caption), VeskGlassTokens::textSecondary()));
    dismissRow->addStretch(1);
    QFont digits = vesk::font(VeskTextStyle::caption);
    auto* dismissValue = label(QString(), digits, VeskGlassTokens::textPrimary());
    dismissValue->setObjectName(QStringLiteral("autoDismissValue"));
    dismissRow->addWidget(dismissValue);
    column->addLayout(dismissRow);
    auto* slider = new VeskSlider(0, 30, 1);
    slider->setStyleSheet(
        QStringLiteral(
            "QSlider::groove:horizontal { height: 4px; background: rgba(255,255,255,0.18); border-radius: 2px; }"
            "QSlider::sub-page:horizontal { background: %1; border-radius: 2px; }"
            "QSlider::handle:horizontal { background: white; width: 14px; margin: -5px 0; border-radius: 7px; }")
            .arg(VeskProductPalette(VeskProductPalette::deepCrimson).accentColor().name()));
    // The label shows the stored value, even one the slider can't reach. With 45 seconds it reads
    // "45s", while the slider is compared with 30 and left alone if it already stands there.
    const auto showDismiss = [this, dismissValue, slider, language] {
        const double seconds = viewModel_.preferences().quickOverlayAutoDismissSeconds;
        const QString value = glimra::studio::autoDismissValueText(seconds, language);
        vesk::setStableDigitsText(dismissValue, value);
        // NaN and infinity are kept from the slider, which then stays where it was; the label
        // still has a text for both.
        if (std::isfinite(seconds) && slider->realValue() != std::clamp(seconds, 0.0, 30.0))
            slider->setRealValue(seconds);
    };
    showDismiss();
    refreshers_.push_back(showDismiss);
    // The slider writes the whole range from 0 to 30, and its left end has a meaning of its own: 0
    // is shown as "Stay Open", 1 as "1s".
    slider->onUserChange = binding(&GlimraPreferences::quickOverlayAutoDismissSeconds);
    column->addWidget(slider);

    auto* toggles = new QHBoxLayout;
    toggles->setSpacing(16);
    auto* shutter = toggle(text("Shutter Sound", "Deklanşör Sesi"), &GlimraPreferences::playCaptureSound,
                           binding(&GlimraPreferences::playCaptureSound));
    shutter->setObjectName(QStringLiteral("playCaptureSound"));
    toggles->addWidget(shutter);
    auto* cursor = toggle(text("Include Cursor", "İmleci Dahil Et"), &GlimraPreferences::includeCursorInScreenshots,
                          binding(&GlimraPreferences::includeCursorInScreenshots));
    cursor->setObjectName(QStringLiteral("includeCursorInScreenshots"));
    toggles->addWidget(cursor);
    toggles->addStretch(1);
    column->addLayout(toggles);
    return result;
}

QWidget* SettingsView::hotkeysReferenceCard() {
    const VeskLanguage language = viewModel_.language();
    auto* result = card(10);
    QVBoxLayout* column = result->contentLayout();
    column->addWidget(header(VeskSymbol("keyboard.fill"),
                             QString::fromStdString(vesk::veskText("Global Shortcuts (Zero-Focus-Steal)",
                                                                   "Global Kısayollar (Odak Çalmaz)", language))));
    const QColor accent = VeskProductPalette(VeskProductPalette::deepCrimson).accentColor();
    QFont keyFont = vesk::font(12, QFont::Bold);
    keyFont.setFamily(QStringLiteral("DejaVu Sans Mono"));
    // The rows are plain labels without a refresher, so the delay shown in the timed row is the
    // one read here, until the next rebuild().
    for (const auto& hotkey : glimra::studio::hotkeyRows(viewModel_.preferences().defaultDelaySeconds, language)) {
        auto* row = new QHBoxLayout;
        auto* keys = label(hotkey.keys, keyFont, Qt::white);
        // This replaces the sheet that label() set, so the text colour has to be given again. The
        // tint is the accent colour at 0.32 opacity.
        keys->setStyleSheet(QStringLiteral("color: white; background: rgba(%1,%2,%3,0.32); border-radius: 6px;"
                                           "padding: 3px 8px;")
                                .arg(accent.red())
                                .arg(accent.green())
                                .arg(accent.blue()));
        row->addWidget(keys);
        auto* description =
            label(hotkey.description, vesk::font(VeskTextStyle::callout), VeskGlassTokens::textPrimary());
        description->setWordWrap(true);
        row->addWidget(description, 1);
        column->addLayout(row);
    }
    column->addWidget(divider());
    auto* tip =
        label(QString::fromStdString(vesk::veskText(
                  "Tip: Inside Smart Area overlay, press Space to toggle Window Auto-Snap, Shift for 1:1 square, "
                  "or C to copy pixel HEX color.",
                  "İpucu: Alan yakalama ekranında Boşluk ile Pencere Moduna geçebilir, Shift ile kare seçebilir "
                  "veya C ile piksel HEX rengini kopyalayabilirsiniz.",
                  language)),
              vesk::font(VeskTextStyle::caption), VeskGlassTokens::textMuted());
    tip->setWordWrap(true);
    column->addWidget(tip);
    return result;
}

// Everything in this card is a snapshot of the view model. It needs no refreshers because the
// constructor connects the permission and signature signals to rebuild(), so a new status arrives
// as a new card.
QWidget* SettingsView::permissionsAndSignatureCard() {
    const VeskLanguage language = viewModel_.language();
    const auto text = [language](std::string_view en, std::string_view tr) {
        return QString::fromStdString(vesk::veskText(en, tr, language));
    };
    auto* result = card(11);
    QVBoxLayout* column = result->contentLayout();
    auto* top = new QHBoxLayout;
    top->addWidget(
        header(VeskSymbol("checkmark.shield.fill"), text("Permissions & Identity", "İzinler ve İmza Durumu")), 1);
    auto* reset = new VeskGlassButton(text("Reset Permission", "İzni Sıfırla"), false);
    reset->setToolTip(text("Linux keeps no permission records; nothing to reset",
                           "Linux izin kaydı tutmaz; sıfırlanacak bir şey yok"));
    connect(reset, &QAbstractButton::clicked, this,
            [this] { viewModel_.resetScreenCapturePermissionAndOpenSettings(); });
    top->addWidget(reset);
    auto* recheck = new VeskGlassButton(text("Recheck", "Yenile"), false);
    recheck->setObjectName(QStringLiteral("recheck"));
    connect(recheck, &QAbstractButton::clicked, this, &SettingsView::recheckPermissions);
    top->addWidget(recheck);
    column->addLayout(top);

    struct Permission {
        QString title;
        bool granted;
        VeskSystemPermissionKind kind;
    };
    const Permission permissions[] = {
        {text("Screen & System Audio Recording", "Ekran ve Sistem Sesi Kaydı"),
         viewModel_.hasScreenRecordingPermission(), VeskSystemPermissionKind::screenRecording},
        {text("Camera (Optional — Webcam PiP)", "Kamera (İsteğe Bağlı — Kamera PiP)"), viewModel_.hasCameraPermission(),
         VeskSystemPermissionKind::camera},
        {text("Accessibility (Optional — Global Keystroke HUD)", "Erişilebilirlik (İsteğe Bağlı — Kısayol Göstergesi)"),
         viewModel_.hasAccessibilityPermission(), VeskSystemPermissionKind::accessibility},
    };
    for (const Permission& permission : permissions) {
        auto* row = new QHBoxLayout;
        auto* icon = new QLabel;
        icon->setPixmap(VeskIconRegistry::shared().pixmap(
            permission.granted ? VeskSymbol("checkmark.circle.fill") : VeskSymbol("exclamationmark.circle.fill"), 16,
            2.0, permission.granted ? VeskGlassTokens::success() : VeskGlassTokens::warning()));
        icon->setFixedSize(16, 16);
        row->addWidget(icon);
        auto* title = label(permission.title, vesk::font(VeskTextStyle::callout), VeskGlassTokens::textPrimary());
        title->setWordWrap(true);
        row->addWidget(title, 1);
        // The row shows a state, not an action: no settings pane on Linux grants
        // these, so the button is never pressable.
        auto* state = new VeskGlassButton(
            permission.granted ? text("Granted", "Verildi") : text("Not Granted", "Verilmedi"), false);
        // The name is built from the numeric value of the kind, so reordering
        // VeskSystemPermissionKind changes the names that lookups by object name depend on.
        state->setObjectName(QStringLiteral("permission-%1").arg(static_cast<int>(permission.kind)));
        state->setEnabled(false);
        row->addWidget(state);
        column->addLayout(row);
    }
    column->addWidget(divider());
    // The signature is reduced to one flag and one text, and the flag picks both symbol and
    // colour, so the two can't contradict each other.
    const glimra::studio::SignatureLine signature =
        glimra::studio::signatureLine(viewModel_.codeSignatureStatus(), language);
    auto* signatureRow = new QHBoxLayout;
    signatureRow->setSpacing(8);
    auto* seal = new QLabel;
    seal->setPixmap(VeskIconRegistry::shared().pixmap(
        signature.stable ? VeskSymbol("seal.fill") : VeskSymbol("exclamationmark.triangle.fill"), 14, 2.0,
        signature.stable ? VeskGlassTokens::success() : VeskGlassTokens::warning()));
    seal->setFixedSize(14, 14);
    signatureRow->addWidget(seal);
    auto* signatureText = label(signature.text, vesk::font(VeskTextStyle::caption), VeskGlassTokens::textSecondary());
    signatureText->setWordWrap(true);
    signatureText->setObjectName(QStringLiteral("signature"));
    signatureRow->addWidget(signatureText, 1);
    column->addLayout(signatureRow);
    return result;
}

QWidget* SettingsView::systemAndAboutCard() {
    const VeskLanguage language = viewModel_.language();
    const auto text = [language](std::string_view en, std::string_view tr) {
        return QString::fromStdString(vesk::veskText(en, tr, language));
    };
    auto* result = card(12);
    QVBoxLayout* column = result->contentLayout();
    column->addWidget(header(VeskSymbol("terminal.fill"), text("System, Language & CLI", "Sistem, Dil ve CLI")));

    auto* login = new VeskToggle(text("Launch Glimra at Login", "Oturum Açılışında Glimra'yı Başlat"));
    login->setObjectName(QStringLiteral("launchAtLogin"));
    login->setCheckable(true);
    // Follows the view model rather than asking the system. The blocker matters here because
    // toggled leads to changeLaunchAtLogin(), so an unblocked refresh would try to change the
    // login setting again.
    const auto showLogin = [this, login] {
        if (login->isChecked() != viewModel_.launchAtLoginEnabled()) {
            const QSignalBlocker blocker(login);
            login->setChecked(viewModel_.launchAtLoginEnabled());
        }
    };
    showLogin();
    refreshers_.push_back(showLogin);
    connect(login, &QAbstractButton::toggled, this, &SettingsView::changeLaunchAtLogin);
    column->addWidget(login);

    auto* languageRow = new QHBoxLayout;
    languageRow->addWidget(label(text("App Language (37+ Languages)", "Uygulama Dili (37+ Dil)"),
                                 vesk::font(VeskTextStyle::callout), VeskGlassTokens::textSecondary()));
    languageRow->addStretch(1);
    // setLanguage() can lead through languageChanged to rebuild(), which takes this very button
    // off the page while its callback still runs; the deferred deletion keeps the callback valid.
    // The toast comes last and names the language that was chosen.
    languageRow->addWidget(new VeskLanguageMenuButton(language, [this](VeskLanguage chosen) {
        viewModel_.setLanguage(chosen);
        VeskLanguage::setCurrent(chosen);
        viewModel_.showToast(QString::fromStdString(chosen.displayName()), false);
    }));
    column->addLayout(languageRow);

    auto* cli = new QVBoxLayout;
    cli->setSpacing(4);
    cli->addWidget(caption(text("Headless Companion CLI (glimra-cli)", "Komut Satırı Aracı (glimra-cli)")));
    QFont mono = vesk::font(11);
    mono.setFamily(QStringLiteral("DejaVu Sans Mono"));
    auto* usage = label(QStringLiteral("glimra-cli capture --clipboard --json\n"
                                       "glimra-cli ocr <image.png> --clipboard --json\n"
                                       "glimra-cli redact <in.png> --out <safe.png> --json"),
                        mono, VeskGlassTokens::textPrimary());
    // Appends to the sheet from label() instead of replacing it, so the text keeps its colour and
    // gains the dark background.
    usage->setStyleSheet(usage->styleSheet() +
                         QStringLiteral("background: rgba(0,0,0,0.32); border-radius: 8px; padding: 8px;"));
    usage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cli->addWidget(usage);
    column->addLayout(cli);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* logs = new VeskGlassSymbolButton(VeskSymbol("doc.text.magnifyingglass"),
                                           text("Version History & Logs", "Sürüm Geçmişi ve Loglar"), vesk::font(12.5));
    connect(logs, &QAbstractButton::clicked, this, [this] { viewModel_.setShowVersionLogsSheet(true); });
    buttons->addWidget(logs);
    buttons->addWidget(new VeskFeedbackButton("Glimra", viewModel_.appVersion(), VeskFeedbackKind::feature, language,
                                              VeskFeedbackButtonStyle::compactIcon));
    buttons->addStretch(1);
    column->addLayout(buttons);
    return result;
}

// The status is refreshed first, because the banner reads the permission back from the view model
// and would otherwise report the old one. The banner is posted even if nothing changed, so each
// press gets a visible answer.
void SettingsView::recheckPermissions() {
    viewModel_.refreshPermissionStatus();
    viewModel_.setActionBanner(glimra::studio::permissionRecheckBanner(
        viewModel_.hasScreenRecordingPermission(), viewModel_.language(), std::chrono::system_clock::now()));
}

void SettingsView::changeLaunchAtLogin(bool enabled) {
    // On success the requested value is kept; on failure the system is asked for the actual state.
    // If switching on fails while the entry is absent, the result is false, and the toggle the
    // user just moved must return to off.
    const bool stored = setLaunchAtLogin(enabled) ? enabled : isLaunchAtLoginEnabled();
    viewModel_.setLaunchAtLoginEnabled(stored);
    // The view model may not change, and then says nothing: show its value again.
    for (const auto& refresher : refreshers_) refresher();
}

void SettingsView::scrollToTop() { scroll_->verticalScrollBar()->setValue(0); }

// The snapshot taken on showing is the baseline for saving, so opening the settings saves nothing
// by itself and changes made before that don't count as new.
void SettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    observed_ = viewModel_.preferences();
}

// Without a snapshot preferencesDidChange() returns early, so this view doesn't save changes made
// while it is hidden.
void SettingsView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    observed_.reset();
}

// Saves when the view is shown and the preferences really differ from the last snapshot; a signal
// without a difference writes nothing.
void SettingsView::preferencesDidChange() {
    if (!observed_ || *observed_ == viewModel_.preferences()) return;
    // The snapshot moves on before the save, so if saving raises preferencesChanged again with the
    // same values, the comparison above ends the second call.
    observed_ = viewModel_.preferences();
    viewModel_.savePreferences();
}
