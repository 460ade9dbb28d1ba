// The four queries of the factor database: kingdoms, species of kingdoms, factors of species, and the
// binding sequences of factors. Table and column names are constants and every value is a bound text
// parameter. An empty value list means no condition. Value lists longer than one statement may bind run
// in chunks; the merged rows equal one query's, each distinct row once, in the order first read.
#pragma once

#include "SqliteDb.h"

#include <utility>
#include <vector>

namespace factordb {

inline constexpr const char* kKingdom = "Kingdom";
inline constexpr const char* kSpecies = "Species";
inline constexpr const char* kFactor = "Factor";
inline constexpr const char* kSequence = "Sequence";

// The distinct values of a Factor column (Kingdom, Species or Factor), filtered by another column's values.
// Throws CSqliteException on any failure. Rows read before a failure are kept in rows.
void QueryColumn(CSqliteDB& db, const char* column, const char* filterColumn, const QStringList& filter,
                 QStringList& rows);
// Distinct (factor, sequence) pairs of the given factors (every factor when none is given).
void QueryBindingSequences(CSqliteDB& db, const QStringList& factors, std::vector<std::pair<QString, QString>>& rows);

} // namespace factordb
