/*
 * Runs the factor database's lookups as SELECT DISTINCT statements with bound text parameters.
 * RunChunked splits a value list into IN (...) groups no larger than the database's parameter
 * limit and feeds every row of each statement to a callback. The callbacks of the two public
 * queries drop rows a QSet has already seen, so a row found by several chunks appears once, in
 * first-read order.
 */
#include "FactorQueries.h"

#include <QSet>

namespace factordb {

namespace {

// "?, ?, ?" for n values.
QString Placeholders(qsizetype n) {
    // One placeholder per value, comma-separated: n = 3 gives "?, ?, ?".
    QString text;
    for (qsizetype i = 0; i < n; ++i)
        text += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return text;
}

// Runs the query once per chunk of values (once with no condition when there are none).
template <class OnRow>
void RunChunked(CSqliteDB& db, const QString& select, const QString& filterColumn, const QStringList& values,
                OnRow onRow) {
    if (values.isEmpty()) {
        for (CSqliteQuery q = db.ExecQuery(select); !q.Eof(); q.NextRow())
            onRow(q);
        return;
    }
    // At least one value per chunk, so the loop advances even when the reported limit is zero or
    // negative; 2500 values with a limit of 999 run as chunks of 999, 999 and 502.
    const qsizetype chunk = std::max(1, db.ParameterLimit());
    for (qsizetype start = 0; start < values.size(); start += chunk) {
        const QStringList part = values.mid(start, chunk);
        // Each chunk gets its own statement text, with exactly as many placeholders as values
        // bound to it.
        const QString sql = select + QStringLiteral(" WHERE ") + filterColumn + QStringLiteral(" IN (") +
                            Placeholders(part.size()) + QStringLiteral(")");
        for (CSqliteQuery q = db.ExecQuery(sql, part); !q.Eof(); q.NextRow())
            onRow(q);
    }
}

} // namespace

void QueryColumn(CSqliteDB& db, const char* column, const char* filterColumn, const QStringList& filter,
                 QStringList& rows) {
    const QString name = QString::fromLatin1(column);
    // For the column Kingdom this reads "SELECT DISTINCT f.Kingdom AS Kingdom FROM Factor AS f".
    const QString select =
        QStringLiteral("SELECT DISTINCT f.%1 AS %1 FROM %2 AS f").arg(name, QString::fromLatin1(kFactor));
    QSet<QString> seen;
    int index = -1;
    RunChunked(db, select, QStringLiteral("f.") + QString::fromLatin1(filterColumn), filter,
               [&](const CSqliteQuery& q) {
                   // The index is looked up on the first row only and reused for later chunks,
                   // whose statements select the same column.
                   if (index < 0)
                       index = q.FieldIndex(name);
                   const QString value = q.FieldValue(index);
                   if (!seen.contains(value)) {
                       seen.insert(value);
                       rows << value;
                   }
               });
}

void QueryBindingSequences(CSqliteDB& db, const QStringList& factors, std::vector<std::pair<QString, QString>>& rows) {
    // Each factor row reaches its sequences through Reference: Factor.Number to Reference.Number,
    // then Reference.Reference to Sequence.Reference.
    const QString select = QStringLiteral("SELECT DISTINCT f.Factor AS Factor, s.Sequence AS Sequence "
                                          "FROM Factor AS f "
                                          "INNER JOIN Reference AS r ON r.Number = f.Number "
                                          "INNER JOIN Sequence AS s ON s.Reference = r.Reference");
    QSet<QPair<QString, QString>> seen;
    int factorIndex = -1;
    int sequenceIndex = -1;
    RunChunked(db, select, QStringLiteral("f.Factor"), factors, [&](const CSqliteQuery& q) {
        if (factorIndex < 0) {
            factorIndex = q.FieldIndex(QString::fromLatin1(kFactor));
            sequenceIndex = q.FieldIndex(QString::fromLatin1(kSequence));
        }
        QPair<QString, QString> row(q.FieldValue(factorIndex), q.FieldValue(sequenceIndex));
        if (!seen.contains(row)) {
            seen.insert(row);
            rows.emplace_back(row.first, row.second);
        }
    });
}

} // namespace factordb
