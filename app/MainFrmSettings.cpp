// Loading and saving the settings: loops over the settings table, then the window placement.
#include "MainFrm.h"

#include "Settings.h"
#include "SettingsTable.h"
#include "TarvelleApp.h"
#include "UserEnzymeFile.h"
#include "WindowPlacement.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace {

QString PlacementSection() {
    return QString::fromLatin1(kPlacementSection);
}
QString PlacementKey() {
    return QString::fromLatin1(kPlacementKey);
}

// The first-run folder in the user's data folder is made on first use with the sample sequences laid beside
// the program copied into it; a folder the user chose is never touched.
void PrepareDefaultSequenceFolder(const QString& folder) {
    if (folder != DefaultSequenceFolder() || QFileInfo::exists(folder))
        return;
    if (!QDir().mkpath(folder))
        return;
    const QDir samples(GetProgramFolder() + "sequences");
    for (const QFileInfo& file : samples.entryInfoList(QDir::Files | QDir::Readable))
        QFile::copy(file.filePath(), folder + '/' + file.fileName());
}

} // namespace

void CMainFrame::LoadSettings() {
    const fw::Settings& s = theApp.GetSettings();
    if (IsFirstRun(s)) {
        InstallDefaultSettings();
        return;
    }
    ::LoadSettings(s, theApp);
    PrepareDefaultSequenceFolder(theApp.m_strSequenceDir);
}

void CMainFrame::InstallDefaultSettings() {
    ::InstallDefaultSettings(theApp);
    PrepareDefaultSequenceFolder(theApp.m_strSequenceDir);
    // Add and Remove never write into the program folder: the user edits a copy of its enzyme file.
    theApp.m_strEnzymeFile = UserEnzymeFile(theApp.m_strEnzymeFile);
}

void CMainFrame::SaveSettings() {
    fw::Settings& s = theApp.GetSettings();
    ::SaveSettings(s, theApp);
    s.WriteProfileBinary(PlacementSection(), PlacementKey(), GetWindowPlacement().Encode());
    s.Flush();
}

void CMainFrame::LoadPlacement() {
    QByteArray bytes;
    fw::WindowPlacement placement;
    if (!theApp.GetSettings().GetProfileBinary(PlacementSection(), PlacementKey(), bytes) || !placement.Decode(bytes))
        return;
    // A window saved against the screen's top-left corner, off every screen or larger than any opens where
    // the system puts it.
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    if (placement.left > 0 && placement.top > 0 && fw::PlacementFitsScreens(placement, areas))
        SetWindowPlacement(placement);
}
