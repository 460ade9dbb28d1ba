#include "MultDocManager.h"

CMultDocManager::CMultDocManager(const QString& extensions, const QString& descriptions)
    : m_extensions(extensions.split(';', Qt::SkipEmptyParts)),
      m_descriptions(descriptions.split(';', Qt::SkipEmptyParts)) {
    m_extensions << QString();
    m_descriptions << QString();
}
