// Row grounds: the fast version gives the plain reference's ground, pixel
// for pixel, on pictures with grounds changing across rows and columns.

#include <functional>
#include <random>
#include <string>
#include <vector>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "VeskKit/Vision/VeskColourInkMat.hpp"
#include "VeskKit/Vision/VeskRowGrounds.hpp"
#include "VeskRowGroundsReferenceFixture.hpp"

namespace {

constexpr int kWindowPx = 31;
constexpr int kInkDistance = 48;

void drawText(QPainter& painter, const QRect& box, QRgb ink, int pixelSize, const QString& text) {
    QFont font("DejaVu Sans Mono");
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(QColor(ink));
    painter.drawText(box.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
}

// Terminal rows on grounds of their own: white rows between coloured ones,
// a highlighted line a few levels off its ground, and text touching the
// rows' edges.
QImage terminalRows() {
    QImage picture(420, 260, QImage::Format_RGB32);
    picture.fill(qRgb(30, 30, 30));
    QPainter painter(&picture);
    const QRgb grounds[] = {qRgb(0, 135, 215), qRgb(255, 255, 255), qRgb(0, 175, 95), qRgb(30, 30, 30),
                            qRgb(40, 40, 40),  qRgb(255, 255, 255), qRgb(215, 0, 95), qRgb(0, 0, 0)};
    const QRgb inks[] = {qRgb(40, 150, 230),  qRgb(0, 135, 0),   qRgb(250, 250, 250), qRgb(212, 212, 212),
                         qRgb(212, 212, 212), qRgb(120, 0, 120), qRgb(255, 255, 0),   qRgb(0, 0, 255)};
    for (int i = 0; i < 8; ++i) {
        const QRect row(6, 8 + i * 30, 400, 30);
        painter.fillRect(row, QColor(grounds[i]));
        drawText(painter, row, inks[i], 26, "AWS_SECRET=gjq|_Wy" + QString::number(i));
    }
    return picture;
}

// Panes side by side on different grounds, split by a one-pixel divider,
// with a status bar across the bottom: edges down as well as across.
QImage panes() {
    QImage picture(360, 200, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 180, 170, QColor(253, 246, 227));
    painter.fillRect(181, 0, 179, 170, QColor(0, 43, 54));
    painter.fillRect(180, 0, 1, 170, QColor(120, 120, 120));
    painter.fillRect(0, 170, 360, 30, QColor(0, 95, 135));
    for (int i = 0; i < 6; ++i) {
        drawText(painter, QRect(0, 6 + i * 26, 180, 26), qRgb(101, 123, 131), 14,
                 "token: sk_live_51H" + QString::number(i));
        drawText(painter, QRect(181, 6 + i * 26, 179, 26), qRgb(133, 153, 0), 14, "export PWD_" + QString::number(i));
    }
    drawText(painter, QRect(0, 170, 360, 30), qRgb(255, 255, 255), 14, "NORMAL  .env  utf-8  12:4");
    return picture;
}

// Strokes that are not grounds: dashes, underlines and rules, and bands a
// few pixels thin between like grounds and between unlike ones.
QImage strokes() {
    QImage picture(300, 220, QImage::Format_RGB32);
    picture.fill(qRgb(255, 255, 255));
    QPainter painter(&picture);
    painter.fillRect(10, 20, 280, 1, QColor(0, 0, 0));
    painter.fillRect(10, 40, 280, 2, QColor(200, 0, 0));
    painter.fillRect(10, 60, 280, 4, QColor(230, 230, 230));
    painter.fillRect(0, 80, 300, 40, QColor(0, 0, 128));
    painter.fillRect(0, 120, 300, 3, QColor(60, 60, 200));
    painter.fillRect(0, 123, 300, 40, QColor(0, 128, 0));
    for (int x = 10; x < 290; x += 12) painter.fillRect(x, 180, 7, 2, QColor(90, 90, 90));
    painter.fillRect(150, 0, 1, 220, QColor(0, 0, 0));
    drawText(painter, QRect(0, 85, 300, 30), qRgb(255, 255, 255), 18, "-----BEGIN KEY-----");
    drawText(painter, QRect(0, 128, 300, 30), qRgb(255, 255, 0), 18, "____ __ _ ===");
    return picture;
}

// Rectangles of random grounds, some a row high, with random text on them.
QImage randomGrounds(unsigned seed) {
    std::mt19937 random(seed);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    QImage picture(200 + below(200), 120 + below(200), QImage::Format_RGB32);
    picture.fill(qRgb(below(256), below(256), below(256)));
    QPainter painter(&picture);
    const int boxes = 3 + below(12);
    for (int i = 0; i < boxes; ++i) {
        const QRect box(below(picture.width()), below(picture.height()), 6 + below(picture.width()),
                        below(3) == 0 ? 12 + below(10) : 3 + below(120));
        const QRgb ground = qRgb(below(256), below(256), below(256));
        painter.fillRect(box, QColor(ground));
        if (below(2) == 0)
            drawText(painter, box, qRgb(below(256), below(256), below(256)), 9 + below(16),
                     QString::fromStdString(std::string(1 + below(30), static_cast<char>('A' + below(26)))) + "_x9");
    }
    return picture;
}

QImage enlarged(const QImage& picture) {
    return picture.scaled(picture.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage oneGround() {
    QImage picture(240, 90, QImage::Format_RGB32);
    picture.fill(qRgb(30, 30, 30));
    QPainter painter(&picture);
    drawText(painter, picture.rect(), qRgb(212, 212, 212), 16, "no edges here: only text");
    return picture;
}

QImage tiny() {
    QImage picture(20, 14, QImage::Format_RGB32);
    picture.fill(qRgb(255, 255, 255));
    QPainter(&picture).fillRect(0, 7, 20, 7, QColor(0, 0, 200));
    return picture;
}

struct Case {
    std::string name;
    std::function<QImage()> picture;
};

// The fast ground equals the reference's on every pixel, from the same
// square-window ground; the row and column of the first that differs.
TEST(VeskRowGrounds, EqualThePlainReference) {
    std::vector<Case> cases = {
        {"terminal rows", terminalRows},     {"terminal rows enlarged", [] { return enlarged(terminalRows()); }},
        {"panes and a status bar", panes},   {"panes enlarged", [] { return enlarged(panes()); }},
        {"strokes and thin bands", strokes}, {"one ground", oneGround},
        {"smaller than the window", tiny},
    };
    for (unsigned seed = 1; seed <= 12; ++seed)
        cases.push_back({"random grounds " + std::to_string(seed), [seed] { return randomGrounds(seed); }});

    for (const auto& c : cases) {
        const cv::Mat rgb = vesk::vision::toRGBMat(c.picture());
        cv::Mat square;
        cv::blur(rgb, square, cv::Size(kWindowPx, kWindowPx));
        cv::Mat fast = square.clone(), reference = square.clone();
        vesk::vision::keepGroundsWithinRows(rgb, fast, kWindowPx, kInkDistance);
        vesk::vision::test::keepGroundsWithinRowsReference(rgb, reference, kWindowPx, kInkDistance);
        cv::Mat differ;
        cv::compare(fast.reshape(1), reference.reshape(1), differ, cv::CMP_NE);
        std::vector<cv::Point> where;
        cv::findNonZero(differ, where);
        EXPECT_TRUE(where.empty()) << c.name << ": " << where.size() << " channel values differ, first at x "
                                   << (where.empty() ? 0 : where.front().x / 3) << ", y "
                                   << (where.empty() ? 0 : where.front().y);
        // The reference changes the square ground on pictures with edges: the
        // comparison is not between two untouched copies.
        if (c.name.starts_with("terminal") || c.name.starts_with("panes")) {
            EXPECT_GT(cv::norm(reference, square, cv::NORM_INF), 0) << c.name << ": no row grounds were taken";
        }
    }
}

} // namespace
