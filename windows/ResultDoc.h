// The document of the result windows (translation, listing, restriction and factor results). It opens no file: a name
// with its template's extension opens nothing.
#pragma once

#include "Document.h"

class CResultDoc : public fw::Document {
public:
    CResultDoc() = default;

    bool OnOpenDocument(const QString& path) override;
};
