/*
 * Shared helpers for the options pages. Lenient parsers turn edit text into numbers, read only a
 * leading number and ignore what follows. Locale-free formatters turn numbers back into text. Thin
 * wrappers read and write setting rows through the application state, and further helpers choose
 * items in combo boxes and radio groups. CEditList pairs an edit with a list, and the COptionsPage
 * factories register each control they make under its id.
 */
#include "OptionsControls.h"

#include "AppState.h"
#include "SettingsTable.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QIntValidator>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The text as 8-bit, from its first non-blank character; characters outside Latin-1 end any number.
std::string Trimmed(const QString& text) {
    std::string s = text.toLatin1().toStdString();
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    return s.substr(i);
}

} // namespace

// Leading blanks, an optional sign, then digits up to the first non-digit: "  -12abc" gives -12,
// and text with no digit after the sign gives 0. Capping at 2^31 lets "-2147483648" come out
// exact. Positive values are capped at 2147483647, so "99999999999" gives the maximum and its
// negative gives the minimum.
std::int32_t ReadDecimalInt(const QString& text) {
    const std::string s = Trimmed(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    if (i >= s.size() || !IsDigit(s[i]))
        return 0;
    // Accumulate with saturation: any run of digits is a number, however long.
    std::int64_t value = 0;
    constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    for (; i < s.size() && IsDigit(s[i]); ++i)
        value = std::min<std::int64_t>(value * 10 + (s[i] - '0'), kLimit);
    if (negative)
        return std::int32_t(-value);
    return std::int32_t(std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

// Only a plus sign is taken, so "-1" returns false and leaves value alone. Text after the digits
// is ignored, and a digit run beyond 2^64-1 stores the maximum instead of failing.
bool ReadDecimalUInt64(const QString& text, std::uint64_t& value) {
    const std::string s = Trimmed(text);
    std::size_t i = s.size() > 0 && s[0] == '+' ? 1 : 0;
    if (i >= s.size() || !IsDigit(s[i]))
        return false;
    std::uint64_t v = 0;
    const auto [ptr, ec] = std::from_chars(s.data() + i, s.data() + s.size(), v);
    (void)ptr;
    value = ec == std::errc::result_out_of_range ? std::numeric_limits<std::uint64_t>::max() : v;
    return true;
}

float ReadDecimalFloat(const QString& text) {
    const std::string s = Trimmed(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    // A number starts with a digit or with a point before a digit; "inf", "nan" and "0x" never get this far
    // as anything but their leading digit.
    const bool startsNumber = i < s.size() && (IsDigit(s[i]) || (s[i] == '.' && i + 1 < s.size() && IsDigit(s[i + 1])));
    if (!startsNumber)
        return 0;
    double value = 0;
    const char* first = s.data() + i;
    const auto [ptr, ec] = std::from_chars(first, s.data() + s.size(), value, std::chars_format::general);
    // Example: "1e400" overflows the double with a positive exponent and becomes DBL_MAX; "1e-400"
    // has a negative exponent and becomes 0.
    if (ec == std::errc::result_out_of_range) {
        // Too large, or too small to tell from zero: which one the exponent and the integer part say.
        const std::string_view number(first, std::size_t(ptr - first));
        const std::size_t e = number.find_first_of("eE");
        const bool negativeExponent = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
        const std::string_view integer = number.substr(0, std::min(number.find('.'), e));
        const bool zeroInteger = integer.find_first_not_of('0') == std::string_view::npos;
        value = negativeExponent || (zeroInteger && e == std::string_view::npos) ? 0.0 : DBL_MAX;
    } else if (ec != std::errc()) {
        return 0;
    }
    // The clamp keeps the float conversion in range: "1e300" fits a double but ends as FLT_MAX.
    // The sign is applied afterwards, so "-1e300" gives -FLT_MAX.
    value = std::min(value, double(FLT_MAX));
    return float(negative ? -value : value);
}

// Thirty-two characters hold any signed 64-bit value, and to_chars writes no locale separators.
QString FormatInt(std::int64_t value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

// The fixed form from to_chars ignores the locale, so the point is always '.'. A result that does
// not fit the buffer yields "0".
QString FormatFixed(double value, int decimals) {
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return QStringLiteral("0");
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

QString SettingText(const TextSetting& row) {
    return row.Get(AppState());
}

void SetSettingText(const TextSetting& row, const QString& text) {
    row.Set(AppState(), text);
}

long long SettingNumber(const NumberSetting& row) {
    return row.Get(AppState());
}

bool SetSettingNumber(const NumberSetting& row, long long value) {
    return row.Set(AppState(), value);
}

// Case-insensitive prefix test in list order, where the first match wins; an empty text matches
// the first item of any non-empty list.
int FindPrefix(const QStringList& items, const QString& text) {
    for (int i = 0; i < items.size(); ++i)
        if (items[i].startsWith(text, Qt::CaseInsensitive))
            return i;
    return -1;
}

void SetListText(QComboBox* list, const QString& text) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    // No match gives -1, which clears the combo box's choice rather than keeping the old one.
    list->setCurrentIndex(FindPrefix(items, text));
}

QString GetListText(const QComboBox* list) {
    return list->currentIndex() < 0 ? QString() : list->itemText(list->currentIndex());
}

int GetRadio(const std::vector<QRadioButton*>& group) {
    for (std::size_t i = 0; i < group.size(); ++i)
        if (group[i]->isChecked())
            return int(i);
    return -1;
}

// An index outside the group, such as -1, unchecks every button.
void SetRadio(const std::vector<QRadioButton*>& group, int index) {
    for (std::size_t i = 0; i < group.size(); ++i) {
        // Auto-exclusive buttons refuse to uncheck the checked one; "no choice" needs that.
        group[i]->setAutoExclusive(false);
        group[i]->setChecked(int(i) == index);
        group[i]->setAutoExclusive(true);
    }
}

CEditList::CEditList(bool sorted) : m_edit(new QLineEdit), m_list(new QListWidget), m_bSorted(sorted) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit);
    layout->addWidget(m_list, 1);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // A row that is already selected when it becomes current has its text copied here.
    // selectionChanged goes out either way, row -1 included.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && m_list->item(row)->isSelected())
            m_edit->setText(m_list->item(row)->text());
        emit selectionChanged();
    });
    // A click makes the item current before it selects it, so the text is taken once the selection follows.
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        const int row = CurrentIndex();
        // The equality check skips rows whose text the handler above already copied, so one choice
        // does not emit a second selectionChanged from here.
        if (row < 0 || m_edit->text() == m_list->item(row)->text())
            return;
        m_edit->setText(m_list->item(row)->text());
        emit selectionChanged();
    });
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Typing over a chosen item leaves no choice, as the platform's combo boxes do.
        if (CurrentIndex() >= 0 && ItemText(CurrentIndex()) != text) {
            // Blocking the list's signals keeps the handlers above from firing while the choice is
            // cleared; the typed text stays, and textEdited still goes out.
            const QSignalBlocker block(m_list);
            m_list->clearSelection();
            m_list->setCurrentRow(-1);
        }
        emit textEdited(text);
    });
    m_edit->installEventFilter(this);
    m_list->installEventFilter(this);
}

