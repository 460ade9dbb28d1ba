// The document of one sequence window: the residue letters with their type and topology.
#pragma once

#include "CodonTable.h"
#include "Document.h"
#include "SequenceAlphabets.h"

#include <QString>

#include <string>

class CTarvelleDoc : public fw::Document {
public:
    CTarvelleDoc();

    // "Degenerate DNA", "Protein", "RNA", else "DNA".
    QString GetTypeName() const;

    bool OnNewDocument() override;
    void DeleteContents() override;
    bool OnOpenDocument(const QString& path) override;

    char m_chTopology = 'L';
    char m_chType = 'D';
    std::string m_strSequence;
    std::string m_strName;
    SequenceAlphabets m_alphabets;
    CodonTable m_codonTable;
};
