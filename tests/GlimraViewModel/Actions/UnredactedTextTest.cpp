// What a recognition still yields once redactions cover part of the picture.

#include <gtest/gtest.h>

#include "GlimraViewModel/Actions/UnredactedText.hpp"

using glimra::actions::unredactedCodes;
using glimra::actions::unredactedText;

namespace {

// Edges in 32nds of the picture, so every sum is exact.
constexpr double kUnit = 1.0 / 32;

// A recognition box from its top-left edges; recognition boxes grow upward
// from the bottom-left corner.
QRectF recognised(double left, double top, double right, double bottom) {
    // The edges come in measured downward and the box goes out measured upward: (2, 4, 10, 8)
    // starts at x = 2/32, y = 1 − 8/32 = 0.75 and is 8/32 wide and 4/32 high.
    return QRectF(left * kUnit, 1.0 - bottom * kUnit, (right - left) * kUnit, (bottom - top) * kUnit);
}

AnnotationItem mark(AnnotationTool tool, double left, double top, double right, double bottom) {
    // Start and end point are passed on as given, measured from the top, so the end may lie above
    // or left of the start.
    return AnnotationItem(QUuid::createUuid(), tool, {left * kUnit, top * kUnit}, {right * kUnit, bottom * kUnit}, {},
                          AnnotationColor::crimson, 1, "", 1, 4, 1.3);
}

VeskOCRLine line(std::vector<VeskOCRWord> words) {
    VeskOCRLine l;
    QRectF box;
    // Joins the words with single spaces and grows the box around them; a null box marks the first
    // word. The words are moved out only after this loop has read them.
    for (const auto& word : words) {
        l.text += (l.text.empty() ? "" : " ") + word.text;
        box = box.isNull() ? word.boundingBox : box.united(word.boundingBox);
    }
    l.boundingBox = box;
    l.confidence = 0.9f;
    l.words = std::move(words);
    return l;
}

// Three rows: a setting with a key, two plain words, and a line the
// recogniser gave no word boxes.
VeskOCRResult page() {
    return VeskOCRResult({
        line({{"API_KEY=", recognised(2, 4, 10, 8)},
              {"sk_live_4fXk9QmZ2Lb", recognised(11, 4, 24, 8)},
              {"ok", recognised(25, 4, 28, 8)}}),
        line({{"hello", recognised(2, 12, 8, 16)}, {"world", recognised(9, 12, 14, 16)}}),
        VeskOCRLine("plain line", recognised(2, 22, 14, 26), 0.8f),
    });
}

constexpr auto kSolid = AnnotationTool::solidRedact;
constexpr auto kBlur = AnnotationTool::blurRedact;

struct TextCase {
    const char* name;
    std::vector<AnnotationItem> marks;
    std::string expected;
};

TEST(UnredactedText, LeavesOutWhatTheRedactionsCover) {
    const std::string whole = "API_KEY= sk_live_4fXk9QmZ2Lb ok\nhello world\nplain line";
    // One overlap drops a whole word: the sliver spans 20–26 across and 7.5–8.5 down, so it cuts
    // into the key (up to 24) and "ok" (from 25), and only "API_KEY=" is left of the row. Shared
    // edges do not count, as with the strip from 24 to 25. Turned upside down, the row at 12–16
    // would lie at 16–20, where the mark at 17–18 would hit it.
    const TextCase cases[] = {
        {"no marks", {}, whole},
        {"marks that leave the text readable",
         {mark(AnnotationTool::filledBox, 0, 0, 32, 32), mark(AnnotationTool::rectangle, 0, 0, 32, 32),
          mark(AnnotationTool::highlighter, 0, 0, 32, 32), mark(AnnotationTool::spotlight, 0, 0, 32, 32)},
         whole},
        {"a word inside", {mark(kSolid, 10.5, 3, 24.5, 9)}, "API_KEY= ok\nhello world\nplain line"},
        {"words partly under a sliver", {mark(kBlur, 20, 7.5, 26, 8.5)}, "API_KEY=\nhello world\nplain line"},
        {"a mark drawn from its bottom-right corner",
         {mark(kSolid, 24.5, 9, 10.5, 3)},
         "API_KEY= ok\nhello world\nplain line"},
        {"a mark only touching the words' edges", {mark(kSolid, 24, 4, 25, 8), mark(kSolid, 0, 8, 32, 12)}, whole},
        {"a whole line", {mark(kSolid, 0, 11, 16, 17)}, "API_KEY= sk_live_4fXk9QmZ2Lb ok\nplain line"},
        {"a line without word boxes", {mark(kBlur, 5, 23, 6, 24)}, "API_KEY= sk_live_4fXk9QmZ2Lb ok\nhello world"},
        {"several marks",
         {mark(kBlur, 11, 4, 24, 8), mark(kSolid, 9, 12, 14, 16), mark(kSolid, 1, 21, 15, 27)},
         "API_KEY= ok\nhello"},
        // Where "hello world" would lie if the recognition's upward boxes were
        // read as top-left ones.
        {"a mark between the rows", {mark(kSolid, 0, 17, 32, 18)}, whole},
    };
    for (const auto& c : cases) {
        const VeskOCRResult kept = unredactedText(page(), c.marks);
        EXPECT_EQ(kept.fullText(), c.expected) << c.name;
        // The text and the word list must shrink together: a line left without text is dropped,
        // and a word still listed must appear in its line.
        for (const auto& l : kept.lines) {
            EXPECT_FALSE(l.text.empty()) << c.name;
            for (const auto& word : l.words) EXPECT_NE(l.text.find(word.text), std::string::npos) << c.name;
        }
    }
    // Untouched lines come back as they were, boxes and words included.
    EXPECT_EQ(unredactedText(page(), {}), page());
    EXPECT_EQ(unredactedText(page(), {mark(kSolid, 0, 17, 32, 18)}), page());
}

TEST(UnredactedText, KeepsOnlyTheCodesNoRedactionCovers) {
    DetectedBarcodePayload left{QUuid::createUuid(), "https://example.org/a", "QR", recognised(2, 2, 10, 10)};
    DetectedBarcodePayload right{QUuid::createUuid(), "otpauth://totp/x?secret=JBSWY3DP", "QR",
                                 recognised(20, 2, 28, 10)};
    // The ids are random, so the cases compare against this one list rather than building codes
    // anew.
    const std::vector<DetectedBarcodePayload> codes{left, right};
    EXPECT_EQ(unredactedCodes(codes, {}), codes);
    EXPECT_EQ(unredactedCodes(codes, {mark(AnnotationTool::filledBox, 0, 0, 32, 32)}), codes);
    // The mark meets the right code only in the corner 26–28 by 8–10, and that is enough to drop
    // it.
    EXPECT_EQ(unredactedCodes(codes, {mark(kBlur, 26, 8, 30, 12)}), std::vector<DetectedBarcodePayload>{left});
    EXPECT_TRUE(unredactedCodes(codes, {mark(kSolid, 0, 0, 32, 11)}).empty());
    // Both codes sit at 2–10 from the top. Read upside down they would lie at 22–30, inside this
    // mark, so keeping them shows the boxes are turned the right way.
    EXPECT_EQ(unredactedCodes(codes, {mark(kSolid, 0, 22, 32, 32)}), codes);
}

} // namespace
