#include "MapRowText.h"

#include <algorithm>
#include <utility>

namespace {

// A piece of output is handed on once it holds this much: large enough that writing costs little per byte,
// small enough that a genome's listing never sits in memory whole.
constexpr std::size_t kPiece = 1u << 20;

// Calls each(run, blanks) for the runs of the row in order, blanks being the columns from the previous run's end
// (from the row's start for the first) to the run; the row is walked once, as the flat rows read best.
template <class Row, typename Each> void ForEachRun(const Row& row, Each each) {
    std::int64_t end = 0;
    for (const auto& run : row) {
        each(run, static_cast<std::int64_t>(run.column) - end);
        end = static_cast<std::int64_t>(run.column) + static_cast<std::int64_t>(run.text.size());
    }
}

void AppendBlanks(std::string& out, std::int64_t count) {
    if (count > 0)
        out.append(static_cast<std::size_t>(count), ' ');
}

// Characters of the row as the text rendering writes it.
template <class Row> std::int64_t RowWidth(const Row& row) {
    std::int64_t width = 0;
    ForEachRun(row, [&width](const auto& run, std::int64_t blanks) {
        width += std::max<std::int64_t>(blanks, 0) + static_cast<std::int64_t>(run.text.size());
    });
    return width;
}

// True when RTF takes the text as it is: printable ASCII without backslash or braces.
bool PlainRtf(std::string_view text) {
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7E || c == '\\' || c == '{' || c == '}')
            return false;
    }
    return true;
}

// Hands the buffer on when it is full (or at the end) and empties it.
bool Flush(std::string& buffer, const TextSink& sink, bool last) {
    if (buffer.empty() || (!last && buffer.size() < kPiece))
        return true;
    const bool ok = sink(buffer);
    buffer.clear();
    return ok;
}

template <class Rows> bool StreamText(const Rows& rows, const TextSink& sink) {
    std::string buffer;
    buffer.reserve(kPiece + 4096);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ForEachRun(rows[r], [&buffer](const auto& run, std::int64_t blanks) {
            AppendBlanks(buffer, blanks);
            buffer += run.text;
        });
        buffer += "\r\n";
        if (!Flush(buffer, sink, false))
            return false;
    }
    return Flush(buffer, sink, true);
}

template <class Rows> bool StreamRtf(const Rows& rows, RtfBuilder& rtf, const TextSink& sink) {
    rtf.BeginDocument();
    std::int64_t longest = 0;
    for (std::size_t r = 0; r < rows.size(); ++r)
        longest = std::max(longest, RowWidth(rows[r]));
    rtf.SetPage(longest);
    // The plain switch is the same after every run: made once.
    RtfBuilder probe = rtf;
    probe.text.clear();
    probe.SetPlainFont();
    const std::string plain = std::move(probe.text);
    // The builder's text is the buffer, so escaping stays the builder's own.
    std::string& out = rtf.text;
    out.reserve(kPiece + 4096);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ForEachRun(rows[r], [&](const auto& run, std::int64_t blanks) {
            AppendBlanks(out, blanks);
            if (run.style == 1)
                out += "\\ul ";
            if (PlainRtf(run.text))
                out += run.text;
            else
                rtf.AppendText(run.text);
            out += plain;
        });
        out += "\\par ";
        if (!Flush(out, sink, false))
            return false;
    }
    out += "}";
    return Flush(out, sink, true);
}

// The size of the text rendering, so a whole-string rendering allocates once.
template <class Rows> std::size_t TextSize(const Rows& rows) {
    std::size_t size = 0;
    for (std::size_t r = 0; r < rows.size(); ++r)
        size += static_cast<std::size_t>(RowWidth(rows[r])) + 2;
    return size;
}

template <class Rows> std::string Text(const Rows& rows) {
    std::string out;
    out.reserve(TextSize(rows));
    StreamText(rows, [&out](std::string_view piece) {
        out += piece;
        return true;
    });
    return out;
}

// Bytes RtfBuilder::AppendText writes for the text.
std::size_t EscapedSize(std::string_view text) {
    std::size_t size = 0;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        size += (c == '\\' || c == '{' || c == '}') ? 2 : (u < 0x20 || u > 0x7E) ? 4 : 1;
    }
    return size;
}

// An upper bound of the RTF body's size (the header and page words come on top): one allocation for the whole.
template <class Rows> std::size_t RtfBodySize(const Rows& rows, std::size_t plainSize) {
    std::size_t size = 1;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ForEachRun(rows[r], [&](const auto& run, std::int64_t blanks) {
            size += static_cast<std::size_t>(std::max<std::int64_t>(blanks, 0)) + EscapedSize(run.text) + 4 + plainSize;
        });
        size += 5;
    }
    return size;
}

// The header BeginDocument and SetPage write for the rows, and the plain switch written after every run.
template <class Rows> std::pair<std::string, std::string> RtfFrame(const Rows& rows, const RtfBuilder& rtf) {
    std::int64_t longest = 0;
    for (std::size_t r = 0; r < rows.size(); ++r)
        longest = std::max(longest, RowWidth(rows[r]));
    RtfBuilder probe = rtf;
    probe.BeginDocument();
    probe.SetPage(longest);
    std::string header = std::move(probe.text);
    probe.text.clear();
    probe.SetPlainFont();
    return {std::move(header), std::move(probe.text)};
}

// StreamRtf's output, counted as it would write it.
template <class Rows> std::size_t ExactRtfSize(const Rows& rows, const RtfBuilder& rtf) {
    const auto [header, plain] = RtfFrame(rows, rtf);
    std::size_t size = header.size() + 1; // the closing brace
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ForEachRun(rows[r], [&](const auto& run, std::int64_t blanks) {
            size += static_cast<std::size_t>(std::max<std::int64_t>(blanks, 0)) + (run.style == 1 ? 4 : 0) +
                    EscapedSize(run.text) + plain.size();
        });
        size += 5; // "\par "
    }
    return size;
}

template <class Rows> const std::string& Rtf(const Rows& rows, RtfBuilder& rtf) {
    RtfBuilder probe = rtf;
    probe.text.clear();
    probe.SetPlainFont();
    std::string whole;
    whole.reserve(RtfBodySize(rows, probe.text.size()) + 4096);
    StreamRtf(rows, rtf, [&whole](std::string_view piece) {
        whole += piece;
        return true;
    });
    rtf.text = std::move(whole);
    return rtf.text;
}

} // namespace

std::string RowsToText(const MapRows& rows) {
    return Text(rows);
}

std::string RowsToText(const MapRowStore& rows) {
    return Text(rows);
}

bool WriteRowsText(const MapRowStore& rows, const TextSink& sink) {
    return StreamText(rows, sink);
}

const std::string& RowsToRtf(const MapRows& rows, RtfBuilder& rtf) {
    return Rtf(rows, rtf);
}

const std::string& RowsToRtf(const MapRowStore& rows, RtfBuilder& rtf) {
    return Rtf(rows, rtf);
}

std::size_t RowsTextSize(const MapRowStore& rows) {
    return TextSize(rows);
}

std::size_t RowsRtfSize(const MapRowStore& rows, const RtfBuilder& rtf) {
    return ExactRtfSize(rows, rtf);
}

bool WriteRowsRtf(const MapRowStore& rows, RtfBuilder& rtf, const TextSink& sink) {
    const bool ok = StreamRtf(rows, rtf, sink);
    rtf.text.clear();
    return ok;
}
