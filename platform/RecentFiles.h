// The recent-file list: newest first, stored as "File1".."FileN" in its own section.
#pragma once

#include <QString>
#include <QStringList>

namespace fw {

class Settings;

class RecentFiles {
public:
    explicit RecentFiles(int size, QString section = QStringLiteral("Recent File List"),
                         QString entryFormat = QStringLiteral("File%1"));

    void Load(const Settings& settings);
    void Save(Settings& settings) const;
    // Puts the path first; an entry already in the list moves up; the oldest falls off.
    void Add(const QString& path);
    void Remove(int index);
    int Size() const { return m_nSize; }
    const QStringList& Entries() const { return m_entries; }

private:
    int m_nSize;
    QString m_section;
    QString m_entryFormat;
    QStringList m_entries;
};

} // namespace fw
