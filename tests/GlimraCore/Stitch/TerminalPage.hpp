#pragma once
// Terminal-like screens for stitch tests: numbered monospace lines (with
// words, or the bare numbers a counting command prints) scrolled under an
// optional fixed header and a fixed prompt whose cursor block moves from frame
// to frame. The whole document renders with the same lines at the
// same pixels, so a correct stitch equals it.

#include <random>
#include <vector>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStringList>

namespace stitchtest {

struct TerminalLook {
    bool dark = true;
    bool header = false;
    bool prompt = false;
    // Lines hold only their number from 1, as a counting command prints them.
    bool bareNumbers = false;
};

class TerminalPage {
public:
    static constexpr int kWidth = 640;
    static constexpr int kLineHeight = 19;
    static constexpr int kScreenLines = 30;

    TerminalPage(TerminalLook look, int documentLines, unsigned seed) : look_(look) {
        static const QStringList words = {"cargo",       "build", "--release", "warning:", "unused", "variable",
                                          "src/main.rs", "error", "[E0425]",   "ok",       "test",   "passed",
                                          "fn",          "let",   "mut",       "->"};
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> count(1, 9);
        std::uniform_int_distribution<int> pick(0, static_cast<int>(words.size()) - 1);
        for (int n = 0; n < documentLines; ++n) {
            if (look_.bareNumbers) {
                lines_.push_back(QString::number(n + 1));
                continue;
            }
            // Repetitive lines: separators and blank lines recur unchanged.
            if (n % 9 == 4) {
                lines_.push_back(QStringLiteral("----------------------------------------"));
            } else if (n % 11 == 7) {
                lines_.push_back(QString());
            } else {
                QString text = QStringLiteral("%1  ").arg(n, 4, 10, QLatin1Char('0'));
                for (int i = count(random); i > 0; --i) text += words[pick(random)] + QLatin1Char(' ');
                lines_.push_back(text);
            }
        }
    }

    int contentLines() const { return kScreenLines - (look_.header ? 1 : 0) - (look_.prompt ? 1 : 0); }
    int documentLines() const { return static_cast<int>(lines_.size()); }

    // The screen scrolled so that document line `first` is the top content line;
    // `cursorColumn` places the prompt's cursor block.
    QImage screen(int first, int cursorColumn) const {
        return render(first, contentLines(), cursorColumn, kScreenLines * kLineHeight);
    }

    // What a correct stitch of screens whose last one starts at `lastFirst` shows.
    QImage document(int lastFirst, int cursorColumn) const {
        const int lines = lastFirst + contentLines();
        const int fixed = (look_.header ? 1 : 0) + (look_.prompt ? 1 : 0);
        return render(0, lines, cursorColumn, (lines + fixed) * kLineHeight);
    }

private:
    QImage render(int first, int count, int cursorColumn, int height) const {
        QImage image(kWidth, height, QImage::Format_RGBA8888_Premultiplied);
        const QColor background = look_.dark ? QColor(0x1e, 0x1e, 0x1e) : QColor(0xfb, 0xfb, 0xf8);
        const QColor ink = look_.dark ? QColor(0xd4, 0xd4, 0xd4) : QColor(0x20, 0x20, 0x28);
        image.fill(background);
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(14);
        font.setStyleHint(QFont::Monospace);
        painter.setFont(font);
        const int advance = QFontMetrics(font).horizontalAdvance(QLatin1Char('m'));
        int y = 0;
        auto drawLine = [&](const QString& text, const QColor& colour) {
            painter.setPen(colour);
            painter.drawText(QRect(4, y, kWidth - 8, kLineHeight), Qt::AlignLeft | Qt::AlignVCenter, text);
            y += kLineHeight;
        };
        if (look_.header) {
            painter.fillRect(0, 0, kWidth, kLineHeight,
                             look_.dark ? QColor(0x3a, 0x3d, 0x41) : QColor(0xdd, 0xdd, 0xe4));
            drawLine(QStringLiteral("  build.log — less                                  [scroll]"), ink);
        }
        for (int n = first; n < first + count && n < documentLines(); ++n)
            drawLine(lines_[static_cast<std::size_t>(n)], ink);
        if (look_.prompt) {
            y = height - kLineHeight;
            drawLine(QStringLiteral(":"), ink);
            painter.fillRect(4 + advance * cursorColumn, height - kLineHeight + 2, advance, kLineHeight - 4, ink);
        }
        return image;
    }

    TerminalLook look_;
    std::vector<QString> lines_;
};

} // namespace stitchtest
