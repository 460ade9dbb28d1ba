// The sequence choice of Analyze > Align...: every open sequence document under its title without the
// extension, several selectable, all of one type (the first selection fixes it; an item of another type
// that the user tries to select is refused and shows its refused icon from then on).
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <map>
#include <string>
#include <vector>

class CTarvelleDoc;
class QTreeWidget;
class QItemSelection;

class CAlignDialog : public QDialog {
    Q_OBJECT
public:
    explicit CAlignDialog(QWidget* parent = nullptr);

    // Every sequence document of every template under its key (its title up to the last '.'); a later document
    // with the same key replaces the earlier one. Called before the dialog is shown.
    void CollectSequenceDocuments();
    // Shows the dialog (or asks the test responder); true on Align.
    bool Run();
    // One text per chosen document, in list order: a blank, then its letters upper-cased.
    std::vector<std::string> GetSelectedSequences() const;

    // The list's item texts and image indexes (0 DNA, 2 RNA, 4 protein, 6 other; odd: refused), in list order.
    QStringList ItemTexts() const;
    int ItemImage(int row) const;
    // Selects (or deselects) an item as a click with Ctrl does, under the one-type rule.
    void ClickItem(int row);
    // Tests answer the dialog without showing it: the responder may click items and returns true for Align.
    static void SetResponder(std::function<bool(CAlignDialog&)> responder);

    int m_selectedImage = -1;
    std::vector<QString> m_selectedNames;
    std::vector<CTarvelleDoc*> m_selectedDocs;
    // Keys compare by UTF-16 code units, as QString's operator< does.
    std::map<QString, CTarvelleDoc*> m_docsByTitle;

protected:
    void accept() override; // OnOK

private:
    void OnInitDialog();
    void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void SetItemImage(int row, int image);

    QTreeWidget* m_list = nullptr;
    bool m_initialised = false;
};