bool CEditList::eventFilter(QObject* watched, QEvent* event) {
    // Fires when either child loses focus, including a move from the edit into its own list; the
    // event is passed on unchanged.
    if (event->type() == QEvent::FocusOut && (watched == m_edit || watched == m_list))
        emit focusLost();
    return QWidget::eventFilter(watched, event);
}

void CEditList::Clear() {
    // Signals are blocked while items change, so filling or emptying the list emits no
    // selectionChanged.
    const QSignalBlocker block(m_list);
    m_list->clear();
}

void CEditList::AddItem(const QString& text) {
    const QSignalBlocker block(m_list);
    if (!m_bSorted) {
        m_list->addItem(text);
        return;
    }
    // The list's sort ignores case, as the platform's sorted lists do.
    int row = 0;
    // An item goes after every item that compares equal ignoring case, so equal items keep their
    // insertion order: with "a" and "B" present, "b" lands after "B".
    while (row < m_list->count() && QString::compare(m_list->item(row)->text(), text, Qt::CaseInsensitive) <= 0)
        ++row;
    m_list->insertItem(row, text);
}

void CEditList::AddItems(const QStringList& texts) {
    if (!m_bSorted) {
        const QSignalBlocker block(m_list);
        m_list->addItems(texts);
        return;
    }
    // A sorted bulk add merges the old and new items, stable-sorts them ignoring case and refills
    // the list, and the refill drops any current choice.
    QStringList all = Items() + texts;
    std::stable_sort(all.begin(), all.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    const QSignalBlocker block(m_list);
    m_list->clear();
    m_list->addItems(all);
}

bool CEditList::Contains(const QString& text) const {
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->text() == text)
            return true;
    return false;
}

