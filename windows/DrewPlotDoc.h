// The document of the plot windows (profile and nucleosome plots). It opens no file: a name with its
// template's extension opens nothing.
#pragma once

#include "Document.h"

class CDrewPlotDoc : public fw::Document {
public:
    CDrewPlotDoc() = default;

    bool OnOpenDocument(const QString& path) override;
};
