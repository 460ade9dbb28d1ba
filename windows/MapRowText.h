// The two renderings of a result window's rows: plain 8-bit text and RTF. Both place each run at its column by
// blanks after the previous run, so columns line up in any fixed-pitch reader.
#pragma once

#include "RtfBuilder.h"
#include "TextMapModel.h"

#include <functional>
#include <string>
#include <string_view>

// Takes the rendering piece by piece (pieces of about a megabyte); false stops the writing.
using TextSink = std::function<bool(std::string_view)>;

// Each row's runs after blanks up to their columns (none when the gap is 0 or less), rows ending in CR LF.
std::string RowsToText(const MapRows& rows);
std::string RowsToText(const MapRowStore& rows);
bool WriteRowsText(const MapRowStore& rows, const TextSink& sink);
// BeginDocument on the builder (its face and size set by the caller), SetPage for the longest row, then each row
// as in RowsToText with "\ul " before a style-1 run, SetPlainFont after every run and "\par " per row; "}" at the
// end. Returns the builder's text.
const std::string& RowsToRtf(const MapRows& rows, RtfBuilder& rtf);
const std::string& RowsToRtf(const MapRowStore& rows, RtfBuilder& rtf);
// The same RTF handed to the sink in pieces; the builder's text is left empty.
bool WriteRowsRtf(const MapRowStore& rows, RtfBuilder& rtf, const TextSink& sink);
// The exact sizes of the two renderings, in one walk over the rows and without making them, so that a copy can
// be checked against the memory there is and then made in one buffer of its size.
std::size_t RowsTextSize(const MapRowStore& rows);
std::size_t RowsRtfSize(const MapRowStore& rows, const RtfBuilder& rtf);
