#include "FindDlgTool.h"

#include "MainFrame.h"
#include "TarvelleApp.h"
#include "TarvelleView.h"

#include <QGuiApplication>

CFindToolDialog::CFindToolDialog(const QString& caption) {
    setWindowTitle(caption);
    setModal(false);
}

void CFindToolDialog::ShowOver(QWidget* owner) {
    if (!m_bCreated) {
        // A tool window of the main window: it stays above it, leaves the taskbar alone and goes with it.
        setParent(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        if (CanBeTranslucent())
            setWindowOpacity(kOpacity / 255.0);
        m_bCreated = true;
    }
    adjustSize();
    if (owner) {
        const QPoint centre = owner->frameGeometry().center();
        move(centre - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    activateWindow();
}

QWidget* CFindToolDialog::GetDlgItem(int id) const {
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

bool CFindToolDialog::CanBeTranslucent() {
    const QString platform = QGuiApplication::platformName();
    return !platform.startsWith(QLatin1String("wayland")) && platform != QLatin1String("offscreen") &&
           platform != QLatin1String("minimal") && platform != QLatin1String("vnc");
}

void CFindToolDialog::SetDlgItem(int id, QWidget* control) {
    m_items[id] = control;
}

CTarvelleView* CFindToolDialog::ActiveSequenceView() {
    fw::MainFrame* main = theApp.GetMainWnd();
    return main ? dynamic_cast<CTarvelleView*>(main->GetActiveView()) : nullptr;
}

void CFindToolDialog::RequestCommandUpdate() {
    theApp.RequestCommandUpdate();
}
