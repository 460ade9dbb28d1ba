/*
 * Wraps the SQLite C API. CSqliteDB holds one read-only connection, and ExecQuery returns a
 * CSqliteQuery whose constructor prepares the statement, binds every value as text and steps to
 * the first row before the caller sees it. Callers then read FieldValue while Eof is false and
 * advance with NextRow. Each failure throws CSqliteException carrying SQLite's result code and
 * message.
 */
#include "SqliteDb.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace {

// Prefers the connection's own message, which describes the latest failure; without a connection
// it falls back to the generic text for the code.
[[noreturn]] void Throw(sqlite3* db, int code) {
    throw CSqliteException(code, db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
}

} // namespace

CSqliteQuery::CSqliteQuery(sqlite3* db, const QString& sql, const QStringList& values) : m_db(db) {
    if (!db)
        throw CSqliteException(SQLITE_MISUSE, "database not open");
    const QByteArray text = sql.toUtf8();
    int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        Throw(db, rc);
    }
    for (int i = 0; i < values.size(); ++i) {
        const QByteArray value = values[i].toUtf8();
        // Parameters are numbered from 1, hence i + 1; SQLITE_TRANSIENT makes SQLite copy the
        // bytes, since value is destroyed at the end of each pass.
        rc = sqlite3_bind_text(m_stmt, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            Throw(db, rc);
        }
    }
    // Stepping here positions the query on its first row, so a query that yields no rows reports
    // Eof at once.
    Step();
}

CSqliteQuery::~CSqliteQuery() {
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

// The moved-from query keeps no statement, so its destructor finalizes nothing, and it reports
// Eof, so reading it throws.
CSqliteQuery::CSqliteQuery(CSqliteQuery&& other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt), m_bEof(other.m_bEof) {
    other.m_stmt = nullptr;
    other.m_bEof = true;
}

// Any code other than ROW or DONE is an error; Eof is set before throwing so the query cannot be
// read afterwards.
void CSqliteQuery::Step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        m_bEof = false;
    } else if (rc == SQLITE_DONE) {
        m_bEof = true;
    } else {
        m_bEof = true;
        Throw(m_db, rc);
    }
}

int CSqliteQuery::FieldIndex(const QString& name) const {
    if (m_stmt) {
        const QByteArray wanted = name.toUtf8();
        const int count = sqlite3_column_count(m_stmt);
        for (int i = 0; i < count; ++i)
            if (const char* column = sqlite3_column_name(m_stmt, i); column && wanted == column)
                return i;
    }
    throw CSqliteException(SQLITE_ERROR, "no column " + name.toStdString());
}

QString CSqliteQuery::FieldValue(int column) const {
    if (!m_stmt || m_bEof || column < 0 || column >= sqlite3_column_count(m_stmt))
        throw CSqliteException(SQLITE_RANGE, "no such field");
    // Text is fetched before its byte count, as SQLite requires for the count to describe the
    // converted text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    if (!text)
        return QString(); // NULL
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
}

void CSqliteQuery::NextRow() {
    if (!m_stmt || m_bEof)
        throw CSqliteException(SQLITE_MISUSE, "no row");
    Step();
}

CSqliteDB::~CSqliteDB() {
    Close();
}

void CSqliteDB::Open(const QString& path) {
    // An earlier connection is closed first, so a failed Open leaves the object closed.
    Close();
    // SQLite opens the file with a blocking open: a pipe no one writes to would hold the program for good.
    // Asking what the path names does not open it.
    if (!QFileInfo(path).isFile())
        throw CSqliteException(SQLITE_CANTOPEN, "not a regular file");
    const QByteArray name = path.toUtf8();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        // A failed open can still hand back a handle, which must be freed; the message is copied
        // out before closing.
        sqlite3_close(db);
        throw CSqliteException(rc, message);
    }
    m_db = db;
    // Reapplies the stored timeout, so a value set while closed takes effect on the new
    // connection.
    SetBusyTimeout(m_nBusyTimeout);
}

void CSqliteDB::SetBusyTimeout(int milliseconds) {
    m_nBusyTimeout = milliseconds;
    if (m_db)
        sqlite3_busy_timeout(m_db, milliseconds);
}

CSqliteQuery CSqliteDB::ExecQuery(const QString& sql, const QStringList& values) {
    return CSqliteQuery(m_db, sql, values);
}

int CSqliteDB::ParameterLimit() const {
    return m_db ? sqlite3_limit(m_db, SQLITE_LIMIT_VARIABLE_NUMBER, -1) : 999;
}

void CSqliteDB::Close() {
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}
