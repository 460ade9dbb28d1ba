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

class FileDialog {
public:
    // Shows the dialog with fileName proposed; on OK fileName is the chosen path and true is returned.
    static bool Run(const FileDialogRequest& request, QString& fileName, QWidget* parent = nullptr);
    // The folder picker, opened on folder; on OK folder is the chosen one and true is returned.
    static bool PickFolder(const QString& title, QString& folder, QWidget* parent = nullptr);
    // Tests answer dialogs (the folder picker too) without showing them.
    static void SetResponder(std::function<bool(const FileDialogRequest&, QString&)> responder);
};

} // namespace fw
