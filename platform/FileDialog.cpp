#include "FileDialog.h"

#include "MessageBox.h"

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
    return FilterExtensions(filter).value(0);
}

QStringList FilterExtensions(const QString& filter) {
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([^*.;() ]+)"));
    QStringList extensions;
    for (QRegularExpressionMatchIterator it = pattern.globalMatch(filter); it.hasNext();)
        extensions << it.next().captured(1);
    return extensions;
}

QString SavedFileName(const QString& fileName, const QStringList& filters, int chosenFilter,
                      const QString& defaultSuffix) {
    if (fileName.isEmpty())
        return fileName;
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf('.');
    const QString chosen = FilterExtension(filters.value(chosenFilter));
    const QString suffix = chosen.isEmpty() ? defaultSuffix : chosen;
    if (suffix.isEmpty())
        return fileName;
    if (dot < 0)
        return fileName + '.' + suffix;
    // A dialog that offers all files lets any name stand; one that offers certain forms writes only those.
    const QString extension = name.mid(dot + 1);
    for (const QString& filter : filters) {
        const QStringList offered = FilterExtensions(filter);
        if (offered.isEmpty())
            return fileName;
        for (const QString& own : offered) {
            if (!extension.isEmpty() && extension.compare(own, Qt::CaseInsensitive) == 0)
                return fileName;
        }
    }
    return fileName.endsWith('.') ? fileName + suffix : fileName + '.' + suffix;
}

QString OpenedFileName(const QString& fileName, const QString& defaultSuffix) {
    if (fileName.isEmpty() || defaultSuffix.isEmpty() || QFileInfo::exists(fileName))
        return fileName;
    if (QFileInfo(fileName).fileName().contains('.'))
        return fileName;
    return fileName + '.' + defaultSuffix;
}

namespace {

// The dialog asks before replacing the file it was given; when the saved name is another, the question is
// about that one instead, and none is asked about the typed name, which is not written.
class SaveFileDialog : public QFileDialog {
public:
    SaveFileDialog(QWidget* parent, const FileDialogRequest& request)
        : QFileDialog(parent, request.title, request.folder), m_request(request) {}

    void accept() override {
        const QStringList files = selectedFiles();
        if (acceptMode() == AcceptOpen) {
            AcceptOpened(files);
            return;
        }
        const bool asks = m_request.confirmOverwrite;
        if (acceptMode() == AcceptSave && asks && !files.isEmpty() && !QFileInfo(files.front()).isDir()) {
            const QString saved =
                SavedFileName(files.front(), m_request.filters,
                              static_cast<int>(nameFilters().indexOf(selectedNameFilter())), m_request.defaultSuffix);
            if (saved != files.front()) {
                if (QFileInfo::exists(saved) &&
                    MessageBox::Show(QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                         .arg(QFileInfo(saved).fileName()),
                                     MessageButtons::YesNo, MessageIcon::Warning, this) != IDYES)
                    return;
                setOption(DontConfirmOverwrite, true);
            }
        }
        QFileDialog::accept();
        // Still open (a folder was entered): the next name is asked about again.
        if (isVisible())
            setOption(DontConfirmOverwrite, !asks);
    }

private:
    // The dialog's own check of an existing file would look for the name with the default suffix only, and
    // its Open button stays grey for a name its filter hides: the name is resolved and checked here instead.
    void AcceptOpened(const QStringList& files) {
        if (m_request.mustExist && !files.isEmpty() && !QFileInfo(files.front()).isDir()) {
            const QString opened = OpenedFileName(files.front(), m_request.defaultSuffix);
            if (!QFileInfo(opened).isFile()) {
                MessageBox::Show(QStringLiteral("%1\nFile not found.\nPlease verify the correct file name was given.")
                                     .arg(QFileInfo(opened).fileName()),
                                 MessageButtons::Ok, MessageIcon::Warning, this);
                return;
            }
        }
        QFileDialog::accept();
    }

    const FileDialogRequest& m_request;
};

} // namespace

bool FileDialog::Run(const FileDialogRequest& request, QString& fileName, QWidget* parent) {
    if (g_responder) {
        int chosen = request.selectedFilter;
        if (!g_responder(request, fileName, chosen))
            return false;
        if (!request.open)
            fileName = SavedFileName(fileName, request.filters, chosen, request.defaultSuffix);
        return true;
    }
    SaveFileDialog dialog(parent ? parent : QApplication::activeWindow(), request);
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Any name may be typed; an open dialog checks it when it is accepted.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(request.filters);
    if (request.selectedFilter >= 0 && request.selectedFilter < request.filters.size())
        dialog.selectNameFilter(request.filters[request.selectedFilter]);
    // The save dialog adds its default suffix to a name typed without one: keep it the chosen filter's. The
    // open dialog has none of its own, so that a typed name is first taken as it stands.
    if (!request.open) {
        auto suffixOf = [&request](const QString& filter) {
            const QString extension = FilterExtension(filter);
            return extension.isEmpty() ? request.defaultSuffix : extension;
        };
        dialog.setDefaultSuffix(suffixOf(dialog.selectedNameFilter()));
        QObject::connect(&dialog, &QFileDialog::filterSelected,
                         [&dialog, suffixOf](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    }
    if (!request.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().front();
    // A platform's own dialog returns the name as typed.
    if (request.open)
        fileName = OpenedFileName(fileName, request.defaultSuffix);
    else
        fileName = SavedFileName(fileName, request.filters,
                                 static_cast<int>(request.filters.indexOf(dialog.selectedNameFilter())),
                                 request.defaultSuffix);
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
