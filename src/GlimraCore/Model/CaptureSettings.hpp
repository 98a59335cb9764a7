/*
 * Declares eight enumerations for the capture settings, the functions that interpret or name their
 * values, and the tables that give each value its JSON text. The parts build on each other in that
 * order: enumerations, functions, tables, then one JSON line for each enumeration. A new
 * enumerator therefore needs a table row with a higher count as well as a case in the switches
 * that take its type.
 */
#pragma once
// The vocabulary of the capture settings: tools, launch and post-capture
// behaviour, output actions, clipboard encodings, HUD corners, capture areas
// and the distribution flavour. Raw values are the case names; everything here
// is a pure function of the case (and of the language for titles).

#include <string>
#include <string_view>

#include "Platform/EnumTable.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

// captureArea is first and so has the value zero, which makes it the result of value-initializing
// a tool.
enum class QuickCaptureTool {
    captureArea,
    captureWindow,
    captureFullScreen,
    recordArea,
    recordFullScreen,
    quickOCR,
    scrollingCapture,
    colorPicker,
};

// lastUsedCaptureTool names a rule and cannot carry the tool itself, which has to be remembered
// elsewhere.
enum class AppLaunchBehavior { lastUsedCaptureTool, alwaysCaptureArea, openStudioPanel };

// Two outputs, clipboard and folder, in three combinations; there is no value for neither.
enum class CaptureOutputAction { copyToClipboard, downloadToFolder, copyAndDownload };

// The titles of all three include copying. They differ in what follows: a floating preview,
// nothing, or the studio editor.
enum class PostCaptureBehavior { quickOverlayAndCopy, silentCopyOnly, openStudioAndCopy };

// Selects the form of a copied image. No value here means "do not copy".
enum class ClipboardImageMode { nativeRetinaPNG, chatCompact1x, beautifiedPNG };

// bottomRight is the zero value and also the one whose title says "(Default)"; keep the two
// together when reordering.
enum class QuickHUDCorner { bottomRight, topRight, bottomLeft, topLeft };

// Three targets beside the eight tools above; no function here converts between the two types.
enum class CaptureMode { fullscreen, window, region };

enum class DistributionMode { appStoreSandbox, directFull };

namespace glimra {

// QuickCaptureTool
bool isVideoMode(QuickCaptureTool tool);
// The tool starts by letting the user drag a selection rectangle.
bool usesSelectionRect(QuickCaptureTool tool);
// Symbol names are views of literals, while the titles below are owned strings because their text
// depends on the language.
std::string_view symbolName(QuickCaptureTool tool);
std::string shortTitle(QuickCaptureTool tool, VeskLanguage language);
std::string actionButtonTitle(QuickCaptureTool tool, VeskLanguage language);

// CaptureOutputAction
bool copiesToClipboard(CaptureOutputAction action);
bool savesToDownloadFolder(CaptureOutputAction action);

std::string_view symbolName(CaptureMode mode);

// Scoped enumerations do not convert to each other or from integers, so the argument type alone
// picks the overload and a bare number does not compile.
std::string title(AppLaunchBehavior behavior, VeskLanguage language);
std::string title(CaptureOutputAction action, VeskLanguage language);
std::string title(PostCaptureBehavior behavior, VeskLanguage language);
std::string title(ClipboardImageMode mode, VeskLanguage language);
std::string title(QuickHUDCorner corner, VeskLanguage language);
std::string title(CaptureMode mode, VeskLanguage language);
std::string label(DistributionMode mode, VeskLanguage language);

} // namespace glimra

// A specialization must be declared before its first use, so code that needs these texts has to
// include this header and not just forward-declare the enumeration.
template <> struct platform::RawValueTable<QuickCaptureTool> {
    static constexpr EnumRawValues<QuickCaptureTool, 8> table{{{
        {QuickCaptureTool::captureArea, "captureArea"},
        {QuickCaptureTool::captureWindow, "captureWindow"},
        {QuickCaptureTool::captureFullScreen, "captureFullScreen"},
        {QuickCaptureTool::recordArea, "recordArea"},
        {QuickCaptureTool::recordFullScreen, "recordFullScreen"},
        {QuickCaptureTool::quickOCR, "quickOCR"},
        {QuickCaptureTool::scrollingCapture, "scrollingCapture"},
        {QuickCaptureTool::colorPicker, "colorPicker"},
    }}};
};

