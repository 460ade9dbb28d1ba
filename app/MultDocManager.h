// The document manager of the sequence files: one template reads and writes six file types.
#pragma once

#include "DocManager.h"

#include <QString>
#include <QStringList>

class CMultDocManager : public fw::DocManager {
public:
    // Both lists are split at ';' (empty tokens skipped); each array ends with one empty end mark.
    CMultDocManager(const QString& extensions, const QString& descriptions);

    int m_nNextFilter = 0;
    QStringList m_extensions;
    QStringList m_descriptions;
};
