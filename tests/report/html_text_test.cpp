/*
 * Checks that write_html_text turns markup characters into references and other bytes into visible
 * characters, 82h into é, while tab and apostrophe stay.
 */
#include "html_text.h"
#include "printable.h"
#include "written.h"

#include <gtest/gtest.h>

namespace {

TEST(HtmlText, MarkupCharactersAsReferences)
{
    EXPECT_EQ(written([](Output& out) { write_html_text(out, "<b>\"Tom & Jerry\"</b>"); }),
              "&lt;b&gt;&quot;Tom &amp; Jerry&quot;&lt;/b&gt;");
}

TEST(HtmlText, BytesAsTheirCharacters)
{
    EXPECT_EQ(printable(written([](Output& out) { write_html_text(out, "\x82t\x82\t'\x01\r\n"); })),
              printable("été\t'☺♪◙"));
}

}
