// A thin wrapper over the SQLite C API for the factor database: a connection opened read-only, queries
// prepared with every value bound as a text parameter, rows read by column name. Every failure throws
// CSqliteException, which the pages catch.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

class CSqliteException : public std::runtime_error {
public:
    CSqliteException(int code, const std::string& message) : std::runtime_error(message), m_nCode(code) {}
    int ErrorCode() const { return m_nCode; }

private:
    int m_nCode;
};

// The rows of one prepared statement, positioned on its first row when made.
class CSqliteQuery {
public:
    CSqliteQuery(sqlite3* db, const QString& sql, const QStringList& values);
    ~CSqliteQuery();
    CSqliteQuery(CSqliteQuery&& other) noexcept;
    CSqliteQuery(const CSqliteQuery&) = delete;
    CSqliteQuery& operator=(const CSqliteQuery&) = delete;

    bool Eof() const { return m_bEof; }
    // The index of a result column by its name (the alias when the query gives one); throws when none.
    int FieldIndex(const QString& name) const;
    // The current row's text of a column; a NULL column is the empty text.
    QString FieldValue(int column) const;
    void NextRow();

private:
    void Step();

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_bEof = true;
};

class CSqliteDB {
public:
    CSqliteDB() = default;
    ~CSqliteDB();
    CSqliteDB(const CSqliteDB&) = delete;
    CSqliteDB& operator=(const CSqliteDB&) = delete;

    // Opens an existing regular file read-only; nothing is ever created. Throws when it cannot be opened
    // or names anything else (a pipe, a device, a folder), which is never opened.
    void Open(const QString& path);
    bool IsOpen() const { return m_db != nullptr; }
    void SetBusyTimeout(int milliseconds);
    // Prepares the query, binds each value as text to the parameters in order and steps to the first row.
    CSqliteQuery ExecQuery(const QString& sql, const QStringList& values = {});
    // The most parameters one statement may bind.
    int ParameterLimit() const;
    void Close();

private:
    sqlite3* m_db = nullptr;
    int m_nBusyTimeout = 60000;
};
