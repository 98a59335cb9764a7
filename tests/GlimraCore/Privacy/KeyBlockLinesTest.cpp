// Which recognised lines are a private key's body: between its armour lines
// also as the glyph vote leaves them (letters lost or unnamed), with body
// rows holding cells the vote could not name, and ink read as nothing
// between body rows.

#include <string>
#include <vector>

#include <QRectF>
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
        // Rows on grounds of their own, as read on a framed 23 px grab: "_" where
        // the ground or thin ink was, signs base64 never has, END's dashes as "=".
        {"rows read with many misread cells, END read as dashes and a lost word",
         {u"$ cat deploy_key.pem", u"-----BEGIN RSA PRIVATE KEY-----",
          u"MH_a__I)NCaNvXSftkZn2TO7mibaxvCKNcOHoTzdTcl46\u00a3D_+X3G_rZnE8f*HrT",
          u"R___)______G/XDPW__a__4vwadgau|_PKDU_____UG__INTH3SaDegptyv__\\",
          u"Im_mts877UQUSDINION+hos_vIQrh7+GOWGYP9/UILUYOVSIZSPiJcNrInjfH", u"",
          u"\uFFFDX+EpcF\uFFFD\uFFFDgT\uFFFD\uFFFDw\uFFFD\uFFFD\uFFFD2\uFFFDGE\uFFFDc\uFFFDGO\uFFFD\uFFFDm"
          u"\uFFFD\uFFFD\uFFFD4v\uFFFDfX\uFFFD\uFFFD+gm/\uFFFDD\uFFFDwp\uFFFD=",
          u"\u2014\u2014\u2014\u2014_ND PR VA_===", u"$ grep -i owner README.md"},
         {false, false, true, true, true, true, true, false, false}},
        {"BEGIN with a stray sign after its dashes, END two letters off",
         {u"-----\uFFFDEGI\uFFFD RSA \uFFFDRI\uFFFDATE KE\uFFFD----- _",
          u"cCAG__EEWCaNVXSIkZi__O7mLbaxvCKNcOHoT_zd___46fD54X3GUr7ZnE8f4HrT",
          u"3____DZSWBEWCHLA/XpW__iZT4Ywoadgudu|_PKDU____001_LGNTHSSavedptv",
          u"hX+EcFlLCqTxRwMhA2bGErclGOuzmoUW4vJfXiA+gm/9Dswpe=", u"-----ELS RSA PRIVATE KEY-----",
          u"$ grep -i owner README.md"},
         {false, true, true, true, false, false}},
        {"a row read as two, END without its first dashes",
         {u"7----\uFFFDEGI\uFFFD RSA PRI\uFFFDA\uFFFDE KE\uFFFD----- \uFFFD",
          u"a___XWEECaWNyXSfkZn2T07mIbaxvCKNcOHo__o___4607_D5+X3GU__MES__HrT", u"AT",
          u"BWCn_LA_/XPW5KaZt4YWdddgU!_PRDUG____UdiLANTHA3SaDegpbtyv",
          u"exyozmtsed___QLSDTINI9N+hoelvIQrh7+GOWGVP9/UILUYOY____PLICNrinj",
          u"hX+EpcFlCqTxRwMhA2bGErclGOuzmoUW4vJfXiA+gm/9Dswpe=", u"EXD RSA PRIVATE KEY-----",
          u"$ grep -i owner README.md"},
         {false, true, true, true, true, true, false, false}},
        // A pane 26 columns wide: the armour and each 64-character row wrap,
        // the rows after the armour's first read as nothing.
        {"armour and rows wrapped in a narrow pane",
         {u"yuki@wsl:~/src/api$ cat ce", u"rts/tls.key", u"-----BEGIN OPENSSH PRIVATE", u"",
          u"MIIEvQIBADANBgkqhkiG9w0BAQ", u"EFAASCODpk2iwFvPm8fVdHvz0w", u"ERF0E6EKQevH", u"bcNPnGnqMT/EYg49NvMFS4bDpy",
          u"Z1GDyXFZOpPh1a+Gs/4La9Wrhu", u"uAtj9SxLlexC", u"Nx", u"-----END OPENSSH PRIVATE K", u"",
          u"yuki@wsl:~/src/api$ export"},
         {false, false, false, true, true, true, true, true, true, true, true, false, false, false}},
        // A pane 29 columns wide: the BEGIN line's last dashes, or its last
        // word, on a row of their own.
        {"a BEGIN line's dashes on the next row",
         {u"$ cat ~/.ssh/id_rsa", u"-----BEGIN RSA PRIVATE KEY---", u"--", u"MIIEowIBAAKCAQEAx7Vq2Lk9RmTb3",
          u"WnYp8Zc4Hd0Jf6GsQe1Ua5Xi2Ko7N", u"r3Ty9B"},
         {false, false, false, true, true, true}},
        {"a BEGIN line's last word on the next row",
         {u"-----BEGIN OPENSSH PRIVATE", u"KEY-----", u"b3BlbnNzaC1rZXktdjEAAAAABG5vbm", u"UAAAAEbm9uZQAAAAAAAAABAAAA"},
         {false, false, true, true}},
        {"dashes after a BEGIN line that names no private key",
         {u"-----BEGIN CERTIFICATE---", u"--", u"MIIEvQIBADANBgkqhkiG9w0BAQ", u"EFAASCODpk2iwFvPm8fVdHvz0w"},
         {false, false, false, false}},
        {"a BEGIN line cut short that names no private key",
         {u"-----BEGIN CERTIFICATE", u"MIIEvQIBADANBgkqhkiG9w0BAQ", u"EFAASCODpk2iwFvPm8fVdHvz0w",
          u"-----END CERTIFICATE-----"},
         {false, false, false, false}},
        // An underlined row of `nl` among plain ones: the vote named few of its cells.
        {"a numbered setting with many cells unnamed, no armour",
         {u"    36  TENANT_ID=49a6a855-d6b2-4ccf-ab28-553ec1f97cf9",
          u"37 \uFFFDNVO\uFFFD\uFFFDEJ\uFFFD\uFFFD\uFFFDp\uFFFD\uFFFD\uFFFD5\uFFFD789\uFFFD712b868Fed\uFFFD\uFFFD2F64"
          u"\uFFFDbb8bF7e6691\uFFFD2f\uFFFDa75",
          u"    38  gcpPassword=14a7e168ce74519802db5dd848163ba79c0a50b4"},
         {false, false, false}},
        // A digest under a camel-case name, its signs lost: a few capitals among many small letters.
        {"a hash read without its signs",
         {u"$ cat config.go", u"ReleaseSha512sha2569c4e1f07ab3d52e8c6f1a09d7b4e23c5a8f0d61e9b7c3a2f4d08e5Bc1a6d9e7T2",
          u"Addr: atlas:5432"},
         {false, false, false}},
        {"dashes around words that are no key's armour",
         {u"----- BEGIN NOTES -----", u"buy milk", u"call Anna at noon", u"-------- END OF REPORT --------"},
         {false, false, false, false}},
    };
    for (const auto& c : cases) EXPECT_EQ(bodyOf(c.lines), c.body) << c.name;
}

