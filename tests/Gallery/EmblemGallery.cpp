// Every suite application's emblem, as contact sheets at 64 and 16 points in
// the white-glass colours and as templates, and the brand mark showing one.

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "GalleryRegistry.hpp"
#include "VeskKitUI/Brand/VeskBrandMark.hpp"
#include "VeskKitUI/Emblems/VeskAppEmblem.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"

namespace {

using gallery::Scene;

// Cells per row. contactSheet derives both grid coordinates from it, so the identity at index 23
// lands in row 2, column 3.
constexpr int kColumns = 10;

// Lays out one cell per identity, in allCases() order, with the emblem above its raw name. The
// unique_ptr owns the sheet until the Scene takes it.
Scene contactSheet(qreal size, bool asTemplate) {
    auto sheet = std::make_unique<QWidget>();
    if (asTemplate) {
        // Templates take the text colour: dark ink on a light sheet.
        sheet->setAutoFillBackground(true);
        // palette() gives a const reference, so the colours are changed on a copy and set back.
        // Without autoFillBackground Qt would not paint the Window colour, and the frame's dark
        // ground would lie behind the dark ink.
        QPalette palette = sheet->palette();
        palette.setColor(QPalette::Window, QColor(238, 241, 247));
        palette.setColor(QPalette::WindowText, QColor(28, 34, 58));
        sheet->setPalette(palette);
    }
    auto* grid = new QGridLayout(sheet.get());
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    int index = 0;
    for (VeskAppIdentity identity : VeskAppIdentity::allCases()) {
        auto* cell = new QVBoxLayout;
        cell->setSpacing(2);
        cell->addWidget(new VeskAppEmblem(identity, size, asTemplate), 0, Qt::AlignHCenter);
        // Data and size are passed together, so the conversion does not depend on a terminating
        // zero.
        auto* name = new QLabel(
            QString::fromUtf8(identity.rawValue().data(), static_cast<qsizetype>(identity.rawValue().size())));
        name->setFont(vesk::font(VeskTextStyle::caption));
        name->setStyleSheet(asTemplate ? QStringLiteral("color: rgb(28,34,58);")
                                       : QStringLiteral("color: rgba(255,255,255,0.9);"));
        name->setAlignment(Qt::AlignHCenter);
        cell->addWidget(name, 0, Qt::AlignHCenter);
        // Adding the cell to the installed grid makes the sheet the parent of its widgets, which
        // are then deleted with the sheet.
        grid->addLayout(cell, index / kColumns, index % kColumns);
        ++index;
    }
    return Scene{std::move(sheet)};
}

const gallery::Registration
    emblems("VeskAppEmblem",
            {
                {"glass64", [](VeskLanguage) { return contactSheet(64, false); }},
                {"glass16", [](VeskLanguage) { return contactSheet(16, false); }},
                {"template64", [](VeskLanguage) { return contactSheet(64, true); }},
                {"template16", [](VeskLanguage) { return contactSheet(16, true); }},
                {"brandMark",
                 [](VeskLanguage) {
                     // Runs when the scene is made, not at registration, and before the first mark
                     // is constructed.
                     VeskAppEmblem::installInBrandMark();
                     auto row = std::make_unique<QWidget>();
                     auto* layout = new QHBoxLayout(row.get());
                     for (int size : {24, 48, 96})
                         layout->addWidget(new VeskBrandMark(size, VeskBrandMarkStyle::app(VeskAppIdentity::glimra)));
                     layout->addWidget(new VeskBrandMark(48, VeskBrandMarkStyle::sorvikSuite()));
                     return Scene{std::move(row)};
                 }},
            });

} // namespace
