// Which recognised lines are a private key's body: between its armour lines
// also as the glyph vote leaves them (letters lost or unnamed), with body
// rows holding cells the vote could not name, and ink read as nothing
// between body rows.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GlimraCore/Privacy/KeyBlockLines.hpp"

namespace {

using glimra::privacy::keyBlockBodyLines;

std::vector<bool> bodyOf(const std::vector<std::u16string>& lines) {
    std::vector<icu::UnicodeString> texts;
    for (const auto& line : lines) texts.emplace_back(line.data(), int32_t(line.size()));
    return keyBlockBodyLines(texts);
}

TEST(KeyBlockLines, FindsTheBodyAsTheArmourAndRowsAreRead) {
    struct Case {
        const char* name;
        std::vector<std::u16string> lines;
        std::vector<bool> body;
    };
    const Case cases[] = {
        {"armour with letters unnamed, rows misread",
         {u"api % cat deploy_key.pem", u"\u2014---BEGIN R\uFFFDA PRIVEE \uFFFDEY-----",
          u"pAIBAAKCAQEA8lYuALHxRFWQ+8/Q5DqZVHKwQanyT1SCG7Qge5ll3@4xF4@b",
          u"UGHyiTIVENYBESUGS85GIFmgEGDKZNOZUIZ?|FZEBWSWKVINGSROZAARGVSORE",
          u"[7ERTOWXLFHSA_JEDOXZANBIB_EFBAXYUYIYST7TUIN_SMZBUMRYEZFVUPRSCISVA",
          u"KO4bsSI+OVPJym@4mKOP@gAgXPZuGFiNGjSOUNaAKLAHL4MEXb@ItG/=", u"-----END R\uFFFDA PRIVATE KEY-----",
          u"api % cat ~/.netrc"},
         {false, false, true, true, true, true, false, false}},
        {"BEGIN read with a letter lost, rows with unnamed cells, END not read",
         {u"-----EE\uFFFDIN OPENSSH PRIVATE KEY-----",
          u"\uFFFDE\uFFFDQ\uFFFDBADANBgkqhk\uFFFDG\uFFFD9\uFFFD\uFFFD\uFFFDAQEFAAS\uFFFDD+"
          u"q32dCeV\uFFFD200dFtM\uFFFDt89TL",
          u"grw\uFFFDTIETEshcab\uFFFD\uFFFDGd\uFFFD\uFFFD\uFFFDIDIG9+"
          u"Y2X3HF\uFFFDTy\uFFFD3VV2t5\uFFFD\uFFFDH4qw\uFFFDSsIR",
          u"Hid1lB+LaQNS_j8/eTySeqrr49+/CfufGeaNSBcdrH=", u"", u"api % tail -n 4 /var/log/harbor/app.json"},
         {false, true, true, true, false, false}},
        {"ink read as nothing between body rows",
         {u"", u"MIIEpAIBAAKCAQEA8lYuALHxRFWQ+8/Q5DqZVHKwQanyT1SCG7Qge5ll304xF40b", u"",
          u"y7zRiUwxLFm59jiDoxznwB3B+tFB4xY0yiysY7tCIWj5HZpCmHVFzfvOlQ6CisvH", u"api % cat ~/.netrc"},
         {false, true, true, true, false}},
        {"dashes around words that are no key's armour",
         {u"----- BEGIN NOTES -----", u"buy milk", u"call Anna at noon", u"-------- END OF REPORT --------"},
         {false, false, false, false}},
    };
    for (const auto& c : cases) EXPECT_EQ(bodyOf(c.lines), c.body) << c.name;
}

} // namespace
