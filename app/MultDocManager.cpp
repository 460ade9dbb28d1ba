/*
 * Builds the Open and Save As file-dialog requests from the parallel extension and description
 * lists. DoPromptFileName resets the cursor m_nNextFilter, and each AppendFilterEntry call
 * consumes at most one type. An All Files entry always closes the filter list.
 */
#include "MultDocManager.h"

#include "DocTemplate.h"
#include "FileDialog.h"
#include "Resources.h"
#include "SequenceFile.h"
#include "TarvelleApp.h"

CMultDocManager::CMultDocManager(const QString& extensions, const QString& descriptions)
    : m_extensions(extensions.split(';', Qt::SkipEmptyParts)),
      m_descriptions(descriptions.split(';', Qt::SkipEmptyParts)) {
    // The pair of empty entries is the end mark: reaching it advances the cursor but appends
    // nothing.
    m_extensions << QString();
    m_descriptions << QString();
}

QString CMultDocManager::FilterEntry(const QString& description, const QString& extension) {
    // Example: description "Tarvelle files" with extension ".seq" gives the pattern "(*.seq)" and
    // the entry "Tarvelle files (*.seq)"; a description already ending in that pattern comes back
    // unchanged.
    const QString pattern = QStringLiteral("(*") + extension + QLatin1Char(')');
    // The descriptions already name their pattern; Qt reads the pattern from the parentheses.
    if (description.endsWith(pattern))
        return description;
    return description + QLatin1Char(' ') + pattern;
}

QString CMultDocManager::AllFilesFilter() {
    return QStringLiteral("All Files (*)");
}

void CMultDocManager::AppendFilterEntry(fw::DocTemplate* docTemplate, fw::FileDialogRequest& request,
                                        QString* defaultExtension) {
    // A template without its own filter strings returns before the cursor moves, so the next call
    // sees the same type again.
    if (!docTemplate || docTemplate->GetDocString(fw::DocTemplate::filterExt).isEmpty() ||
        docTemplate->GetDocString(fw::DocTemplate::filterName).isEmpty())
        return;
    if (m_nNextFilter < 0 || m_nNextFilter >= m_extensions.size() || m_nNextFilter >= m_descriptions.size())
        return;
    const QString extension = m_extensions[m_nNextFilter];
    const QString description = m_descriptions[m_nNextFilter];
    ++m_nNextFilter;
    if (extension.isEmpty() || description.isEmpty())
        return;
    if (defaultExtension) {
        *defaultExtension = extension.mid(1);
        request.defaultSuffix = *defaultExtension;
        request.selectedFilter = static_cast<int>(request.filters.size());
    }
    request.filters << FilterEntry(description, extension);
}

bool CMultDocManager::DoPromptFileName(QString& fileName, int titleId, bool open, fw::DocTemplate* docTemplate) {
    m_nNextFilter = 0;
    fw::FileDialogRequest request;
    request.open = open;
    request.title = fw::LoadString(titleId);
    request.folder = theApp.m_strSequenceDir;
    // Open: the file must exist; Save As: the folder must, and replacing a file asks first.
    request.mustExist = open;
    request.confirmOverwrite = true;

    QString defaultExtension;
    if (docTemplate) {
        AppendFilterEntry(docTemplate, request, &defaultExtension);
    } else if (!GetTemplates().empty()) {
        fw::DocTemplate* first = GetTemplates().front().get();
        // Save As offers the forms the writer produces, which lead the list.
        const qsizetype count = open ? m_descriptions.size() : static_cast<qsizetype>(WrittenSequenceFileFormCount());
        for (qsizetype i = 0; i < count; ++i)
            AppendFilterEntry(first, request, i == 0 ? &defaultExtension : nullptr);
    }
    request.filters << AllFilesFilter();
    return fw::FileDialog::Run(request, fileName);
}
