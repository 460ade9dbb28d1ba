#include "TarvelleDoc.h"

#include "SequenceFile.h"
#include "TarvelleApp.h"

#include <QFile>

CTarvelleDoc::CTarvelleDoc() : m_codonTable(QFile::encodeName(theApp.m_strCodonFile).toStdString()) {
    m_chTopology = 'L';
    m_chType = 'D';
}

QString CTarvelleDoc::GetTypeName() const {
    switch (m_chType) {
    case 'G':
        return QStringLiteral("Degenerate DNA");
    case 'P':
        return QStringLiteral("Protein");
    case 'R':
        return QStringLiteral("RNA");
    default:
        return QStringLiteral("DNA");
    }
}

bool CTarvelleDoc::OnNewDocument() {
    return fw::Document::OnNewDocument();
}

void CTarvelleDoc::DeleteContents() {
    m_chTopology = 'L';
    m_chType = 'D';
    m_strSequence.clear();
}

bool CTarvelleDoc::OnOpenDocument(const QString& path) {
    SequenceFileContent content = ReadSequenceFile(QFile::encodeName(path).toStdString());
    if (!content.fileRead)
        return false;
    char type = content.type;
    // The type dialog for files that do not tell their type comes with the document itself; until then
    // such a file opens as DNA.
    if (type == 0) {
        type = 'D';
        m_alphabets.RemoveInvalid(content.sequence, type);
    }
    m_strSequence = std::move(content.sequence);
    m_chType = type;
    m_chTopology = content.topology;
    m_strName = std::move(content.comment);
    SetModifiedFlag(false);
    return true;
}