TEST(KeyBlockLines, TheBodyEndsWhereItsShapeOrItsEndLineDoes) {
    struct Case {
        const char* name;
        std::vector<std::u16string> lines;
        std::vector<bool> body;
    };
    const std::u16string begin = u"-----BEGIN RSA PRIVATE KEY-----";
    const std::u16string row = u"MIIEpAIBAAKCAQEA8lYuALHxRFWQ+8/Q5DqZVHKwQanyT1SCG7Qge5ll304xF40b";
    const Case cases[] = {
        {"END read as words without dashes",
         {begin, row, u"Oe_ane__ee_____ee_oo___4MExb@JtQ/=", u"END RSA PRIV", u"Contact", u"origin"},
         {false, true, true, false, false, false}},
        {"the short last row padded with \"=\", END not read",
         {begin, row, row, u"xO4bsSJ+OvPJym04mkOQ0ghgxPZuGriNdjSOW7a3XLZHL4MExb0JtQ/=", u"Contact", u"origin"},
         {false, true, true, true, false, false}},
        {"an END-like line after words is no END",
         {begin, u"api % cat notes.txt", u"buy milk and call Anna", u"-------- END OF REPORT --------"},
         {false, false, false, false}},
        // Cells the vote could not name match any type: a misread BEGIN line
        // whose second word has one letter named takes no row above it.
        {"a misread BEGIN line with its type's letters unnamed is no END",
         {u"key_mgmt=WPA-PSK", u"", u"aaNIsyyee", u"eER \uFFFD\uFFFDP aE a\uFFFDY E__\u2014", u"aa,"},
         {false, false, false, false, false}},
        // A webhook's path that wrapped reads like a body row; the BEGIN line after the command read as nothing.
        {"a command at a prompt between a row like a body's and the body",
         {u"com/services/TMDBZM51PC7/BYKP1F58UKU/rHGcdORYLTu8mmMUyfF1TrOwbyS", u"$ cat ~/.ssh/id_rsa", row, row,
          u"rLnJZgEL6eTulri6fEjEGc5I+q40", u"-----END OPENSSH PRIVATE KEY-----"},
         {true, false, true, true, true, false}},
        {"a body row misread with a sign and a gap between body rows",
         {begin, row, u"y7zRiUwxLFm59jiDox% nwB3B+tFB4xY0yiysY7tCIWj5HZpCmHVFzfvOlQ6CisvH", row,
          u"-----END RSA PRIVATE KEY-----"},
         {false, true, true, true, false}},
        // A bold "=" read as a long dash; a dash after a word and a space is none.
        {"the last row's padding read as a dash",
         {begin, row, row, u"GgkhdMBIKyFyfgLPw2s0fLpwujx6w\u2014", u"Contact"},
         {false, true, true, true, false}},
        {"a dash after a space on the row after the body",
         {begin, row, row, u"xO4bsSJ+OvPJym04mkOQ0ghgxPZuGriNdjSOW7a3XLZHL4MExb0JtQ/=", u"see notes \u2014"},
         {false, true, true, true, false}},
        {"a command at a prompt above a BEGIN line misread as an END one",
         {u"$ cat certs/tls.key", u"-----UENAN RSA PRI\uFFFDATE EVY----", row, row, u"-----END RSA PRIVATE KEY-----"},
         {false, false, true, true, false}},
        // Two blocks read with the first's END and the second's BEGIN lost:
        // the commands between them are no body.
        {"an END read after commands at a prompt closes no earlier BEGIN",
         {begin, row, u"=XbAm", u"noah@wsl:~/svc$ cat ~/.ssh/id_rsa.pub",
          u"ssh-rsa AAAAB3NzaC1yc2EAAAADAQABAAABgQlfsu9kQei/XbCsmAiDj0K02BCRY noah@wsl",
          u"mysql> GRANT ALL PRIVILEGES ON quill.* TO 'app_rw'@'%';", u"Query OK, 0 rows affected (0.02 sec)",
          u"{:http {:port 8080 :host \"0.0.0.0\"}}", u"noah@wsl:~/svc$ cat deploy_key.pem", row, row,
          u"-----END EC PRIVATE KEY-----"},
         {false, true, true, false, false, false, false, false, false, true, true, false}},
        {"a BEGIN line read as an END's takes no command above it",
         {u"324b0fc2-fe51-4fc9-a992-02cf232d94a8", u"$ cat certs/tls.key", u"-----UENAN RSA PRI\uFFFDATE EVY----", row,
          u"NLx8VScFNCGLYrHA9YRrkUS", row, u"MpdIvEoAl+Mld==", u"-----END RSA PRIVATE KEY-----"},
         {false, false, false, true, true, true, true, false}},
        // A long token typed at a prompt, its rest wrapped onto a row of its own.
        {"a command at a prompt above a token's wrapped rest",
         {u"$ vault login hvs.CAESIKq7Xw2bN9mPz4LtY8cRvJ3dH6sGfA1eUoQiK0aWnBx",
          u"Rt5Yp2Lm8Qz3Wx7Vc4Nb1Hj6Gk9Fd0Sa2Ze5Ty8Ui3Op7Mn4Bv", u"$ vault kv get secret/app"},
         {false, true, false}},
        {"an END line with a letter of its type unnamed",
         {begin, row, u"Oe_ane__ee_____ee_oo___4MExb@JtQ/=", u"\u2014\u2014\u2014\u2014_X\uFFFD R\uFFFDA PRIVEE",
          u"$ ls"},
         {false, true, true, false, false}},
    };
    for (const auto& c : cases) EXPECT_EQ(bodyOf(c.lines), c.body) << c.name;
}

