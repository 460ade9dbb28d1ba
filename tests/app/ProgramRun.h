// One run of the program for each test: fresh settings, the program started, its message boxes answered OK
// with their texts kept; at the end the dialogs answer as by default again, nothing asks to save, and the run
// ends. A fixture that needs the first sequence window takes SequenceWindowRun.
#pragma once

#include "AppTestSupport.h"
#include "DocManager.h"
#include "Document.h"
#include "FileDialog.h"
#include "MainFrame.h"
#include "MessageBox.h"
#include "TarvelleApp.h"
#include "TarvelleDoc.h"
#include "TarvelleView.h"

#include <QApplication>
#include <QSize>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace apptest {

class ProgramRun : public testing::Test {
protected:
    void SetUp() override {
        ClearSettings();
        ASSERT_TRUE(StartApp());
        m_messages.clear();
        fw::MessageBox::SetResponder([this](const fw::MessageBoxRequest& r) {
            m_messages << r.text;
            return int(fw::IDOK);
        });
    }
    void TearDown() override {
        fw::FileDialog::SetResponder([](const fw::FileDialogRequest&, QString&) { return false; });
        fw::MessageBox::SetResponder([](const fw::MessageBoxRequest&) { return int(fw::IDOK); });
        if (theApp.GetMainWnd() && theApp.GetDocManager()) {
            for (fw::Document* d : theApp.GetDocManager()->GetDocuments())
                d->SetModifiedFlag(false);
        }
        if (theApp.GetMainWnd())
            EndApp();
    }
    static fw::MainFrame& Main() { return *theApp.GetMainWnd(); }
    static std::vector<fw::Document*> Documents() { return theApp.GetDocManager()->GetDocuments(); }

    QStringList m_messages;
};

// The run with its start-up sequence window at hand, the main frame first resized to mainSize if one is given.
class SequenceWindowRun : public ProgramRun {
protected:
    explicit SequenceWindowRun(QSize mainSize = {}) : m_mainSize(mainSize) {}
    void SetUp() override {
        ProgramRun::SetUp();
        if (HasFatalFailure())
            return;
        if (m_mainSize.isValid())
            theApp.GetMainWnd()->resize(m_mainSize);
        QApplication::processEvents();
        view = dynamic_cast<CTarvelleView*>(theApp.GetMainWnd()->GetActiveView());
        ASSERT_NE(view, nullptr);
        doc = view->GetDocument();
        ASSERT_NE(doc, nullptr);
    }

    CTarvelleView* view = nullptr;
    CTarvelleDoc* doc = nullptr;

private:
    QSize m_mainSize;
};

} // namespace apptest
