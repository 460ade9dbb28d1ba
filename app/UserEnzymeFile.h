// The user's own copy of the program's enzyme file, which Add and Remove may rewrite.
#pragma once

#include <QString>

// The copy of source under "<user data folder>/Tarvelle/Enzymes/", made when missing (an existing copy is
// kept as it is); source itself when no copy exists and none can be made.
QString UserEnzymeFile(const QString& source);