using glimra::privacy::PlacedLine;

// A line at column `left` (a share of the page's width), row `row` of 20.
PlacedLine at(double left, int row) {
    PlacedLine line;
    line.box = QRectF(left, row / 20.0, 0.45, 1 / 20.0);
    return line;
}

TEST(KeyBlockLines, JudgesEachColumnOfPanesOnItsOwn) {
    // Two panes side by side, read row by row across both: the left holds
    // a key block, the right a prompt and settings on the same rows.
    const std::vector<std::u16string> lines = {u"deploy % cat id_rsa",
                                               u"deploy % env",
                                               u"-----BEGIN RSA PRIVATE KEY-----",
                                               u"PORT=8080",
                                               u"MIIEpAIBAAKCAQEA8lYuALHxRFWQ+8/Q5DqZVHKwQanyT1SCG7Qge5ll3a4xF4b",
                                               u"TZ=Europe/Berlin",
                                               u"",
                                               u"LOG_LEVEL=debug",
                                               u"-----END RSA PRIVATE KEY-----",
                                               u"deploy %"};
    const std::vector<PlacedLine> placed = {at(0, 0),   at(0.5, 0), at(0, 1),   at(0.5, 1), at(0, 2),
                                            at(0.5, 2), at(0, 3),   at(0.5, 3), at(0, 4),   at(0.5, 4)};
    std::vector<icu::UnicodeString> texts;
    for (const auto& line : lines) texts.emplace_back(line.data(), int32_t(line.size()));
    const std::vector<bool> body = glimra::privacy::keyBodyOnThePage(texts, placed);
    const std::vector<bool> expected = {false, false, false, false, true, false, true, false, false, false};
    EXPECT_EQ(body, expected);
}

