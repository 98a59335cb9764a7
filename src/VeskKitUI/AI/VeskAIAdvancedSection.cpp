/*
 * Builds the widgets once with empty texts and leaves their content to refresh(), which writes it
 * from a state snapshot in the given language. Edits travel the other way: typing in a field hands
 * its full text to the owner's callback, and no configuration is kept here. The owner therefore
 * has to update its own configuration and call refresh() again before the warning line follows an
 * edit.
 */
#include "VeskKitUI/AI/VeskAIAdvancedSection.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "VeskKit/AI/VeskAIModelSelection.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Credits/VeskSettingsWidgets.hpp"
#include "VeskKitUI/Glass/VeskGlassInputField.hpp"

namespace {

using vesk::settings::label;

constexpr int kFieldTitleWidth = 72;
// Turkish labels are wider than the 72 points English needs.
constexpr int kFieldTitleMaxWidth = 110;

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The font is copied from the field after the glass styling, so only its families, style hint and
// size are changed. The style hint lets Qt choose another fixed-width font when neither named
// family is installed.
QLineEdit* monospacedField() {
    auto* field = new QLineEdit;
    vesk::styleGlassInputField(*field, 8, 9, 6);
    QFont mono = field->font();
    mono.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(12);
    field->setFont(mono);
    return field;
}

} // namespace

VeskAIAdvancedSection::VeskAIAdvancedSection(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* catalog = new QHBoxLayout;
    catalog->setSpacing(8);
    status_ = label({}, 11, QFont::Normal, VeskGlassTokens::textSecondary(), true);
    update_ = new VeskLabelButton({}, VeskLabelButton::Look::glass, VeskSymbol("arrow.triangle.2.circlepath"));
    catalog->addWidget(status_, 1);
    catalog->addWidget(update_);
    column->addLayout(catalog);
    column->addWidget(new VeskDividerLine);

    auto* overrides = new QVBoxLayout;
    overrides->setSpacing(8);
    heading_ = label({}, 11, QFont::DemiBold, VeskGlassTokens::textSecondary());
    overrides->addWidget(heading_);
    // Assigns the two member pointers through references, so neither may be used before its row is
    // made. Rows appear in call order, the endpoint above the model.
    const auto fieldRow = [&](QLabel*& title, QLineEdit*& field) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        title = label({}, 11.5, QFont::Medium, VeskGlassTokens::textSecondary());
        title->setMinimumWidth(kFieldTitleWidth);
        title->setMaximumWidth(kFieldTitleMaxWidth);
        field = monospacedField();
        row->addWidget(title);
        row->addWidget(field, 1);
        overrides->addLayout(row);
    };
    fieldRow(endpointTitle_, endpoint_);
    fieldRow(modelTitle_, model_);
    warning_ = label({}, 11, QFont::Normal, VeskGlassTokens::warning(), true);
    overrides->addWidget(warning_);
    column->addLayout(overrides);

    // The callback is tested at each click, so the owner may set it after construction or leave it
    // empty.
    connect(update_, &QAbstractButton::clicked, this, [this] {
        if (onUpdateCatalog) onUpdateCatalog();
    });
    // textEdited fires for the user's edits but not for setText(), so the texts that refresh()
    // writes do not come back to the owner as edits.
    connect(endpoint_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (onEndpointEdited) onEndpointEdited(text.toStdString());
    });
    connect(model_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (onModelEdited) onModelEdited(text.toStdString());
    });
}

void VeskAIAdvancedSection::refresh(const VeskAIAdvancedState& state, VeskLanguage language) {
    // Takes std::string because the warning below passes sentences joined together with the host
    // name.
    const auto t = [language](const std::string& en, const std::string& tr) {
        return qs(vesk::veskText(en, tr, language));
    };
    // Version "v3" with 120 rows and 4 local ones reads "v3 · 120 models · 4 local installed".
    vesk::settings::setText(*status_, qs(state.catalogVersion) + " · " + QString::number(state.rowCount) + " " +
                                          t("models", "model") + " · " + QString::number(state.localCount) + " " +
                                          t("local installed", "yerel yüklü"));
    update_->setLabel(t("Update Model List", "Model Listesini Güncelle"));
    update_->setBusy(state.isSyncing);
    // Disabled during a sync, so a click cannot ask for a second update while one is running.
    update_->setEnabled(!state.isSyncing);
    vesk::settings::setText(*heading_, t("Manual Endpoint & Model Override", "Manuel Uç Nokta & Model Ayarı"));
    vesk::settings::setText(*endpointTitle_, t("Endpoint", "Uç Nokta"));
    vesk::settings::setText(*modelTitle_, t("Model ID", "Model Kimliği"));
    // Placeholders show only in an empty field, where they name the provider's default for the
    // value that is not overridden.
    endpoint_->setPlaceholderText(qs(vesk::defaultEndpoint(state.config.provider)));
    model_->setPlaceholderText(qs(vesk::defaultModel(state.config.provider)));
    // Only differing texts are written, so the cursor stays where the user typed.
    if (endpoint_->text() != qs(state.config.endpointURL)) endpoint_->setText(qs(state.config.endpointURL));
    if (model_->text() != qs(state.config.model)) model_->setText(qs(state.config.model));
    // Decided from the whole configuration, not from the URL alone. The text below is written even
    // when the line is hidden, so it already names the current host once the line appears.
    const bool inClear = vesk::ai::sendsSecretInClear(state.config);
    warning_->setVisible(inClear);
    const std::string host = vesk::ai::endpointHost(state.config.endpointURL);
    vesk::settings::setText(*warning_, t("Plain http to " + host +
                                             " is not encrypted: the key or token would travel readable. Requests "
                                             "to it are refused; use https.",
                                         host + " adresine düz http şifreli değildir: anahtar veya jeton açıkta "
                                                "gider. Bu adrese istek gönderilmez; https kullanın."));
}
