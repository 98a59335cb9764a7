// The kit's glass components, controls, brand mark and panels in the gallery.

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "GalleryRegistry.hpp"
#include "VeskKitUI/Brand/VeskBrandMark.hpp"
#include "VeskKitUI/Controls/VeskChip.hpp"
#include "VeskKitUI/Controls/VeskCollapsibleCard.hpp"
#include "VeskKitUI/Controls/VeskSegmentedPicker.hpp"
#include "VeskKitUI/Controls/VeskSlider.hpp"
#include "VeskKitUI/Controls/VeskSpinner.hpp"
#include "VeskKitUI/Controls/VeskToggle.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskFlowLayout.hpp"
#include "VeskKitUI/Glass/VeskGlassButtons.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"
#include "VeskKitUI/Glass/VeskGlassInputField.hpp"
#include "VeskKitUI/Glass/VeskToastBanner.hpp"
#include "VeskKitUI/Panels/VeskTearOffDragRegion.hpp"
#include "VeskKitUI/TitleBar/VeskWindowDragArea.hpp"

namespace {

using gallery::Scene;
using gallery::text;

// Registers gallery scenes for the kit's widgets, grouped under one constant per component and
// built by functions that take a language and return a Scene. A builder creates its widgets
// afresh, hangs them under one top widget held by a unique_ptr, and moves that into the Scene with
// the strings to expect on it and sometimes a size. The constants are set up during static
// initialization, so widgets are created only inside the lambdas, which need a running
// QApplication when called. label() supplies the near-white body text that the card, controls and
// header scenes share.
QLabel* label(const QString& value) {
    auto* l = new QLabel(value);
    l->setFont(vesk::font(VeskTextStyle::body));
    l->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.96);"));
    return l;
}

// The two scenes differ in the message and in the banner's second argument, false for the
// confirmation and true for the error.
const gallery::Registration toast("VeskToastBanner",
                                  {
                                      {"confirmation",
                                       [](VeskLanguage l) {
                                           const QString m = text(l, "Copied to clipboard", "Panoya kopyalandı");
                                           // m is made once and used for both the banner and the
                                           // list, so the expected text cannot drift from the text
                                           // shown.
                                           return Scene{std::make_unique<VeskToastBanner>(m, false), {m}};
                                       }},
                                      {"error",
                                       [](VeskLanguage l) {
                                           const QString m = text(l, "Could not save the screenshot",
                                                                  "Ekran görüntüsü kaydedilemedi");
                                           return Scene{std::make_unique<VeskToastBanner>(m, true), {m}};
                                       }},
                                  });

const gallery::Registration buttons("VeskGlassButtons", {
                                                            {"row",
                                                             [](VeskLanguage l) {
                                                                 auto row = std::make_unique<QWidget>();
                                                                 // Passing the widget to the constructor installs the
                                                                 // layout on it and lets it own the layout. The raw
                                                                 // pointer stays good after row is moved into the
                                                                 // Scene, because the move hands over ownership and
                                                                 // leaves the widget where it is.
                                                                 auto* layout = new QHBoxLayout(row.get());
                                                                 const QString save = text(l, "Save", "Kaydet"),
                                                                               edit = text(l, "Edit", "Düzenle"),
                                                                               pin = text(l, "Pin", "Sabitle");
                                                                 // The layout is already installed on row, so
                                                                 // addWidget makes row the parent of each button.
                                                                 // That is why a plain new is enough here: the
                                                                 // buttons are deleted with the row.
                                                                 layout->addWidget(new VeskPrimaryButton(save));
                                                                 // Edit and Pin pass opposite flags, so one row shows
                                                                 // both forms of the glass button next to the primary
                                                                 // one.
                                                                 layout->addWidget(new VeskGlassButton(edit, true));
                                                                 layout->addWidget(new VeskGlassButton(pin, false));
                                                                 return Scene{std::move(row), {save, edit, pin}};
                                                             }},
                                                        });

const gallery::Registration
    card("VeskGlassCard",
         {
             {"withField",
              [](VeskLanguage l) {
                  // The body is filled before the card exists and is handed to the card's
                  // constructor in the return line. Anything added to this scene must go into
                  // column, not onto the card.
                  auto* body = new QWidget;
                  auto* column = new QVBoxLayout(body);
                  // Clears the margins the style would give a new layout, which would otherwise
                  // inset the title and the field further inside the card's body.
                  column->setContentsMargins(0, 0, 0, 0);
                  const QString title = text(l, "Window title", "Pencere başlığı");
                  const QString hint = text(l, "Search history", "Geçmişte ara");
                  column->addWidget(label(title));
                  auto* field = new QLineEdit;
                  // A placeholder shows only while the field is empty. The field is given no text,
                  // so the hint can be listed among the expected strings; calling setText here
                  // would hide it.
                  field->setPlaceholderText(hint);
                  vesk::styleGlassInputField(*field, 8, 10, 5);
                  column->addWidget(field);
                  return Scene{std::make_unique<VeskGlassCard>(14, 12, body), {title, hint}, QSize(320, 0)};
              }},
         });

