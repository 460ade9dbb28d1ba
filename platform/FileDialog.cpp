#include "FileDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace fw {

namespace {
std::function<bool(const FileDialogRequest&, QString&)> g_responder;
}

bool FileDialog::Run(const FileDialogRequest& request, QString& fileName, QWidget* parent) {
    if (g_responder)
        return g_responder(request, fileName);
    QFileDialog dialog(parent ? parent : QApplication::activeWindow(), request.title, request.folder);
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.open && request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(request.filters);
    if (request.selectedFilter >= 0 && request.selectedFilter < request.filters.size())
        dialog.selectNameFilter(request.filters[request.selectedFilter]);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().front();
    return true;
}

bool FileDialog::PickFolder(const QString& title, QString& folder, QWidget* parent) {
    FileDialogRequest request;
    request.title = title;
    request.folder = folder;
    request.pickFolder = true;
    if (g_responder)
        return g_responder(request, folder);
    const QString chosen = QFileDialog::getExistingDirectory(parent ? parent : QApplication::activeWindow(), title,
                                                             folder, QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return false;
    folder = chosen;
    return true;
}

void FileDialog::SetResponder(std::function<bool(const FileDialogRequest&, QString&)> responder) {
    g_responder = std::move(responder);
}

} // namespace fw
