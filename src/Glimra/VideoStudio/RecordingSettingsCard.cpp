/*
 * Shows a RecordingConfig and reports edits as whole configs. Each control passes write a function
 * that changes one field; write applies it to a copy of the last config and calls the owner's
 * callback. The card's stored config changes only in setConfig, so the owner has to send an
 * accepted edit back before the next one builds on it. The webcam's position and mask controls are
 * shown while the webcam is enabled.
 */
#include "Glimra/VideoStudio/RecordingSettingsCard.hpp"

#include <algorithm>

#include <QComboBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "Glimra/VideoStudio/VideoCardParts.hpp"
#include "Platform/EnumTable.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Controls/VeskSegmentedPicker.hpp"
#include "VeskKitUI/Controls/VeskToggle.hpp"
#include "VeskKitUI/Controls/VeskWheelGuard.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"

using namespace glimra::videostudio;

namespace {

constexpr int kFPSPickerWidth = 110;
constexpr int kCountdownPickerWidth = 130;
constexpr int kPositionPickerWidth = 120;

// The smaller font marks an option that belongs to the toggle above it. The result is not made
// checkable here; the constructor does that.
VeskToggle* toggle(const QString& label, bool smaller = false) {
    auto* result = new VeskToggle(label);
    result->setAccent(accentColor());
    result->setFont(vesk::font(smaller ? VeskTextStyle::caption2 : VeskTextStyle::caption));
    return result;
}

} // namespace

RecordingSettingsCard::RecordingSettingsCard(VeskLanguage language,
                                             std::function<void(const RecordingConfig&)> onChange, QWidget* parent)
    : QWidget(parent), setConfig_(std::move(onChange)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = makeCard(14, 14, 9);
    outer->addWidget(card);
    auto* layout = card->contentLayout();
    layout->addWidget(
        makeCardHeader(VeskSymbol("record.circle"), text("Recorder & Webcam PiP", "Kayıt & Kamera PiP", language)));

    // The picker reports an index, so these labels must keep the order and number of kFPSSegments.
    // An index beyond the table makes at() throw.
    fps_ = new VeskSegmentedPicker({QStringLiteral("30"), QStringLiteral("60")});
    fps_->setFixedWidth(kFPSPickerWidth);
    // Capturing i by reference is fine in the inner function because write runs it before
    // returning.
    fps_->onSelect = [this](int i) { write([&](RecordingConfig& c) { c.fps = kFPSSegments.at(std::size_t(i)); }); };
    layout->addWidget(makeSettingRow(makeCaption(QStringLiteral("FPS")), fps_));

    // The labels pair with kCountdownSegments by position in the same way.
    countdown_ = new VeskSegmentedPicker({text("Off", "Yok", language), QStringLiteral("3s"), QStringLiteral("5s")});
    countdown_->setFixedWidth(kCountdownPickerWidth);
    countdown_->onSelect = [this](int i) {
        write([&](RecordingConfig& c) { c.countdownSeconds = kCountdownSegments.at(std::size_t(i)); });
    };
    layout->addWidget(makeSettingRow(makeCaption(text("Countdown", "Geri Sayım", language)), countdown_));

    systemAudio_ = toggle(text("System Audio", "Sistem Sesi", language));
    microphone_ = toggle(text("Microphone", "Mikrofon", language));
    cursor_ = toggle(text("Show Cursor", "İmleci Göster", language));
    webcam_ = toggle(text("Webcam Bubble (PiP)", "Kamera Balonu (PiP)", language));
    // Qt emits clicked for user actions but not for setChecked, so showing a new config doesn't
    // report it back as an edit.
    connect(systemAudio_, &QAbstractButton::clicked, this,
            [this](bool on) { write([&](RecordingConfig& c) { c.captureSystemAudio = on; }); });
    connect(microphone_, &QAbstractButton::clicked, this,
            [this](bool on) { write([&](RecordingConfig& c) { c.captureMicrophone = on; }); });
    connect(cursor_, &QAbstractButton::clicked, this,
            [this](bool on) { write([&](RecordingConfig& c) { c.showsCursor = on; }); });
    connect(webcam_, &QAbstractButton::clicked, this,
            [this](bool on) { write([&](RecordingConfig& c) { c.webcamPiP.enabled = on; }); });
    for (VeskToggle* t : {systemAudio_, microphone_, cursor_, webcam_}) {
        // Without this the button would hold no state: setChecked would have no effect and clicked
        // would report false every time.
        t->setCheckable(true);
        layout->addWidget(t);
    }

    position_ = new QComboBox;
    position_->setFixedWidth(kPositionPickerWidth);
    vesk::guardWheel(position_);
    position_->setFont(vesk::font(VeskTextStyle::caption));
    position_->setStyleSheet(QStringLiteral("QComboBox { %1 background: rgba(255,255,255,0.10);"
                                            " border: 1px solid rgba(255,255,255,0.14); border-radius: 6px;"
                                            " padding: 2px 8px; }")
                                 .arg(colourCSS(VeskGlassTokens::textPrimary())));
    // Items follow the order of allCases, which lets both the handler below and setConfig use the
    // combo index as the case index. The length of the raw value is passed along, so its text need
    // not end in a zero.
    for (const WebcamPiPPosition p : platform::allCases<WebcamPiPPosition>())
        position_->addItem(QString::fromStdString(glimra::title(p, language)),
                           QString::fromUtf8(platform::rawValue(p).data(), int(platform::rawValue(p).size())));
    // activated is emitted for a user's choice, not for setCurrentIndex. The range check also
    // covers -1, the index of an empty selection.
    connect(position_, &QComboBox::activated, this, [this](int index) {
        const auto cases = platform::allCases<WebcamPiPPosition>();
        if (index < 0 || std::size_t(index) >= cases.size()) return;
        write([&](RecordingConfig& c) { c.webcamPiP.position = cases[std::size_t(index)]; });
    });
    QLabel* positionCaption = makeCaption(text("Position", "Konum", language), true);
    // Caption and combo box share one row widget, so they can be hidden together.
    positionRow_ = makeSettingRow(positionCaption, position_);
    layout->addWidget(positionRow_);
    circular_ = toggle(text("Circular Mask", "Yuvarlak Çerçeve", language), true);
    circular_->setCheckable(true);
    connect(circular_, &QAbstractButton::clicked, this,
            [this](bool on) { write([&](RecordingConfig& c) { c.webcamPiP.isCircular = on; }); });
    layout->addWidget(circular_);
    // Comes last because setConfig uses all the controls. With the default config it also sets the
    // first visibility of the webcam options.
    setConfig(config_);
}

