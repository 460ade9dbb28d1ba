#include "ResultDoc.h"

bool CResultDoc::OnOpenDocument(const QString&) {
    return false;
}
