/*
 * Lists every open sequence document by title and lets the user pick several of one type.
 * CollectSequenceDocuments fills m_docsByTitle before Run, and Run's first call builds the list
 * from it. OnSelectionChanged enforces the single type through each item's stored image index.
 * accept copies the selected names and documents in list order, and GetSelectedSequences turns
 * those documents into upper-cased texts.
 */
#include "AlignDlg.h"

#include "Application.h"
#include "DocManager.h"
#include "DocTemplate.h"
#include "Icons.h"
#include "ResourceIds.h"
#include "TarvelleDoc.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

std::function<bool(CAlignDialog&)> g_responder;
// Holds each item's image index, so ItemImage can read back the type and refused state.
constexpr int kImageRole = Qt::UserRole + 1;

// Each type gets an even index; the odd index after it is its refused icon, which SetItemImage
// reaches by adding 1.
int ImageOfType(char type) {
    switch (type) {
    case 'D':
        return 0;
    case 'R':
        return 2;
    case 'P':
        return 4;
    default:
        return 6;
    }
}

} // namespace

CAlignDialog::CAlignDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Tarvelle"));
    setObjectName(QStringLiteral("IDD_ALIGN_%1").arg(IDD_ALIGN));
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("%1").arg(IDC_ALIGN_LIST));
    m_list->setColumnCount(1);
    m_list->setHeaderLabels({QStringLiteral("Align Sequences")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setIconSize(QSize(16, 16));
    m_list->header()->setStretchLastSection(true);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Align"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAlignDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAlignDialog::reject);
    layout->addWidget(buttons);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &CAlignDialog::OnSelectionChanged);
}

void CAlignDialog::SetResponder(std::function<bool(CAlignDialog&)> responder) {
    g_responder = std::move(responder);
}

void CAlignDialog::CollectSequenceDocuments() {
    m_docsByTitle.clear();
    fw::Application* app = fw::Application::Instance();
    fw::DocManager* manager = app ? app->GetDocManager() : nullptr;
    if (!manager)
        return;
    for (const auto& docTemplate : manager->GetTemplates()) {
        for (const auto& document : docTemplate->GetDocuments()) {
            auto* doc = dynamic_cast<CTarvelleDoc*>(document.get());
            if (!doc)
                continue;
            // Assigning by key means the map, and so the list, is ordered by key.
            m_docsByTitle[BaseTitle(doc->GetTitle())] = doc;
        }
    }
}

void CAlignDialog::OnInitDialog() {
    // Guarded so a second Run does not add the items twice.
    if (m_initialised)
        return;
    m_initialised = true;
    m_list->setUpdatesEnabled(false);
    for (const auto& [key, doc] : m_docsByTitle) {
        auto* item = new QTreeWidgetItem(m_list, QStringList{key});
        item->setData(0, kImageRole, -1);
        SetItemImage(m_list->indexOfTopLevelItem(item), ImageOfType(doc->GetType()));
    }
    m_list->setUpdatesEnabled(true);
}

bool CAlignDialog::Run() {
    OnInitDialog();
    if (g_responder)
        return g_responder(*this) ? (accept(), true) : false;
    return exec() == QDialog::Accepted;
}

void CAlignDialog::SetItemImage(int row, int image) {
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    if (!item)
        return;
    item->setData(0, kImageRole, image);
    // The icon is looked up at an offset of image from IDI_ALIGN_DNA.
    item->setIcon(0, AlignItemIcon(IDI_ALIGN_DNA + image));
}

QStringList CAlignDialog::ItemTexts() const {
    QStringList texts;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        texts << m_list->topLevelItem(i)->text(0);
    return texts;
}

int CAlignDialog::ItemImage(int row) const {
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    return item ? item->data(0, kImageRole).toInt() : -1;
}

void CAlignDialog::ClickItem(int row) {
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    if (!item)
        return;
    // Toggle acts like a Ctrl-click, and the change goes through OnSelectionChanged like a user's.
    m_list->selectionModel()->select(m_list->model()->index(row, 0), QItemSelectionModel::Toggle);
}

// The first index selected fixes m_selectedImage, and a deselection never clears it. Example: with
// DNA (0) chosen, selecting a protein item (4) refuses it, turns its icon to 5 and deselects it.
// Odd images are left as they are, so a refused item is never bumped twice.
void CAlignDialog::OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    // The list reports changes after the fact: a refused selection is taken back at once.
    std::vector<int> refused;
    for (const QModelIndex& index : selected.indexes()) {
        const int row = index.row();
        const int image = ItemImage(row);
        if (m_selectedImage == -1)
            m_selectedImage = image;
        if (image != m_selectedImage) {
            refused.push_back(row);
            if (image % 2 == 0)
                SetItemImage(row, image + 1);
        }
    }
    for (const QModelIndex& index : deselected.indexes()) {
        const int image = ItemImage(index.row());
        if (m_selectedImage == -1 || image == m_selectedImage)
            m_selectedImage = image;
    }
    if (refused.empty())
        return;
    for (int row : refused)
        m_list->selectionModel()->select(m_list->model()->index(row, 0), QItemSelectionModel::Deselect);
    m_list->viewport()->update();
}

void CAlignDialog::accept() {
    // Walks the list in order and keeps only selected items whose text is still a key in
    // m_docsByTitle.
    m_selectedNames.clear();
    m_selectedDocs.clear();
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (!m_list->selectionModel()->isSelected(m_list->model()->index(i, 0)))
            continue;
        const auto found = m_docsByTitle.find(item->text(0));
        if (found == m_docsByTitle.end())
            continue;
        m_selectedNames.push_back(found->first);
        m_selectedDocs.push_back(found->second);
    }
    QDialog::accept();
}

std::vector<std::string> CAlignDialog::GetSelectedSequences() const {
    std::vector<std::string> texts;
    texts.reserve(m_selectedDocs.size());
    for (const CTarvelleDoc* doc : m_selectedDocs) {
        // The blank sits at index 0, and the loop from 1 upper-cases only ASCII a to z after it.
        std::string text = " " + doc->GetSequence();
        for (std::size_t i = 1; i < text.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (c >= 'a' && c <= 'z')
                text[i] = static_cast<char>(c - 'a' + 'A');
        }
        texts.push_back(std::move(text));
    }
    return texts;
}