template <> struct platform::RawValueTable<AppLaunchBehavior> {
    static constexpr EnumRawValues<AppLaunchBehavior, 3> table{{{
        {AppLaunchBehavior::lastUsedCaptureTool, "lastUsedCaptureTool"},
        {AppLaunchBehavior::alwaysCaptureArea, "alwaysCaptureArea"},
        {AppLaunchBehavior::openStudioPanel, "openStudioPanel"},
    }}};
};

template <> struct platform::RawValueTable<CaptureOutputAction> {
    // These texts are the written form of the setting. Changing one makes values saved under the
    // old text unknown, whereas rewording a title has no such effect.
    static constexpr EnumRawValues<CaptureOutputAction, 3> table{{{
        {CaptureOutputAction::copyToClipboard, "copyToClipboard"},
        {CaptureOutputAction::downloadToFolder, "downloadToFolder"},
        {CaptureOutputAction::copyAndDownload, "copyAndDownload"},
    }}};
};

template <> struct platform::RawValueTable<PostCaptureBehavior> {
    static constexpr EnumRawValues<PostCaptureBehavior, 3> table{{{
        {PostCaptureBehavior::quickOverlayAndCopy, "quickOverlayAndCopy"},
        {PostCaptureBehavior::silentCopyOnly, "silentCopyOnly"},
        {PostCaptureBehavior::openStudioAndCopy, "openStudioAndCopy"},
    }}};
};

template <> struct platform::RawValueTable<ClipboardImageMode> {
    static constexpr EnumRawValues<ClipboardImageMode, 3> table{{{
        {ClipboardImageMode::nativeRetinaPNG, "nativeRetinaPNG"},
        {ClipboardImageMode::chatCompact1x, "chatCompact1x"},
        {ClipboardImageMode::beautifiedPNG, "beautifiedPNG"},
    }}};
};

template <> struct platform::RawValueTable<QuickHUDCorner> {
    static constexpr EnumRawValues<QuickHUDCorner, 4> table{{{
        {QuickHUDCorner::bottomRight, "bottomRight"},
        {QuickHUDCorner::topRight, "topRight"},
        {QuickHUDCorner::bottomLeft, "bottomLeft"},
        {QuickHUDCorner::topLeft, "topLeft"},
    }}};
};

template <> struct platform::RawValueTable<CaptureMode> {
    // The stored text follows the enumerator and not the title: region is written as "region" but
    // shown as "Area".
    static constexpr EnumRawValues<CaptureMode, 3> table{{{
        {CaptureMode::fullscreen, "fullscreen"},
        {CaptureMode::window, "window"},
        {CaptureMode::region, "region"},
    }}};
};

template <> struct platform::RawValueTable<DistributionMode> {
    static constexpr EnumRawValues<DistributionMode, 2> table{{{
        {DistributionMode::appStoreSandbox, "appStoreSandbox"},
        {DistributionMode::directFull, "directFull"},
    }}};
};

// One line for each table above. They stand outside namespace glimra, in the same scope as the
// enumerations.
PLATFORM_RAW_VALUE_JSON(QuickCaptureTool)
PLATFORM_RAW_VALUE_JSON(AppLaunchBehavior)
PLATFORM_RAW_VALUE_JSON(CaptureOutputAction)
PLATFORM_RAW_VALUE_JSON(PostCaptureBehavior)
PLATFORM_RAW_VALUE_JSON(ClipboardImageMode)
PLATFORM_RAW_VALUE_JSON(QuickHUDCorner)
PLATFORM_RAW_VALUE_JSON(CaptureMode)
PLATFORM_RAW_VALUE_JSON(DistributionMode)
