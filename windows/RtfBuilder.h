// A small RTF document in an 8-bit string: a header with one fixed-pitch font, an optional colour table and the
// switches that the result and alignment views put between their runs. Users append their own text (through
// AppendText), "\ul ", "\par " and the closing "}" and take `text` when done. No file or clipboard work here.
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

struct RtfBuilder {
    std::string text;
    QString face = QStringLiteral("Courier New");
    int32_t pointSize = 12;

    // Replaces `text` by the header and font table, then the plain switch.
    void BeginDocument();
    // "\plain \f0 \fsN " with N = 2 x pointSize; ends any underline or colour in force.
    void SetPlainFont();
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
