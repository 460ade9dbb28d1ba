/*
 * Wraps a heap-held per-user QSettings in native format. Each section and entry pair becomes one
 * slash-joined key. Values are read back with type checks and defaults, and changes are synced to
 * disk on Flush and on destruction.
 */
#include "Settings.h"

#include <QSettings>

namespace fw {

Settings::Settings(const QString& organization, const QString& application)
    : m_settings(
          std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organization, application)) {}

Settings::~Settings() {
    // Syncing here means changes made since the last Flush reach disk without an explicit call.
    m_settings->sync();
}

long long Settings::GetProfileInt(const QString& section, const QString& entry, long long defaultValue) const {
    const QVariant v = m_settings->value(Key(section, entry));
    if (!v.isValid())
        return defaultValue;
    bool ok = false;
    // The value's string form is trimmed before parsing, so text " 42 " reads as 42, while "4x" or
    // an empty value falls back to the default.
    const long long n = v.toString().trimmed().toLongLong(&ok);
    return ok ? n : defaultValue;
}

QString Settings::GetProfileString(const QString& section, const QString& entry, const QString& defaultValue) const {
    const QVariant v = m_settings->value(Key(section, entry));
    // Binary values and string lists give the default instead of a converted string.
    if (!v.isValid() || v.typeId() == QMetaType::QByteArray || v.typeId() == QMetaType::QStringList)
        return defaultValue;
    return v.toString();
}

bool Settings::GetProfileBinary(const QString& section, const QString& entry, QByteArray& bytes) const {
    const QVariant v = m_settings->value(Key(section, entry));
    // A missing value is an invalid QVariant, which also fails this type test, so bytes stays
    // untouched on both failures.
    if (v.typeId() != QMetaType::QByteArray)
        return false;
    bytes = v.toByteArray();
    return true;
}

void Settings::WriteProfileInt(const QString& section, const QString& entry, long long value) {
    m_settings->setValue(Key(section, entry), value);
}

void Settings::WriteProfileString(const QString& section, const QString& entry, const QString& value) {
    m_settings->setValue(Key(section, entry), value);
}

void Settings::WriteProfileBinary(const QString& section, const QString& entry, const QByteArray& bytes) {
    m_settings->setValue(Key(section, entry), bytes);
}

void Settings::RemoveEntry(const QString& section, const QString& entry) {
    m_settings->remove(Key(section, entry));
}

void Settings::RemoveSection(const QString& section) {
    // Passing just the section name as the key removes every key grouped under it.
    m_settings->remove(section);
}

bool Settings::Flush() {
    m_settings->sync();
    // sync itself returns nothing; the status read after it tells whether writing failed.
    return m_settings->status() == QSettings::NoError;
}

QString Settings::FileName() const {
    return m_settings->fileName();
}

} // namespace fw
