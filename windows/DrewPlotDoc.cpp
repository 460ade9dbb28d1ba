#include "DrewPlotDoc.h"

bool CDrewPlotDoc::OnOpenDocument(const QString&) {
    return false;
}
