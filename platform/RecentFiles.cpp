/*
 * Keeps a bounded, newest-first list of absolute file paths and moves it to and from one settings
 * section, one entry per position numbered from 1 through the entry format. Load rebuilds the list
 * from the settings, Add and Remove edit it in memory, and Save replaces the whole section with
 * it.
 */
#include "RecentFiles.h"

#include "Settings.h"

#include <QFileInfo>

namespace fw {

RecentFiles::RecentFiles(int size, QString section, QString entryFormat)
    : m_nSize(size), m_section(std::move(section)), m_entryFormat(std::move(entryFormat)) {}

void RecentFiles::Load(const Settings& settings) {
    m_entries.clear();
    // Empty or missing slots are skipped. With size 4 and only File1 and File3 set, the list holds
    // two paths, which the next Save renumbers as File1 and File2.
    for (int i = 1; i <= m_nSize; ++i) {
        const QString path = settings.GetProfileString(m_section, m_entryFormat.arg(i));
        if (!path.isEmpty())
            m_entries << path;
    }
}

void RecentFiles::Save(Settings& settings) const {
    // Clearing the section first drops slots past the current count, such as a File4 left over
    // after a Remove.
    settings.RemoveSection(m_section);
    for (int i = 0; i < m_entries.size(); ++i)
        settings.WriteProfileString(m_section, m_entryFormat.arg(i + 1), m_entries[i]);
}

void RecentFiles::Add(const QString& path) {
    // Storing the absolute path makes a relative and an absolute spelling of one file the same
    // entry, so removeAll finds the duplicate.
    const QString full = QFileInfo(path).absoluteFilePath();
    m_entries.removeAll(full);
    m_entries.prepend(full);
    while (m_entries.size() > m_nSize)
        m_entries.removeLast();
}

void RecentFiles::Remove(int index) {
    if (index >= 0 && index < m_entries.size())
        m_entries.removeAt(index);
}

} // namespace fw
