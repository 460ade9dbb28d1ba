// The document of the alignment windows (multiple alignments). It opens no file: a name with its
// template's extension opens nothing.
#pragma once

#include "Document.h"

class CAlignDoc : public fw::Document {
public:
    CAlignDoc() = default;

    bool OnOpenDocument(const QString& path) override;
};
