// The editor's Analyze commands that work on the selection or the whole sequence: the property dialogs and
// the listing.
#include "TarvelleView.h"

#include "HelixParamsDlg.h"
#include "MessageBox.h"
#include "ProteinPropertiesDlg.h"
#include "ResourceIds.h"
#include "Resources.h"
#include "TarvelleDoc.h"

void CTarvelleView::RegisterAnalyzeCommands() {
    // The enabling rules are the document's.
    OnCommand(ID_ANALYZE_PHYSICOCHEMICAL, [this] { OnAnalyzePhysicochemical(); });
}

void CTarvelleView::OnAnalyzePhysicochemical() {
    CTarvelleDoc* doc = GetDocument();
    if (!doc)
        return;
    std::string text = GetSelectedText();
    if (text.empty())
        text = doc->m_strSequence;
    const char type = doc->m_chType;
    if (type == 'D' || type == 'R') {
        if (text.size() < 3) {
            fw::MessageBox::Show(fw::LoadString(IDS_CALCULATION_REQUIRES_3BP));
            return;
        }
        CHelixParamsDialog dialog(text, type, this);
        dialog.exec();
    } else if (type == 'P' && !text.empty()) {
        CProteinPropertiesDialog dialog(text, this);
        dialog.exec();
    }
}
