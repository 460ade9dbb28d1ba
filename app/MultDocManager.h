// The document manager of the sequence files: one template reads and writes six file types. It owns the
// list of types, builds the Open and Save As filters from it and opens both dialogs in the sequence folder.
#pragma once

#include "DocManager.h"

#include <QString>
#include <QStringList>

namespace fw {
struct FileDialogRequest;
}

class CMultDocManager : public fw::DocManager {
public:
    // Both lists are split at ';' (empty tokens skipped); each array ends with one empty end mark.
    CMultDocManager(const QString& extensions, const QString& descriptions);

    // Open: every type and All Files; Save As: the types the writer produces (those ahead of the read-only
    // ones) and All Files. Both start in the sequence folder with the first filter selected and the default
    // extension "seq". True when the user chose a file; fileName then holds it.
    bool DoPromptFileName(QString& fileName, int titleId, bool open, fw::DocTemplate* docTemplate) override;

    // Appends the type at m_nNextFilter to the request's filters and advances the index; the end mark and a
    // template without a filter of its own append nothing. With defaultExtension, the entry's extension
    // (without its dot) becomes the dialog's default extension and the entry its selected filter.
    void AppendFilterEntry(fw::DocTemplate* docTemplate, fw::FileDialogRequest& request, QString* defaultExtension);

    // The dialog filter of one type: "Tarvelle files (*.seq)".
    static QString FilterEntry(const QString& description, const QString& extension);
    // The last filter; "*" rather than "*.*" so that files without an extension are listed too.
    static QString AllFilesFilter();

    int m_nNextFilter = 0;
    QStringList m_extensions;
    QStringList m_descriptions;
};
