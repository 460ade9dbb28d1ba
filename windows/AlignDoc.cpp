#include "AlignDoc.h"

bool CAlignDoc::OnOpenDocument(const QString&) {
    return false;
}
