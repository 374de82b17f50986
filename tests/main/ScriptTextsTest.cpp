#include "main/ScriptTexts.h"

#include <gtest/gtest.h>

namespace {
// Holds four carriage returns and no closing brace; each expected text adds its own ending. The
// script takes the first number as key and XORs the others with it: "1:107" gives 107^1 = 106,
// "j".
const QString FunctionBody =
    QStringLiteral("function Decode (Name,Text) {\r"
                   "  var ac=Text.split(\":\"); var s=\"\";\r"
                   "  for(i=1;i<ac.length;++i){s+=String.fromCharCode(Number(ac[i])^(Number(ac[0])));}\r"
                   "  document.write('<a href=\"mailto:'+s+'\">'+Name+'</a>');\r");
}

TEST(ScriptTexts, DecoderFileIsEightLinesWithNothingAfterTheBrace) {
    const QString text = DecoderFileText();
    EXPECT_EQ(text, QStringLiteral("// Orvanel\r// Decode mail address\r\r") + FunctionBody + QStringLiteral("  }"));
    // Three returns from the heading and blank line plus four from the body.
    EXPECT_EQ(text.count(QLatin1Char('\r')), 7);
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));
    EXPECT_TRUE(text.endsWith(QLatin1String("  }")));
    for (QChar c : text)
        EXPECT_LT(c.unicode(), 128);
}

TEST(ScriptTexts, ScriptTagEndsWithExactlyOneCarriageReturn) {
    EXPECT_EQ(ScriptTagText(), QStringLiteral("<script language=\"JavaScript\" src=\"decode.js\"></script>\r"));
}

TEST(ScriptTexts, InlineScriptEndsEverySixthLineWithCarriageReturn) {
    const QString text = InlineScriptText();
    EXPECT_EQ(text, QStringLiteral("<script language=\"JavaScript\"><!--\r") + FunctionBody +
                        QStringLiteral("  } //--></script>\r"));
    // One return after the opening tag, four in the body, one at the end.
    EXPECT_EQ(text.count(QLatin1Char('\r')), 6);
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));
}

TEST(ScriptTexts, ElementDecoderIsPlainAsciiWithLineFeedsAndNothingToEscapeInline) {
    const QString text = ElementDecoderFileText();
    EXPECT_TRUE(text.startsWith(QLatin1String("// Zandrel\n")));
    EXPECT_TRUE(text.endsWith(QLatin1String("}());\n")));
    EXPECT_FALSE(text.contains(QLatin1Char('\r')));
    // Neither "<" nor "&": the same text is a valid inline script in HTML and in XHTML.
    for (QChar c : text) {
        EXPECT_TRUE(c.unicode() >= 32 || c == QLatin1Char('\n')) << int(c.unicode());
        EXPECT_LT(c.unicode(), 127);
        EXPECT_NE(c, QLatin1Char('<'));
        EXPECT_NE(c, QLatin1Char('&'));
    }
    for (const char* banned : {"eval", "document.write", "innerHTML", "Function("})
        EXPECT_FALSE(text.contains(QLatin1String(banned))) << banned;
    EXPECT_TRUE(text.contains(QLatin1String("setAttribute(\"href\", \"mailto:\" + address)")));
}
