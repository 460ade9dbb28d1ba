// The open and save file dialogs.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace fw {

struct FileDialogRequest {
    bool open = true;
    QString title;
    QString folder;
    QStringList filters; // "Description (*.ext)" entries, in order
    int selectedFilter = 0;
    QString defaultSuffix; // without the dot
    bool mustExist = false;
    bool confirmOverwrite = true;
    bool pickFolder = false; // the folder picker: folder is where it opens, the answer a folder
};

// The extension a filter entry names ("fas" for "Fasta files (*.fas)"); empty for "*" and "*.*".
QString FilterExtension(const QString& filter);
// Every extension a filter entry names ("png" and "jpg" for "Images (*.png *.jpg)").
QStringList FilterExtensions(const QString& filter);
// The name a save dialog writes: a file name without extension takes the chosen filter's (the default suffix
// when that filter names none). Where the dialog offers certain forms only (no filter of all files), a name
// whose extension is none of theirs takes the chosen one's as well, so that it never claims another form than
// the one written: "x.txt" saved where only metafiles are offered is "x.txt.emf". An offered extension, in
// any case, stays as typed.
QString SavedFileName(const QString& fileName, const QStringList& filters, int chosenFilter,
                      const QString& defaultSuffix);

// The file an open dialog opens for a typed name: the name itself when a file of that name exists, else, when
// the name has no extension, the name with the default suffix (which need not exist either).
QString OpenedFileName(const QString& fileName, const QString& defaultSuffix);

class FileDialog {
public:
    // Shows the dialog with fileName proposed; on OK fileName is the chosen path and true is returned. A
    // save dialog's path is named by SavedFileName; its question before replacing a file asks about that name.
    // An open dialog's is named by OpenedFileName; where the file must exist, the dialog says so when it does
    // not and stays open.
    static bool Run(const FileDialogRequest& request, QString& fileName, QWidget* parent = nullptr);
    // The folder picker, opened on folder; on OK folder is the chosen one and true is returned.
    static bool PickFolder(const QString& title, QString& folder, QWidget* parent = nullptr);
    // Tests answer dialogs (the folder picker too) without showing them.
    static void SetResponder(std::function<bool(const FileDialogRequest&, QString&)> responder);
    // The same, choosing a filter as well (it starts as the request's selected filter).
    static void SetResponder(std::function<bool(const FileDialogRequest&, QString&, int& chosenFilter)> responder);
};

} // namespace fw
