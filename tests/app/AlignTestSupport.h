// Shared by the alignment window tests: sequence documents made in the running program, Analyze > Align
// answered by choosing list rows, and the progress dialog's log.
#pragma once

#include "AlignDlg.h"
#include "AlignDoc.h"
#include "AlignView.h"
#include "AppTestSupport.h"
#include "DocManager.h"
#include "DocTemplate.h"
#include "FastaRecords.h"
#include "MainFrame.h"
#include "MessageBox.h"
#include "ProgramRun.h"
#include "ProgressDialog.h"
#include "ResourceIds.h"
#include "TarvelleApp.h"
#include "TarvelleDoc.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace aligntest {

using testtools::FastaRecord;
using testtools::ReadFasta;

// Four globins, the alignment fixture of the aligner tests too.
inline std::string Globins() {
    return TARVELLE_TEST_DATA "/alignment/globins4.fasta";
}

class AlignWindow : public apptest::ProgramRun {
protected:
    void SetUp() override {
        apptest::ProgramRun::SetUp();
        if (HasFatalFailure())
            return;
        // The start-up window is closed: only the test's documents count.
        for (fw::Document* d : theApp.GetDocManager()->GetDocuments())
            d->OnCloseDocument();
        fw::ProgressDialog::SetLog(&m_log);
    }
    void TearDown() override {
        fw::ProgressDialog::SetLog(nullptr);
        CAlignDialog::SetResponder({});
        apptest::ProgramRun::TearDown();
    }

    // A new sequence document of the type, titled as given.
    static CTarvelleDoc* NewSequence(const QString& title, const std::string& sequence, char type) {
        fw::DocTemplate* sequences = theApp.GetDocManager()->GetTemplates().front().get();
        auto* doc = dynamic_cast<CTarvelleDoc*>(sequences->OpenDocumentFile(QString()));
        if (!doc)
            return nullptr;
        doc->ApplyEdit({.kind = SequenceEdit::Kind::Load,
                        .text = sequence,
                        .letter = type,
                        .topology = doc->GetTopology(),
                        .name = doc->GetName(),
                        .modifies = false});
        doc->SetTitle(title);
        return doc;
    }
    // Runs Analyze > Align..., choosing the list rows given; the new alignment document or null.
    CAlignDoc* Align(const std::vector<int>& rows) {
        CAlignDialog::SetResponder([this, rows](CAlignDialog& dialog) {
            m_listTexts = dialog.ItemTexts();
            for (int row : rows)
                dialog.ClickItem(row);
            return true;
        });
        const std::size_t before = AlignDocuments().size();
        theApp.GetMainWnd()->Router().Execute(ID_ANALYZE_ALIGN);
        const std::vector<CAlignDoc*> after = AlignDocuments();
        return after.size() > before ? after.back() : nullptr;
    }
    static std::vector<CAlignDoc*> AlignDocuments() {
        std::vector<CAlignDoc*> docs;
        for (const auto& d : theApp.m_pAlignTemplate->GetDocuments())
            docs.push_back(dynamic_cast<CAlignDoc*>(d.get()));
        return docs;
    }
    static CAlignView* ViewOf(CAlignDoc* doc) {
        return doc && !doc->GetViews().empty() ? dynamic_cast<CAlignView*>(doc->GetViews().front()) : nullptr;
    }

    QStringList m_listTexts;
    std::vector<fw::ProgressLogEntry> m_log;
};

} // namespace aligntest
