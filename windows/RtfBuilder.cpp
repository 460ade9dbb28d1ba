/*
 * Turns 8-bit text and a font face into RTF. The escaping helpers make bytes and UTF-16 face names
 * RTF-safe. RtfPageFor sizes a page in twips so that the longest line fits. The RtfBuilder methods
 * append the header, font-size switch, page words, colour table and escaped runs to the builder's
 * `text`. BeginDocument replaces `text` and has to come first; the page words and colour table
 * then follow the header, before any run of text.
 */
#include "RtfBuilder.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {

// Twips: 1440 an inch, 20 a point.
constexpr int32_t kA4Short = 11906, kA4Long = 16838;         // 210 x 297 mm
constexpr int32_t kLetterShort = 12240, kLetterLong = 15840; // 8.5 x 11 in
constexpr int32_t kMaxMargin = 1440;                         // a word processor's usual inch
constexpr int32_t kMinMargin = 360;                          // common printers reach this close to the edge
constexpr int32_t kWideMargin = 720;                         // on a page wider than the paper
constexpr int64_t kTwipsPerCellPoint = 12;                   // 0.6 em of a point
constexpr int64_t kLargestPage = 1'000'000;                  // keeps the numbers far from overflow

// Writes "\'" and two lowercase hex digits, high nibble first; for example 0xE9 becomes \'e9.
void AppendHexByte(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\'";
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
}

// Backslash and braces are RTF's own syntax, so they get a backslash. Every byte below space or
// above tilde, DEL included, goes out as hex.
void AppendEscapedByte(std::string& out, unsigned char c) {
    if (c == '\\' || c == '{' || c == '}') {
        out += '\\';
        out += static_cast<char>(c);
    } else if (c < 0x20 || c > 0x7E) {
        AppendHexByte(out, c);
    } else {
        out += static_cast<char>(c);
    }
}

// A face name may hold any UTF-16 character; those above Latin-1 go in as \uN? (N signed 16-bit, as RTF reads it).
std::string EscapeFace(const QString& face) {
    std::string out;
    for (QChar ch : face) {
        const char16_t u = ch.unicode();
        if (u <= 0xFF) {
            AppendEscapedByte(out, static_cast<unsigned char>(u));
        } else {
            out += "\\u";
            out += std::to_string(static_cast<int16_t>(u));
            out += '?';
        }
    }
    return out;
}

} // namespace

RtfPaper LocalePaper() {
    return QLocale().measurementSystem() == QLocale::ImperialUSSystem ? RtfPaper::Letter : RtfPaper::A4;
}

RtfPage RtfPageFor(int64_t columns, int32_t pointSize, RtfPaper paper) {
    // A cell is 12 twips per point, 0.6 of the 20-twip point em; abs keeps a negative size from
    // making the width negative. At 10 pt a cell is 120 twips.
    const int64_t cell = kTwipsPerCellPoint * std::abs(static_cast<int64_t>(pointSize));
    const int64_t lines = std::clamp<int64_t>(columns, 0, kLargestPage) * cell;
    // The line width plus one per cent rounded up plus one spare cell, capped at kLargestPage. For
    // 100 columns at 10 pt this is 12000 + 120 + 120 = 12240 twips.
    const int64_t needed = std::min(lines + (lines + 99) / 100 + cell, kLargestPage);
    const int32_t shortSide = paper == RtfPaper::A4 ? kA4Short : kLetterShort;
    const int32_t longSide = paper == RtfPaper::A4 ? kA4Long : kLetterLong;
    // The page is tried upright first. In the 12240 example, Letter upright leaves 12240 - 720 <
    // 12240, so it is turned: 15840 - 720 fits.
    for (const bool landscape : {false, true}) {
        const int32_t width = landscape ? longSide : shortSide;
        if (width - 2 * kMinMargin >= needed) {
            // The spare width is split evenly but never above an inch; the fit test already left
            // at least kMinMargin a side. In the example, (15840 - 12240) / 2 = 1800 is capped to
            // 1440.
            const auto margin = static_cast<int32_t>(std::min<int64_t>(kMaxMargin, (width - needed) / 2));
            return {width, landscape ? shortSide : longSide, margin, landscape};
        }
    }
    // Neither orientation fits, so the page is widened to the line plus two half-inch margins. For
    // 200 columns at 10 pt, needed is 24360 and the width is 25800.
    return {static_cast<int32_t>(needed + 2 * kWideMargin), shortSide, kWideMargin, true};
}

std::string RtfEscape(std::string_view raw) {
    std::string out;
    // Reserves one eighth extra for escape sequences.
    out.reserve(raw.size() + raw.size() / 8);
    for (char c : raw)
        AppendEscapedByte(out, static_cast<unsigned char>(c));
    return out;
}

void RtfBuilder::BeginDocument() {
    // The font table holds the single font f0, the one every \f0 switch refers to.
    text = "{\\rtf1\\ansi {\\fonttbl{\\f0\\fnil ";
    text += EscapeFace(face);
    text += ";}}";
    SetPlainFont();
}

void RtfBuilder::SetPlainFont() {
    // Written after every run of a listing: no temporary strings.
    char buffer[40] = "\\plain \\f0 \\fs";
    const std::size_t prefix = std::strlen(buffer);
    // \fs counts half points, so 12 pt writes \fs24.
    char* end = std::to_chars(buffer + prefix, buffer + sizeof buffer - 1, 2 * static_cast<int64_t>(pointSize)).ptr;
    *end++ = ' ';
    text.append(buffer, static_cast<std::size_t>(end - buffer));
}

void RtfBuilder::SetPage(int64_t longestLine) {
    const RtfPage page = RtfPageFor(longestLine, pointSize, paper);
    text += "\\paperw" + std::to_string(page.width) + "\\paperh" + std::to_string(page.height);
    for (const char* side : {"\\margl", "\\margr", "\\margt", "\\margb"})
        text += side + std::to_string(page.margin);
    // The trailing space ends the last control word so that following text is not read as part of
    // it.
    text += page.landscape ? "\\landscape " : " ";
}

void RtfBuilder::WriteColorTable(uint32_t color1, uint32_t color2, uint32_t color3, uint32_t color4) {
    // The empty first entry is index 0, the reader's default colour; black and white follow as 1
    // and 2.
    text += "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue255;";
    const uint32_t colors[] = {color1, color2, color3, color4};
    for (int i = 0; i < 4; ++i) {
        // Red is in the low byte, green in the next, blue in the third; 0x00FF8000 gives red 0,
        // green 128, blue 255.
        text += "\\red" + std::to_string(colors[i] & 0xFF);
        text += "\\green" + std::to_string((colors[i] >> 8) & 0xFF);
        text += "\\blue" + std::to_string((colors[i] >> 16) & 0xFF);
        text += i < 3 ? ";" : ";}";
    }
}

void RtfBuilder::SetForeColor(int index) {
    // The space ends the control word so that digits in the following text do not join the index.
    text += "\\cf" + std::to_string(index) + ' ';
}

void RtfBuilder::SetHighlight(int index) {
    text += "\\highlight" + std::to_string(index) + ' ';
}

// Escapes exactly as RtfEscape does, but straight into `text` without a temporary string.
void RtfBuilder::AppendText(std::string_view raw) {
    for (char c : raw)
        AppendEscapedByte(text, static_cast<unsigned char>(c));
}
