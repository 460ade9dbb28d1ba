// What saving a sequence over the file it was read from would lose: the program keeps the letters, type,
// topology and native comment only, and writes no Strider form.
#pragma once

#include "SequenceFile.h"

#include <QString>

#include <string_view>

// Names what a save in the program's forms would not keep of a file read in the given form, with the reason
// ("its COMMENT and FEATURES lines, which Tarvelle does not keep"), or gives an empty text when the file
// can be written back whole. baseName is the file name without folder and extension, the title the FASTA
// writer gives its record. Linear in the text's length.
QString UnkeptContent(SequenceFileForm form, std::string_view text, std::string_view baseName);

// The content of the file at path that a save over it would lose; empty when there is no such file or it
// can be written back whole.
QString UnkeptContentOfFile(const QString& path);
