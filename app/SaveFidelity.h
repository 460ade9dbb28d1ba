// The words of the question asked before a save that would lose what a file holds: the engine tells what
// the program does not keep of a file (CheckSaveOver), this names it for the user.
#pragma once

#include "SequenceFile.h"

#include <QString>

// "its COMMENT and FEATURES lines, which Tarvelle does not keep", "its Strider form, which Tarvelle reads but
// cannot write"; empty when the file can be written back whole.
QString UnkeptContent(const SaveOverCheck& check);

// The same for the file at path; empty when there is no such file or it can be written back whole.
QString UnkeptContentOfFile(const QString& path);
