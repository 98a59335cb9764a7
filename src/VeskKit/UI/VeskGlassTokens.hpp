#pragma once
// The named colours of the suite's dark glass look: surfaces, borders, text
// and status. Each is made once on first use; safe from any thread.

#include <QColor>

class VeskGlassTokens {
public:
    VeskGlassTokens() = delete;

    static const QColor& surface1();      // white 0.06
    static const QColor& surface2();      // white 0.10
    static const QColor& surface3();      // white 0.16
    static const QColor& borderSubtle();  // white 0.14
    static const QColor& borderStrong();  // white 0.28
    static const QColor& textPrimary();   // white 0.96
    static const QColor& textSecondary(); // white 0.72
    static const QColor& textMuted();     // white 0.50
    static const QColor& success();
    static const QColor& warning();
    static const QColor& danger();
    static const QColor& accentViolet();
    static const QColor& accentCyan();
};
