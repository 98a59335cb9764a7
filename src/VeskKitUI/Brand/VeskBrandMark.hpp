#pragma once
// The square mark at the leading end of a suite window's header: a suite
// application's emblem, the running application's emblem, or the suite's
// own three-piece mark. Emblems come from a renderer that the emblem module
// installs; without one, or when it declines, the suite mark is drawn.
// GUI thread only.

#include <functional>
#include <optional>

#include <QWidget>

#include "VeskKit/UI/VeskAppIdentity.hpp"

class VeskBrandMarkStyle {
public:
    static VeskBrandMarkStyle app(VeskAppIdentity identity) { return VeskBrandMarkStyle(Kind::app, identity); }
    static VeskBrandMarkStyle currentApp() { return VeskBrandMarkStyle(Kind::currentApp, std::nullopt); }
    static VeskBrandMarkStyle sorvikSuite() { return VeskBrandMarkStyle(Kind::sorvikSuite, std::nullopt); }

    enum class Kind { app, currentApp, sorvikSuite };
    Kind kind() const { return kind_; }
    std::optional<VeskAppIdentity> identity() const { return identity_; }

private:
    VeskBrandMarkStyle(Kind kind, std::optional<VeskAppIdentity> identity) : kind_(kind), identity_(identity) {}
    Kind kind_;
    std::optional<VeskAppIdentity> identity_;
};

class VeskBrandMark : public QWidget {
    Q_OBJECT
public:
    // Draws `identity`'s emblem into the square; false leaves it to the suite mark.
    using EmblemRenderer = std::function<bool(QPainter&, const QRectF& square, VeskAppIdentity identity)>;
    static void setEmblemRenderer(EmblemRenderer renderer);
    // The running application's identity; replaceable for tests.
    using CurrentIdentityProvider = std::function<std::optional<VeskAppIdentity>()>;
    static void setCurrentIdentityProvider(CurrentIdentityProvider provider);

    VeskBrandMark(qreal size, VeskBrandMarkStyle style, QWidget* parent = nullptr);

    qreal markSize() const { return size_; }
    VeskBrandMarkStyle style() const { return style_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Paints what the style asks for into `square`.
    static void paintMark(QPainter& painter, const QRectF& square, const VeskBrandMarkStyle& style);
    // The suite's three pieces with body and sheen gradients spanning `square`.
    static void paintSuiteMark(QPainter& painter, const QRectF& square);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal size_;
    VeskBrandMarkStyle style_;
};
