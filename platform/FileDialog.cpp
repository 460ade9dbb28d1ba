#include "FileDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace fw {

namespace {
std::function<bool(const FileDialogRequest&, QString&, int&)> g_responder;
}

QString FilterExtension(const QString& filter) {
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([^*.;() ]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString WithFilterExtension(const QString& fileName, const QString& filter, const QString& defaultSuffix) {
    if (fileName.isEmpty() || QFileInfo(fileName).fileName().contains('.'))
        return fileName;
    const QString extension = FilterExtension(filter);
    const QString suffix = extension.isEmpty() ? defaultSuffix : extension;
    return suffix.isEmpty() ? fileName : fileName + '.' + suffix;
}

bool FileDialog::Run(const FileDialogRequest& request, QString& fileName, QWidget* parent) {
    if (g_responder) {
        int chosen = request.selectedFilter;
        if (!g_responder(request, fileName, chosen))
            return false;
        if (!request.open)
            fileName = WithFilterExtension(fileName, request.filters.value(chosen), request.defaultSuffix);
        return true;
    }
    QFileDialog dialog(parent ? parent : QApplication::activeWindow(), request.title, request.folder);
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.open && request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(request.filters);
    if (request.selectedFilter >= 0 && request.selectedFilter < request.filters.size())
        dialog.selectNameFilter(request.filters[request.selectedFilter]);
    // The dialog adds its default suffix to a name typed without one: keep it the chosen filter's, so that
    // its question before replacing a file asks about the name really written.
    auto suffixOf = [&request](const QString& filter) {
        const QString extension = FilterExtension(filter);
        return request.open || extension.isEmpty() ? request.defaultSuffix : extension;
    };
    dialog.setDefaultSuffix(suffixOf(dialog.selectedNameFilter()));
    QObject::connect(&dialog, &QFileDialog::filterSelected,
                     [&dialog, &suffixOf](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    if (!request.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().front();
    if (!request.open)
        fileName = WithFilterExtension(fileName, dialog.selectedNameFilter(), request.defaultSuffix);
    return true;
}

bool FileDialog::PickFolder(const QString& title, QString& folder, QWidget* parent) {
    FileDialogRequest request;
    request.title = title;
    request.folder = folder;
    request.pickFolder = true;
    if (g_responder) {
        int filter = 0;
        return g_responder(request, folder, filter);
    }
    const QString chosen = QFileDialog::getExistingDirectory(parent ? parent : QApplication::activeWindow(), title,
                                                             folder, QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return false;
    folder = chosen;
    return true;
}

void FileDialog::SetResponder(std::function<bool(const FileDialogRequest&, QString&)> responder) {
    if (!responder) {
        g_responder = nullptr;
        return;
    }
    g_responder = [responder = std::move(responder)](const FileDialogRequest& r, QString& name, int&) {
        return responder(r, name);
    };
}

void FileDialog::SetResponder(std::function<bool(const FileDialogRequest&, QString&, int&)> responder) {
    g_responder = std::move(responder);
}

} // namespace fw
