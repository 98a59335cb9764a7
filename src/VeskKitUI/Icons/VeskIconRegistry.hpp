#pragma once
// Symbols by name ("xmark", "pause.fill") drawn from the project's own SVGs,
// tinted on demand and cached per name, size, device scale and tint.
// GUI thread only.

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include <QColor>
#include <QPixmap>
#include <QString>

class QSvgRenderer;

// A symbol name as the code uses it; the icon test finds every use by this spelling.
struct VeskSymbol {
    constexpr explicit VeskSymbol(const char* symbolName) : name(symbolName) {}
    const char* name;
};

class VeskIconRegistry {
public:
    static VeskIconRegistry& shared();

    // A registry over SVG files named "<symbol>.svg" in `resourceFolder`.
    explicit VeskIconRegistry(QString resourceFolder);
    ~VeskIconRegistry();

    bool contains(const QString& name) const;
    // The symbol at `logicalSize` pixels for a device scale, filled with `tint`.
    // Unknown names give a null pixmap.
    QPixmap pixmap(const QString& name, int logicalSize, qreal devicePixelRatio, const QColor& tint);
    QPixmap pixmap(VeskSymbol symbol, int logicalSize, qreal devicePixelRatio, const QColor& tint) {
        return pixmap(QString::fromLatin1(symbol.name), logicalSize, devicePixelRatio, tint);
    }
    std::size_t cachedCount() const { return pixmaps_.size(); }
    void clearCache() { pixmaps_.clear(); }

private:
    QSvgRenderer* renderer(const QString& name);

    QString folder_;
    std::map<QString, std::unique_ptr<QSvgRenderer>> renderers_;
    std::map<std::tuple<QString, int, qreal, QRgb>, QPixmap> pixmaps_;
};