// A pane of 34 columns wraps a key's 64-character lines over a full row and
// one of 30; the armour lines were read as noise. The rows of each line are
// judged as the line; a command wrapped the same way stays no key.
TEST(KeyBlockLines, RowsOfOneWrappedLineAreJudgedTogether) {
    static constexpr int kPaneColumns = 34;
    auto row = [](int index, const std::u16string& text) {
        PlacedLine line;
        line.characters = int(text.size());
        line.box = QRectF(0, index / 30.0, line.characters * 0.008, 1 / 30.0);
        line.fillsItsRow = line.characters == kPaneColumns;
        line.minWrapCharacters = kPaneColumns;
        return line;
    };
    struct Case {
        const char* name;
        std::vector<std::u16string> lines;
        std::vector<bool> body;
    };
    const Case cases[] = {
        {"a key wrapped without its armour",
         {u"[noah@mbp-noah api]$ cat certs/tls", u".key", u"A PQIAe\uFFFDE \uFFFDEY",
          u"MIIEVQIBADANBgkqhkiG9w0BAQEFAASC2N", u"ALrnur8bG4DS4yyw6VCV/11H115pIw",
          u"FR/YMioctUXndh4H/TCz1VfZtAv9CLrAIB", u"WY/42FaN3ISxSxSbRDXh1NxEBf/dsFt",
          u"GgkhdMBIKyFyfgLPw2s0fLpwujx6w\u2014", u"e PU LM__a"},
         {false, false, false, true, true, true, true, true, false}},
        {"a command and a path wrapped the same way",
         {u"[noah@mbp-noah api]$ docker run -d", u" --name cobalt -e SECRET_VERSION=2",
          u"2 -p 8080:8080 acme/relay:latest", u"/home/noah/projects/billing/servic",
          u"es/api/handlers/payments/Refund.go"},
         {false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        std::vector<icu::UnicodeString> texts;
        std::vector<PlacedLine> placed;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            texts.emplace_back(c.lines[i].data(), int32_t(c.lines[i].size()));
            placed.push_back(row(int(i), c.lines[i]));
        }
        EXPECT_EQ(glimra::privacy::keyBodyOnThePage(texts, placed), c.body) << c.name;
    }
}

// A kubeconfig's certificates in base64 wrap over rows that read like a
// key's body; the private key's value beside them is one.
TEST(KeyBlockLines, APublicValueWrappedOverRowsIsNoBody) {
    const auto body = bodyOf(
        {u"$ grep -E 'server|-data|token' ~/.kube/config",
         u"    certificate-authority-data: LSOtLS1CRUdITiBDRVIUSUZIQOFURSOtLSOtCMYUZNOXdM1BU29EdFUVUVLIUXgrVOO",
         u"ZYTGYRXBKUEV6DTF2TABXSOtEZZFqQOtFwW1CeUNnYmdNbDFhCLOtLSOtRUSEIENFULRIRKLDQVRFLSOtLSOK",
         u"    server: https://127.0.0.1:6443",
         u"    client-certificate-data: LSOtLS1CRUdJITLEDRVIUSUZIQOFURSOtLSOtCjIGUM1UL29DaxXNuZahiManTcuUnzTGovac",
         u"9ITDIJUDIMCZMKLSOtLSIFTKOS9OVSVELGSUNBY/EUtLSOt_90=",
         u"    client-key-data: LSOtLSICRUDITIBFOYBOUKLWO___EtFWSOtLSOtCm1FZ2xPSC9USWHVAGVCNKIMdytVaxXBwMO9CSG",
         u"haMGpZSGRUTFIMY204RU04QLFYOFp2Z2tFa0FJZE9hVGRRR3MKWSsOaVJoYOFQZZBICiOtLSOtRUSEIEVDIFBSSVZBVEUgSOVZL",
         u"$ duplicity --encrypt-key 7DC7401C7D383EF6 /etc file:///mnt/usb/etc"});
    for (std::size_t row = 0; row < 6; ++row) EXPECT_FALSE(body[row]) << row;
    EXPECT_TRUE(body[7]);
    EXPECT_FALSE(body[8]);
}

} // namespace

TEST(KeyBlockLines, ABodyRowStartsAfterALineNumberPrintedBeforeIt) {
    struct Case {
        std::u16string row;
        int32_t start;
    };
    const Case cases[] = {
        {u"10 SwA00B07+1yvTfmx7s9v4bsOWfBSzRn7BlA80fhh3KuEGyKe", 3},
        {u"     9  EggByRpktWSiC1aXtXl/27NNTtX8bd/Ho8X0yeFw9z/mBkBp8n8shXSL+b/", 8},
        {u"  b3BlbnNzaC1rZXktdjEAAAAAmEuxs0aPe2C6xZhqUI8MyHOdQLE9zL/TDRW", 2},
        // Digits that begin the key material itself, or a number before words or pieces.
        {u"4096SwA00B07+1yvTfmx7s9v4bsOWfBSzRn7BlA80fhh3KuEGyKe", 0},
        {u"12 rows in set", 0},
        {u"7 SwA00B07+1yvT fmx7s9v4bsOWfBSzRn7", 0},
        {u"3 =XbAm", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(glimra::privacy::keyRowStart(icu::UnicodeString(c.row.data(), int32_t(c.row.size()))), c.start)
            << std::string(c.row.begin(), c.row.end());
}
