// The RTF builder's exact output, worked out by hand from the RTF syntax.
#include "MapRowText.h"
#include "RtfBuilder.h"

#include <gtest/gtest.h>

TEST(RtfBuilder, DefaultHeaderAndPlainSwitch) {
    RtfBuilder rtf;
    rtf.text = "left over";
    rtf.BeginDocument();
    EXPECT_EQ(rtf.text, "{\\rtf1\\ansi {\\fonttbl{\\f0\\fnil Courier New;}}\\plain \\f0 \\fs24 ");
}

TEST(RtfBuilder, SizeValuesAreHalfPoints) {
    RtfBuilder rtf;
    rtf.pointSize = 10;
    rtf.SetPlainFont();
    rtf.pointSize = -12;
    rtf.SetPlainFont();
    EXPECT_EQ(rtf.text, "\\plain \\f0 \\fs20 \\plain \\f0 \\fs-24 ");
}

TEST(RtfBuilder, ColorTableAndSwitches) {
    RtfBuilder rtf;
    rtf.WriteColorTable(0x0000FF, 0x00FF00, 0xFF0000, 0x808080);
    rtf.SetForeColor(3);
    rtf.SetHighlight(6);
    EXPECT_EQ(rtf.text, "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue255;"
                        "\\red255\\green0\\blue0;\\red0\\green255\\blue0;\\red0\\green0\\blue255;"
                        "\\red128\\green128\\blue128;}\\cf3 \\highlight6 ");
}

TEST(RtfBuilder, TextIsEscaped) {
    RtfBuilder rtf;
    rtf.AppendText("Eco{R}I\\x caf\xe9\tA");
    EXPECT_EQ(rtf.text, "Eco\\{R\\}I\\\\x caf\\'e9\\'09A");
    EXPECT_EQ(RtfEscape("GAATTC 123"), "GAATTC 123");
}

TEST(RtfBuilder, FaceIsEscapedLikeText) {
    RtfBuilder rtf;
    rtf.face = QString::fromUtf8("A{b}\\ \xc3\xa9\xe2\x82\xac");
    rtf.pointSize = 9;
    rtf.BeginDocument();
    EXPECT_EQ(rtf.text, "{\\rtf1\\ansi {\\fonttbl{\\f0\\fnil A\\{b\\}\\\\ \\'e9\\u8364?;}}\\plain \\f0 \\fs18 ");
}

TEST(RowRenderings, BlanksUpToEachColumnAndUnderlinedRuns) {
    const MapRows rows{{{"GATCA", 0, 0}, {"EcoRI", 12, 1}, {"x", 14, 0}}, {{"", 0, 0}}, {{"12", 3, 0}}};
    // 7 blanks after 5 letters at 0 for column 12; an overlapping run gets none.
    EXPECT_EQ(RowsToText(rows), "GATCA       EcoRIx\r\n\r\n   12\r\n");
    RtfBuilder rtf;
    rtf.pointSize = 10;
    const std::string plain = "\\plain \\f0 \\fs20 ";
    EXPECT_EQ(RowsToRtf(rows, rtf), "{\\rtf1\\ansi {\\fonttbl{\\f0\\fnil Courier New;}}" + plain + "GATCA" + plain +
                                        "       \\ul EcoRI" + plain + "x" + plain + "\\par " + plain + "\\par    12" +
                                        plain + "\\par }");
}
