// What the options pages share: the decimal readers and formats (C locale, whatever the user's locale),
// drop-down lists chosen by the beginning of a text, radio groups with no choice, "an edit over an
// always-open list", and a page base that registers its controls under their dialog ids.
#pragma once

#include "PropertySheet.h"
#include "SettingsTable.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QRadioButton;

// The decimal integer a text begins with: leading blanks, a sign, digits; 0 when it begins with no
// number. Values beyond the int range are limited to it.
std::int32_t ReadDecimalInt(const QString& text);
// Same as ReadDecimalInt for 64-bit unsigned numbers; false when the text begins with no number.
bool ReadDecimalUInt64(const QString& text, std::uint64_t& value);
// The decimal number a text begins with: blanks, a sign, digits with a point and an exponent; 0 when it
// begins with no number ("inf", "nan" and hexadecimal texts are none). Limited to +-FLT_MAX.
float ReadDecimalFloat(const QString& text);
// "%d"
QString FormatInt(std::int64_t value);
// "%.<decimals>f"
QString FormatFixed(double value, int decimals);

// The plain settings (texts and numbers) of this run through their rows of the settings table, so the pages
// keep no list of their own. A number outside the row's bounds is not stored (false).
QString SettingText(const TextSetting& row);
void SetSettingText(const TextSetting& row, const QString& text);
long long SettingNumber(const NumberSetting& row);
bool SetSettingNumber(const NumberSetting& row, long long value);

// The first item beginning with text, ignoring case; -1 when none does.
int FindPrefix(const QStringList& items, const QString& text);
// A drop-down list shows the first item beginning with text, or no choice.
void SetListText(QComboBox* list, const QString& text);
// The chosen item's text; "" with no choice.
QString GetListText(const QComboBox* list);

// The index of the checked button, -1 when none is.
int GetRadio(const std::vector<QRadioButton*>& group);
// Checks the button of that index; any other index leaves none checked.
void SetRadio(const std::vector<QRadioButton*>& group, int index);

// An edit over an always-open list: choosing an item puts its text into the edit.
class CEditList : public QWidget {
    Q_OBJECT
public:
    explicit CEditList(bool sorted);

    QLineEdit* Edit() const { return m_edit; }
    QListWidget* List() const { return m_list; }

    void Clear();
    // Adds an item (in sorted place when the list sorts) and returns nothing; the list keeps its choice.
    void AddItem(const QString& text);
    void AddItems(const QStringList& texts);
    bool Contains(const QString& text) const;
    int Count() const;
    QString ItemText(int index) const;
    QStringList Items() const;
    int CurrentIndex() const;
    // Chooses an item (its text into the edit); -1 clears the choice and leaves the edit.
    void SetCurrentIndex(int index);
    // Chooses the first item beginning with text, ignoring case; false (nothing changed) when none does.
    bool SelectPrefix(const QString& text);
    // Chooses the item equal to text; false when there is none.
    bool SelectExact(const QString& text);
    QString Text() const;
    void SetText(const QString& text);
    // Whether the focus is in the edit or the list.
    bool HasFocusWithin() const;

signals:
    void selectionChanged();
    void textEdited(const QString& text);
    void focusLost();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    QListWidget* m_list;
    bool m_bSorted;
};

// A page that builds its controls in code, each under its dialog id.
class COptionsPage : public fw::PropertyPage {
    Q_OBJECT
public:
    explicit COptionsPage(const QString& caption) : fw::PropertyPage(caption) {}

protected:
    QComboBox* MakeList(int id, const QStringList& items);
    QLineEdit* MakeEdit(int id, bool digitsOnly = false);
    QCheckBox* MakeCheck(int id, const QString& text);
    QRadioButton* MakeRadio(int id, const QString& text);
    QAbstractButton* MakeButton(int id, const QString& text);
    // A radio group: the buttons in order, the first of the group first; none need be checked.
    std::vector<QRadioButton*> MakeRadioGroup(const std::vector<std::pair<int, QString>>& buttons);
    void Register(int id, QWidget* control) { SetDlgItem(id, control); }
};

// "0", "10", ... up to last in steps.
QStringList NumberItems(int first, int last, int step);
