#pragma once
// The colour model of the suite emblems: a tone of two inks and a white-glass
// flag, and the paints every emblem element is drawn with. A paint is either
// a colour or a cut-out that removes coverage already drawn. Immutable; any thread.

#include <QColor>

class VeskFlatPaint {
public:
    enum class Kind { color, cutout };

    static VeskFlatPaint color(const QColor& color) { return VeskFlatPaint(Kind::color, color, 1); }
    // Destination-out with black at `alpha`: keeps (1 - alpha) of the coverage beneath.
    static VeskFlatPaint cutout(qreal alpha) { return VeskFlatPaint(Kind::cutout, QColor(0, 0, 0), alpha); }

    Kind kind() const { return kind_; }
    bool isCutout() const { return kind_ == Kind::cutout; }
    // The colour to set: the paint's colour, or black at the cut-out's alpha.
    QColor ink() const;
    qreal cutoutAlpha() const { return alpha_; }

    bool operator==(const VeskFlatPaint& other) const;

private:
    VeskFlatPaint(Kind kind, QColor color, qreal alpha) : kind_(kind), color_(color), alpha_(alpha) {}
    Kind kind_;
    QColor color_;
    qreal alpha_;
};

class VeskEmblemTone {
public:
    VeskEmblemTone(QColor primaryColor, QColor accentColor, bool isWhiteGlass)
        : primaryColor_(primaryColor), accentColor_(accentColor), isWhiteGlass_(isWhiteGlass) {}

    // Monochrome white in which details are cut out of the shapes beneath them.
    static const VeskEmblemTone& whiteGlass();
    // Two colours; details are painted in a light colour or the accent.
    static VeskEmblemTone flatLight(QColor primary, QColor accent) { return VeskEmblemTone(primary, accent, false); }
    // The light colour that stands for a cut-out in a flat tone.
    static QColor flatCutoutColor();

    const QColor& primaryColor() const { return primaryColor_; }
    const QColor& accentColor() const { return accentColor_; }
    bool isWhiteGlass() const { return isWhiteGlass_; }

    VeskFlatPaint primary() const { return VeskFlatPaint::color(primaryColor_); }
    VeskFlatPaint accent() const { return VeskFlatPaint::color(accentColor_); }
    VeskFlatPaint mid() const { return primaryAlpha(0.46); }
    VeskFlatPaint soft() const { return primaryAlpha(isWhiteGlass_ ? 0.16 : 0.11); }
    VeskFlatPaint stroke() const { return primaryAlpha(isWhiteGlass_ ? 0.42 : 0.28); }
    VeskFlatPaint primaryAlpha(qreal alpha) const;
    VeskFlatPaint accentAlpha(qreal alpha) const;
    // A detail on a primary shape: a deep cut-out on white glass, the accent otherwise.
    VeskFlatPaint onPrimaryAccent() const;
    // On white glass a cut-out of at least 0.55 (strength scaled by 1.15, at
    // most 1); in a flat tone the flat cut-out colour at `alpha`.
    VeskFlatPaint cutout(qreal alpha) const;

private:
    QColor primaryColor_;
    QColor accentColor_;
    bool isWhiteGlass_;
};
