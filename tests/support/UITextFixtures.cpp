#include "support/UITextFixtures.hpp"

#include <algorithm>
#include <chrono>
#include <sstream>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>

namespace testsupport {

namespace {

QFont fontOf(const TextStyle& style) {
    QFont font(style.font == FixtureFont::monospace ? "DejaVu Sans Mono" : "Inter");
    font.setPixelSize(style.pixelSize);
    return font;
}

// The words of a text in reading order, one space between them.
std::u32string normalisedWords(const std::string& text) {
    std::istringstream in(text);
    std::string joined;
    for (std::string word; in >> word;) joined += (joined.empty() ? "" : " ") + word;
    return QString::fromStdString(joined).toStdU32String();
}

} // namespace

std::string describe(const TextStyle& style) {
    return std::string(style.font == FixtureFont::monospace ? "mono " : "Inter ") + std::to_string(style.pixelSize) +
           (style.dark ? " px dark" : " px light");
}

std::vector<TextStyle> styleTable(const std::vector<int>& pixelSizes) {
    std::vector<TextStyle> styles;
    for (const FixtureFont font : {FixtureFont::proportional, FixtureFont::monospace})
        for (const int size : pixelSizes)
            for (const bool dark : {false, true}) styles.push_back({font, size, dark});
    return styles;
}

RenderedPage renderLines(const std::vector<QString>& lines, const TextStyle& style) {
    const QFont font = fontOf(style);
    const QFontMetrics metrics(font);
    const int margin = 2 * style.pixelSize;
    const int pitch = metrics.height() * 8 / 5;
    int width = 0;
    for (const auto& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
    RenderedPage page;
    page.lines = lines;
    page.image = QImage(width + 2 * margin, pitch * static_cast<int>(lines.size()) + 2 * margin,
                        QImage::Format_RGBA8888_Premultiplied);
    // Colours of a light and a dark editor theme.
    page.image.fill(style.dark ? QColor(30, 32, 38) : QColor(250, 250, 251));
    QPainter painter(&page.image);
    painter.setFont(font);
    painter.setPen(style.dark ? QColor(222, 225, 232) : QColor(28, 28, 32));
    int baseline = margin + metrics.ascent();
    for (const auto& line : lines) {
        painter.drawText(margin, baseline, line);
        page.lineInk.push_back(metrics.tightBoundingRect(line).translated(margin, baseline));
        baseline += pitch;
    }
    return page;
}

const std::vector<QString>& uiSampleLines() {
    static const std::vector<QString> lines{
        "max_retry_count = 5",
        "user_profile_id: 48213",
        "CPU 42% Memory 87% Disk 13%",
        "Battery at 100%, charging",
        "alice.johnson@example.com",
        "support@glimra.app quick questions",
        "/home/alice/projects/glimra/src/main.cpp",
        "~/Pictures/Screenshot_2026-01-12_14-03.png",
        "export_quality_level queue_size",
        "Progress 73% of render_job_17",
        "Query quota quick equipment",
        "C:\\Users\\bob\\AppData\\config.json",
    };
    return lines;
}

const std::vector<SecretSample>& secretSamples() {
    static const std::vector<SecretSample> samples{
        {"apiKeyToken", "OPENAI_API_KEY", "OpenAI key: ", "sk-proj-Q2w8Zr7Tn4Lp9Xk3Vb6Mh1Jd", ""},
        {"apiKeyToken", "GITHUB_TOKEN", "GitHub token ", "ghp_R7tYk2Lm9Qw4Zx8Cv3Bn6Hj1Df5Gs0Pa", ""},
        {"apiKeyToken", "MAPS_KEY", "Maps key ", "AIzaSyD8k3Lm9Qw4Zx8Cv3Bn6Hj1Df5Gs0PaQ", ""},
        {"apiKeyToken", "SESSION", "Session ", "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiI0MiJ9.Xk3Vb6Mh1JdQ2w8Z", ""},
        {"apiKeyToken", "AWS_ACCESS_KEY_ID", "Access key ", "AKIAIOSFODNN7EXAMPLE", ", still valid"},
        {"apiKeyToken", "SLACK_BOT", "Slack ", "xoxb-2048-Kd8Lq2Zr9Tn4", ""},
        {"apiKeyToken", "AUTH_HEADER", "Authorization: ", "Bearer 9f8e7d6c5b4a3f2e1d0c", ""},
        {"secretAssignment", "", "", "password=Correct-Horse-42", ""},
        {"secretAssignment", "", "", "client_secret: Zq8Rt5Wx2Lm7", ""},
        {"secretAssignment", "", "export ", "AWS_SECRET_ACCESS_KEY=wJalrXUtnFEMI/K7MDENG/bPxRfiCY", ""},
        {"email", "ADMIN_EMAIL", "Contact: ", "alice.johnson@example.com", ""},
        {"email", "BILLING_EMAIL", "Billing ", "j.doe+billing@mail.example.org", ""},
        {"creditCard", "CARD", "Card ", "4242 4242 4242 4242", " 12/27"},
        {"creditCard", "CARD_BACKUP", "Visa ", "5555 5555 5555 4444", " 123"},
        {"iban", "IBAN_DE", "IBAN ", "DE89 3704 0044 0532 0130 00", ""},
        {"iban", "IBAN_TR", "IBAN ", "TR33 0006 1005 1978 6457 8413 26", ""},
        {"turkishID", "TCKN", "TC Kimlik No: ", "10000000146", ""},
        {"phoneNumber", "PHONE_TR", "Mobile ", "0532 123 45 67", ""},
        {"phoneNumber", "PHONE_UK", "London office ", "+44 20 7946 0958", ""},
        {"ipAddress", "DB_HOST", "Last login from ", "192.168.1.42", ""},
    };
    return samples;
}

std::vector<QString> envPageLines(const std::vector<SecretSample>& secrets) {
    static const QString plain[] = {"APP_NAME=glimra-staging", "LOG_LEVEL=debug", "WORKERS=4", "FEATURE_FLAGS=beta,ocr",
                                    "TIMEOUT_SECONDS=30"};
    std::vector<QString> lines{"# staging environment"};
    for (std::size_t i = 0; i < secrets.size(); ++i) {
        const auto& s = secrets[i];
        lines.push_back(s.envName.isEmpty() ? s.secret : s.envName + "=" + s.secret);
        if (i % 2 == 1) lines.push_back(plain[(i / 2) % std::size(plain)]);
    }
    return lines;
}

std::size_t editDistance(const std::u32string& a, const std::u32string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

double characterErrorRate(const std::string& expected, const std::string& actual) {
    const std::u32string a = normalisedWords(expected), b = normalisedWords(actual);
    return a.empty() ? 0.0 : static_cast<double>(editDistance(a, b)) / static_cast<double>(a.size());
}

std::string compactLower(const std::string& text) {
    QString out;
    for (const QChar c : QString::fromStdString(text))
        if (!c.isSpace()) out += c.toLower();
    return out.toStdString();
}

TesseractToolResult runTesseractTool(const std::string& pngPath, const std::string& languages, int timeoutMs) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("OMP_THREAD_LIMIT", "1");
    tool.setProcessEnvironment(env);
    const auto started = std::chrono::steady_clock::now();
    tool.start("tesseract", {QString::fromStdString(pngPath), "stdout", "-l", QString::fromStdString(languages)});
    TesseractToolResult result;
    if (!tool.waitForFinished(timeoutMs) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        tool.kill();
        tool.waitForFinished(1000);
        return result;
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    result.text = tool.readAllStandardOutput().toStdString();
    result.ok = true;
    return result;
}

} // namespace testsupport
