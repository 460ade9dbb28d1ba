// Per-user settings in sections and values, over QSettings in its native format (an INI file on Linux).
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QSettings;

namespace fw {

class Settings {
public:
    // The file is <config>/<organization>/<application>.conf.
    Settings(const QString& organization, const QString& application);
    ~Settings();

    // The stored decimal integer, or the default when the value is missing or not a whole number.
    long long GetProfileInt(const QString& section, const QString& entry, long long defaultValue) const;
    QString GetProfileString(const QString& section, const QString& entry, const QString& defaultValue = {}) const;
    // False when the value is missing or is not a binary value.
    bool GetProfileBinary(const QString& section, const QString& entry, QByteArray& bytes) const;

    void WriteProfileInt(const QString& section, const QString& entry, long long value);
    void WriteProfileString(const QString& section, const QString& entry, const QString& value);
    void WriteProfileBinary(const QString& section, const QString& entry, const QByteArray& bytes);
    void RemoveEntry(const QString& section, const QString& entry);
    void RemoveSection(const QString& section);

    // Writes pending changes to disk; false when the file could not be written.
    bool Flush();
    QString FileName() const;

private:
    static QString Key(const QString& section, const QString& entry) { return section + '/' + entry; }
    std::unique_ptr<QSettings> m_settings;
};

} // namespace fw