const gallery::Registration
    flow("VeskFlowLayout",
         {
             {"wrapping",
              [](VeskLanguage l) {
                  auto host = std::make_unique<QWidget>();
                  auto* layout = new VeskFlowLayout(6, 6, host.get());
                  // Only Turkish gets its own list; any other language gets the English one. Both
                  // hold six names in the same order, and the loop below picks chips by index, so
                  // an entry added or moved in one list must be changed in the other too.
                  QStringList names =
                      l == VeskLanguage::tr
                          ? QStringList{"Bölge", "Pencere", "Tam ekran", "Kaydırarak", "Metin tanıma", "Zamanlayıcı"}
                          : QStringList{"Region", "Window", "Full screen", "Scrolling", "Text recognition", "Timer"};
                  for (int i = 0; i < names.size(); ++i) {
                      // Index 5 is the last name, Timer or Zamanlayıcı, and is the one chip with a
                      // symbol. The explicit std::optional gives both branches a common type,
                      // which a bare VeskSymbol beside std::nullopt would not reliably do.
                      auto* chip = new VeskChip(names[i], i == 5 ? std::optional(VeskSymbol("timer")) : std::nullopt);
                      // Checks just the second chip, Window or Pencere, so that checked and
                      // unchecked chips stand side by side.
                      chip->setChecked(i == 1);
                      layout->addWidget(chip);
                  }
                  // Must follow the loop, because heightForWidth measures the items the layout
                  // holds at that moment. The width stays at 260 while the height follows the
                  // language, since longer names can need more rows.
                  host->setFixedSize(260, layout->heightForWidth(260));
                  return Scene{std::move(host), names};
              }},
         });

const gallery::Registration controls("VeskControls",
                                     {
                                         {"main",
                                          [](VeskLanguage l) {
                                              auto column = std::make_unique<QWidget>();
                                              auto* layout = new QVBoxLayout(column.get());
                                              // Shared by both pickers and by the expected list,
                                              // so the segment names are written once.
                                              const QStringList modes = {text(l, "Region", "Bölge"),
                                                                         text(l, "Window", "Pencere"),
                                                                         text(l, "Screen", "Ekran")};
                                              auto* picker = new VeskSegmentedPicker(modes);
                                              picker->setSelectedIndex(0);
                                              // Gets no setSelectedIndex call, so it shows the
                                              // state a new picker starts in, below one whose
                                              // index 0 was set.
                                              auto* none = new VeskSegmentedPicker(modes);
                                              const QString sound = text(l, "Play sound", "Ses çal");
                                              auto* toggle = new VeskToggle(sound);
                                              toggle->setChecked(true);
                                              auto* slider = new VeskSlider(0, 1, 0.01);
                                              slider->setRealValue(0.4);
                                              auto* spinner = new VeskSpinner(18);
                                              // A set angle builds the spinner in the same
                                              // position each time the scene is made.
                                              spinner->setAngle(120);
                                              const QString advanced = text(l, "Advanced", "Gelişmiş");
                                              const QString body =
                                                  text(l, "Options appear here.", "Seçenekler burada görünür.");
                                              layout->addWidget(picker);
                                              layout->addWidget(none);
                                              layout->addWidget(toggle);
                                              layout->addWidget(slider);
                                              layout->addWidget(spinner);
                                              // The two cards share the header and body text and
                                              // differ in the last argument. Each calls label()
                                              // for itself because a widget has a single parent:
                                              // one shared label would be taken away from the
                                              // first card by the second.
                                              layout->addWidget(new VeskCollapsibleCard(advanced, label(body), true));
                                              layout->addWidget(new VeskCollapsibleCard(advanced, label(body), false));
                                              // modes is const, so the list starts as a copy and
                                              // the other texts are appended. It ends with six
                                              // entries: three modes, the sound label, the card
                                              // header and the card body. Texts that appear twice
                                              // in the scene are listed once.
                                              QStringList expected = modes;
                                              expected << sound << advanced << body;
                                              return Scene{std::move(column), expected, QSize(340, 0)};
                                          }},
                                     });

const gallery::Registration brand("VeskBrandMark", {
                                                       {"suite",
                                                        [](VeskLanguage) {
                                                            auto row = std::make_unique<QWidget>();
                                                            auto* layout = new QHBoxLayout(row.get());
                                                            // Three sizes, each double the one before, show how
                                                            // the same mark scales. The scene has no text, so
                                                            // the language parameter is unnamed and no strings
                                                            // are listed.
                                                            for (int size : {24, 48, 96})
                                                                layout->addWidget(new VeskBrandMark(
                                                                    size, VeskBrandMarkStyle::sorvikSuite()));
                                                            return Scene{std::move(row)};
                                                        }},
                                                   });

const gallery::Registration header("VeskHeaderBar",
                                   {
                                       {"withTearOff",
                                        [](VeskLanguage l) {
                                            auto bar = std::make_unique<VeskWindowDragArea>();
                                            // With the 8 pixel top and bottom margins set below,
                                            // the minimum of 52 leaves 36 pixels of height for the
                                            // row's items.
                                            bar->setMinimumHeight(52);
                                            auto* layout = new QHBoxLayout(bar.get());
                                            layout->setContentsMargins(16, 8, 16, 8);
                                            layout->addWidget(new VeskBrandMark(24, VeskBrandMarkStyle::sorvikSuite()));
                                            const QString title = text(l, "Screenshots", "Ekran Görüntüleri");
                                            auto* heading = label(title);
                                            // Replaces the body font that label() has just set.
                                            // The colour stays, because label() sets it through
                                            // the style sheet, which names no font.
                                            heading->setFont(vesk::font(VeskTextStyle::headline));
                                            layout->addWidget(heading);
                                            // The stretch takes the spare width, which keeps the
                                            // mark and heading on the left and pushes the tear-off
                                            // region to the right edge.
                                            layout->addStretch();
                                            // Both callbacks do nothing, so dragging the region in
                                            // the gallery has no effect outside it.
                                            layout->addWidget(new VeskTearOffDragRegion([](bool) {}, [](QPointF) {}));
                                            return Scene{std::move(bar), {title}, QSize(420, 0)};
                                        }},
                                   });

} // namespace
