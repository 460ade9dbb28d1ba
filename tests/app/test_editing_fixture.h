// A running program with one sequence window, for the editing, find and menu tests: load a text, drive the
// window with keys and commands, and read back what the user would see.
#pragma once

#include "CommandRouter.h"
#include "MainFrm.h"
#include "MessageBox.h"
#include "ProgramRun.h"
#include "TarvelleApp.h"
#include "TarvelleDoc.h"
#include "TarvelleView.h"

#include <QApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace edittest {

// The message texts go to Messages(), which the static helpers of the tests read.
class EditorTest : public apptest::ProgramRun {
protected:
    void SetUp() override {
        apptest::ProgramRun::SetUp();
        if (HasFatalFailure())
            return;
        Messages().clear();
        fw::MessageBox::SetResponder([](const fw::MessageBoxRequest& request) {
            Messages().push_back(request.text);
            return int(fw::IDOK);
        });
    }

    static std::vector<QString>& Messages() {
        static std::vector<QString> messages;
        return messages;
    }
    static fw::CommandRouter& Router() { return Main().Router(); }
    static CTarvelleView* View() { return dynamic_cast<CTarvelleView*>(Main().GetActiveView()); }
    static CTarvelleDoc* Doc() { return dynamic_cast<CTarvelleDoc*>(Main().GetActiveDocument()); }

    // The active window holds this text of this type, unmodified, laid out and drawn, with the caret at 0.
    static void Load(const std::string& text, char type = 'D', char topology = 'L') {
        CTarvelleDoc* doc = Doc();
        ASSERT_NE(doc, nullptr);
        doc->SetType(type);
        doc->SetTopology(topology);
        doc->SetSequence(text);
        doc->SetModifiedFlag(false);
        View()->setFocus();
        Settle();
        View()->MoveCaretTo(0);
        View()->m_nSelStart = View()->m_nSelEnd = 0;
    }
    // Runs what is queued (posted caret messages, update passes), paints the window and updates the actions.
    static void Settle() {
        QApplication::processEvents();
        if (CTarvelleView* view = View())
            view->viewport()->repaint();
        QApplication::processEvents();
        // The actions' states, as the update pass after an input event sets them (the shortcuts of
        // disabled actions do not fire).
        if (theApp.GetMainWnd())
            Router().UpdateAll();
    }
    static bool Enabled(int id) { return Router().Query(id).m_bEnabled; }
    static std::string Text() { return Doc()->GetSequence(); }
    static std::uint64_t SelLow() { return View()->SelectionLow(); }
    static std::uint64_t SelHigh() { return View()->SelectionHigh(); }
};

} // namespace edittest
