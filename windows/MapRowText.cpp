#include "MapRowText.h"

#include <algorithm>

namespace {

std::int64_t BlanksBefore(const MapRow& row, std::size_t i) {
    if (i == 0)
        return row[0].column;
    const MapRun& previous = row[i - 1];
    return static_cast<std::int64_t>(row[i].column) - previous.column - static_cast<std::int64_t>(previous.text.size());
}

void AppendBlanks(std::string& out, std::int64_t count) {
    if (count > 0)
        out.append(static_cast<std::size_t>(count), ' ');
}

// The text's size, so each rendering allocates once.
std::size_t TextSize(const MapRows& rows, std::size_t perRun) {
    std::size_t size = 0;
    for (const MapRow& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i)
            size +=
                static_cast<std::size_t>(std::max<std::int64_t>(BlanksBefore(row, i), 0)) + row[i].text.size() + perRun;
        size += 6;
    }
    return size;
}

// Characters of the row as RowsToText writes it.
std::int64_t RowWidth(const MapRow& row) {
    std::int64_t width = 0;
    for (std::size_t i = 0; i < row.size(); ++i)
        width += std::max<std::int64_t>(BlanksBefore(row, i), 0) + static_cast<std::int64_t>(row[i].text.size());
    return width;
}

} // namespace

std::string RowsToText(const MapRows& rows) {
    std::string out;
    out.reserve(TextSize(rows, 0));
    for (const MapRow& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            AppendBlanks(out, BlanksBefore(row, i));
            out += row[i].text;
        }
        out += "\r\n";
    }
    return out;
}

const std::string& RowsToRtf(const MapRows& rows, RtfBuilder& rtf) {
    rtf.BeginDocument();
    std::int64_t longest = 0;
    for (const MapRow& row : rows)
        longest = std::max(longest, RowWidth(row));
    rtf.SetPage(longest);
    rtf.text.reserve(rtf.text.size() + TextSize(rows, 24) + 1);
    for (const MapRow& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            AppendBlanks(rtf.text, BlanksBefore(row, i));
            if (row[i].style == 1)
                rtf.text += "\\ul ";
            rtf.AppendText(row[i].text);
            rtf.SetPlainFont();
        }
        rtf.text += "\\par ";
    }
    rtf.text += "}";
    return rtf.text;
}
