#include "engine/store/TextLines.h"

#include <gtest/gtest.h>

// The notes shown in a memo: the one pass gives what splitting into lines and joining them with LF
// gives, for every kind of line end and where it stands.
TEST(TextLines, LinesJoinedByLfIsTheLinesJoined)
{
    const char16_t* const texts[] = {u"",
                                     u"one",
                                     u"\n",
                                     u"\r\n",
                                     u"\r",
                                     u"one\r\ntwo\rthree\nfour",
                                     u"one\r\n",
                                     u"one\r\n\r\n",
                                     u"\n\none",
                                     u"one\r\r\ntwo\n\rthree",
                                     u"tab\tand \u2029 and \u2028 kept\r"};
    for (const char16_t* text : texts) {
        const QString s = QString::fromUtf16(text);
        SCOPED_TRACE(s.toStdString());
        EXPECT_EQ(LinesJoinedByLf(s), SplitLines(s).join(u'\n'));
    }
}