// Displays the config and keeps it as the base for the next edit, without calling the owner's
// callback from the toggles or the combo box.
void RecordingSettingsCard::setConfig(const RecordingConfig& config) {
    config_ = config;
    fps_->setSelectedIndex(segmentIndex(kFPSSegments, config.fps));
    countdown_->setSelectedIndex(segmentIndex(kCountdownSegments, config.countdownSeconds));
    const std::pair<VeskToggle*, bool> toggles[] = {{systemAudio_, config.captureSystemAudio},
                                                    {microphone_, config.captureMicrophone},
                                                    {cursor_, config.showsCursor},
                                                    {webcam_, config.webcamPiP.enabled},
                                                    {circular_, config.webcamPiP.isCircular}};
    for (const auto& [t, on] : toggles) {
        // Keeps every signal of the toggle silent during the change, including toggled, until the
        // end of this loop pass.
        const QSignalBlocker block(t);
        t->setChecked(on);
    }
    {
        const QSignalBlocker block(position_);
        const auto cases = platform::allCases<WebcamPiPPosition>();
        const auto found = std::find(cases.begin(), cases.end(), config.webcamPiP.position);
        // A position missing from the list clears the selection instead of showing a wrong one.
        position_->setCurrentIndex(found == cases.end() ? -1 : int(found - cases.begin()));
    }
    // Hiding these leaves their values in the config, so turning the webcam back on brings back
    // the same position and mask.
    positionRow_->setVisible(config.webcamPiP.enabled);
    circular_->setVisible(config.webcamPiP.enabled);
}

// Edits a copy, so config_ still matches what the owner last sent. With fps 30 stored, choosing 60
// reports a config with 60 while config_ keeps 30 until setConfig is called. The edit runs before
// this returns, and a missing callback drops it.
void RecordingSettingsCard::write(const std::function<void(RecordingConfig&)>& edit) {
    RecordingConfig config = config_;
    edit(config);
    if (setConfig_) setConfig_(config);
}
