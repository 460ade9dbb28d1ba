// A small RTF document in an 8-bit string: a header with one fixed-pitch font, an optional colour table and the
// switches that the result and alignment views put between their runs. Users append their own text (through
// AppendText), "\ul ", "\par " and the closing "}" and take `text` when done. No file or clipboard work here.
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

enum class RtfPaper { A4, Letter };

// A4, or Letter where the user's locale measures in US units, as word processors choose their default.
RtfPaper LocalePaper();

// A page in twips; the four margins are equal.
struct RtfPage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t margin = 0;
    bool landscape = false;
};

// The page on which a line of `columns` cells of the fixed-pitch font at `pointSize` fits unbroken: the paper
// upright, else turned, else turned and widened to the line. A cell is taken as 0.6 em (Courier New and its
// metric twins), with one spare cell and one per cent for faces a little wider.
RtfPage RtfPageFor(int64_t columns, int32_t pointSize, RtfPaper paper);

struct RtfBuilder {
    std::string text;
    QString face = QStringLiteral("Courier New");
    int32_t pointSize = 12;
    RtfPaper paper = LocalePaper();

    // Replaces `text` by the header and font table, then the plain switch.
    void BeginDocument();
    // "\plain \f0 \fsN " with N = 2 x pointSize; ends any underline or colour in force.
    void SetPlainFont();
    // The page-format words of RtfPageFor for the document's longest line, in characters; written after the
    // header tables and before the first text, so a word processor neither wraps nor renumbers the lines.
    void SetPage(int64_t longestLine);
    // Index 0 default, 1 black, 2 white, 3 to 6 the four given colours (red in the low byte).
    void WriteColorTable(uint32_t color1, uint32_t color2, uint32_t color3, uint32_t color4);
    void SetForeColor(int index);
    void SetHighlight(int index);
    // Appends 8-bit (Latin-1) text escaped for RTF: backslash and braces get a backslash, every byte outside
    // printable ASCII becomes \'hh, so readers neither drop control bytes nor misread 8-bit ones.
    void AppendText(std::string_view raw);
};

// The escaped form of 8-bit text, as AppendText writes it.
std::string RtfEscape(std::string_view raw);