int CEditList::Count() const {
    return m_list->count();
}

QString CEditList::ItemText(int index) const {
    return index >= 0 && index < m_list->count() ? m_list->item(index)->text() : QString();
}

QStringList CEditList::Items() const {
    QStringList items;
    for (int i = 0; i < m_list->count(); ++i)
        items << m_list->item(i)->text();
    return items;
}

int CEditList::CurrentIndex() const {
    // A row counts only while it is both current and selected, so a row left current after its
    // selection was cleared reads as no choice.
    const int row = m_list->currentRow();
    return row >= 0 && m_list->item(row)->isSelected() ? row : -1;
}

void CEditList::SetCurrentIndex(int index) {
    // Out of range clears the choice but leaves the edit's text as it was. In range the signals
    // are not blocked, so the list handlers run and selectionChanged goes out.
    if (index < 0 || index >= m_list->count()) {
        m_list->clearSelection();
        m_list->setCurrentRow(-1);
        return;
    }
    m_list->setCurrentRow(index);
    m_list->item(index)->setSelected(true);
    m_edit->setText(m_list->item(index)->text());
}

bool CEditList::SelectPrefix(const QString& text) {
    const int index = FindPrefix(Items(), text);
    if (index < 0)
        return false;
    SetCurrentIndex(index);
    return true;
}

bool CEditList::SelectExact(const QString& text) {
    const int index = int(Items().indexOf(text));
    if (index < 0)
        return false;
    SetCurrentIndex(index);
    return true;
}

QString CEditList::Text() const {
    return m_edit->text();
}

void CEditList::SetText(const QString& text) {
    m_edit->setText(text);
}

bool CEditList::HasFocusWithin() const {
    return m_edit->hasFocus() || m_list->hasFocus();
}

QComboBox* COptionsPage::MakeList(int id, const QStringList& items) {
    auto* list = new QComboBox;
    list->addItems(items);
    // The combo box starts with no choice shown until SetListText or the page's data exchange
    // picks one.
    list->setCurrentIndex(-1);
    Register(id, list);
    return list;
}

QLineEdit* COptionsPage::MakeEdit(int id, bool digitsOnly) {
    auto* edit = new QLineEdit;
    if (digitsOnly)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    Register(id, edit);
    return edit;
}

QCheckBox* COptionsPage::MakeCheck(int id, const QString& text) {
    auto* box = new QCheckBox(text);
    Register(id, box);
    return box;
}

QRadioButton* COptionsPage::MakeRadio(int id, const QString& text) {
    auto* button = new QRadioButton(text);
    Register(id, button);
    return button;
}

QAbstractButton* COptionsPage::MakeButton(int id, const QString& text) {
    auto* button = new QPushButton(text);
    // Without auto-default, taking focus never makes this button the one that Enter presses.
    button->setAutoDefault(false);
    Register(id, button);
    return button;
}

std::vector<QRadioButton*> COptionsPage::MakeRadioGroup(const std::vector<std::pair<int, QString>>& buttons) {
    std::vector<QRadioButton*> group;
    auto* exclusive = new QButtonGroup(this);
    exclusive->setExclusive(false); // SetRadio keeps them exclusive and allows no choice
    for (const auto& [id, text] : buttons) {
        QRadioButton* button = MakeRadio(id, text);
        group.push_back(button);
        exclusive->addButton(button);
    }
    for (QRadioButton* button : group) {
        // Each lambda keeps its own copy of the button list; a click checks the clicked button and
        // clears the rest through SetRadio.
        connect(button, &QRadioButton::clicked, this, [group, button] {
            SetRadio(group, int(std::find(group.begin(), group.end(), button) - group.begin()));
        });
    }
    return group;
}

// The range includes last when the steps land on it: NumberItems(8, 12, 2) gives "8", "10", "12".
// A first value above last gives an empty list.
QStringList NumberItems(int first, int last, int step) {
    QStringList items;
    for (int v = first; v <= last; v += step)
        items << FormatInt(v);
    return items;
}
