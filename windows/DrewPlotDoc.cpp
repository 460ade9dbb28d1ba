#include "DrewPlotDoc.h"

#include "AtomicFile.h"
#include "DrewPlotView.h"
#include "FileDialog.h"
#include "MessageBox.h"

#include <QFile>
#include <QGuiApplication>
#include <QMetaObject>

#include <charconv>

namespace {

const QString kDefaultXTitle = QStringLiteral("X-axis");
const QString kDefaultYTitle = QStringLiteral("Y-axis");
constexpr int kMaxFileName = 260;

} // namespace

CDrewPlotDoc::CDrewPlotDoc()
    : m_strXTitle(kDefaultXTitle), m_strYTitle(kDefaultYTitle), m_pNotifier(std::make_unique<QObject>()) {}

CDrewPlotDoc::~CDrewPlotDoc() {
    JoinWorker();
}

void CDrewPlotDoc::JoinWorker() {
    if (m_pWorker && m_pWorker->joinable())
        m_pWorker->join();
    m_pWorker.reset();
}

void CDrewPlotDoc::DeleteContents() {
    JoinWorker(); // the scorer cannot be interrupted
    m_strXTitle = kDefaultXTitle;
    m_strYTitle = kDefaultYTitle;
    m_nPointCount = -1;
    std::vector<float>().swap(m_values);
}

void CDrewPlotDoc::SetModifiedFlag(bool) {
    fw::Document::SetModifiedFlag(false);
    QString title = GetTitle();
    if (title.contains(QStringLiteral(" *"))) {
        title.remove(QStringLiteral(" *"));
        SetTitle(title);
    }
}

bool CDrewPlotDoc::OnOpenDocument(const QString&) {
    return false;
}

int CDrewPlotDoc::PointCount() const {
    const int all = static_cast<int>(std::min<std::size_t>(m_values.size(), INT_MAX));
    return m_nPointCount < 0 ? all : std::min(m_nPointCount, all);
}

bool CDrewPlotDoc::StartNucleosomeWorker() {
    if (!m_pJob || IsWorkerRunning())
        return false;
    JoinWorker(); // a finished earlier run
    m_bWorkerRunning.store(true, std::memory_order_release);
    m_pWorker = std::make_unique<std::thread>([this] { NucleosomeThreadProc(); });
    return true;
}

void CDrewPlotDoc::NucleosomeThreadProc() {
    bool ok = false;
    try {
        ok = m_pJob && m_pJob->Compute();
    } catch (...) {
        // Out of memory: the plot stays empty and the run still ends.
        m_values.clear();
        ok = false;
    }
    if (ok) {
        m_nPointCount = static_cast<int>(std::min<std::uint64_t>(NucleosomeScoreCount(m_pJob->length), INT_MAX));
        m_nFirstX = NucleosomeFirstDyad(m_pJob->start);
    }
    if (m_nProgress.load() < 100)
        m_nProgress.store(100);
    m_bWorkerRunning.store(false, std::memory_order_release);
    QMetaObject::invokeMethod(
        m_pNotifier.get(), [this] { UpdateAllViews(nullptr); }, Qt::QueuedConnection);
}

std::string CDrewPlotDoc::ValuesText(const std::vector<float>& values) {
    std::string text;
    text.reserve(values.size() * 10);
    char buffer[40];
    for (float v : values) {
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(v), std::chars_format::general, 6);
        text.append(buffer, result.ptr);
        text.append("\r\n");
    }
    return text;
}

bool CDrewPlotDoc::IsMetafilePath(const QString& path) {
    const qsizetype dot = path.lastIndexOf('.');
    const QString extension = dot < 0 ? path : path.mid(dot + 1);
    return extension.compare(QLatin1String("emf"), Qt::CaseInsensitive) == 0;
}

bool CDrewPlotDoc::OnSaveDocument(const QString& path) {
    std::string bytes;
    if (IsMetafilePath(path)) {
        CDrewPlotView* view = nullptr;
        for (fw::View* v : GetViews()) {
            if ((view = dynamic_cast<CDrewPlotView*>(v)))
                break;
        }
        if (!view)
            return false;
        const QByteArray emf = view->RenderMetafile();
        bytes.assign(emf.constData(), static_cast<std::size_t>(emf.size()));
    } else {
        if (IsWorkerRunning())
            return false; // the values are still being written
        bytes = ValuesText(m_values);
    }
    const bool ok = WriteFileAtomically(QFile::encodeName(path).toStdString(), bytes);
    SetModifiedFlag(false);
    return ok;
}

bool CDrewPlotDoc::DoSave(const QString&, bool replace) {
    fw::FileDialogRequest request;
    request.open = false;
    request.filters = {QStringLiteral("Enhanced Metafile (*.emf)"), QStringLiteral("Text file (*.txt)")};
    request.selectedFilter = 0;
    request.defaultSuffix = QStringLiteral("emf");
    request.confirmOverwrite = true;
    QString name = GetTitle().left(kMaxFileName);
    QWidget* parent = nullptr;
    if (!GetViews().empty())
        parent = GetViews().front()->GetWidget()->window();
    if (!fw::FileDialog::Run(request, name, parent))
        return false;
    if (!OnSaveDocument(name)) {
        fw::MessageBox::Show(QStringLiteral("Failed to save document."));
        return false;
    }
    if (replace)
        SetPathName(name, false);
    return true;
}
