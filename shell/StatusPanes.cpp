/*
 * Reads and writes the status bar's panes through the app state's bar pointer, which may be null.
 */
#include "StatusPanes.h"

#include "AppState.h"
#include "StatusBar.h"

void SetStatusPaneText(int pane, const QString& text) {
    if (fw::StatusBar* bar = AppState().m_pStatusBar)
        bar->SetPaneText(pane, text);
}

QString GetStatusPaneText(int pane) {
    fw::StatusBar* bar = AppState().m_pStatusBar;
    return bar ? bar->GetPaneText(pane) : QString();
}

void BlankStatusPanes() {
    // Relies on the pane numbers running without a gap from selection to topology.
    for (int pane = kPaneSelection; pane <= kPaneTopology; ++pane)
        SetStatusPaneText(pane, QString());
}
