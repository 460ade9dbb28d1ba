// A running program with one sequence window whose Options commands are answered by a test in place of the
// user: the open sheet is handed to a function that works its pages and presses OK or Cancel.
#pragma once

#include "test_editing_fixture.h"

#include "OptionsControls.h"
#include "PropertySheet.h"
#include "ResourceIds.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <clocale>
#include <functional>
#include <locale>

namespace optionstest {

class OptionsTest : public edittest::EditorTest {
protected:
    void TearDown() override {
        fw::PropertySheet::SetResponder({});
        edittest::EditorTest::TearDown();
    }

    // Runs an Options command; work gets the open sheet. Returns what the sheet ended with.
    static int RunSheet(int command, const std::function<void(fw::PropertySheet&)>& work) {
        int result = 0;
        fw::PropertySheet::SetResponder([&](fw::PropertySheet& sheet) {
            work(sheet);
            result = sheet.isVisible() ? -1 : 1;
        });
        EXPECT_TRUE(Router().Execute(command));
        fw::PropertySheet::SetResponder({});
        return result;
    }
    // Visits every page in order, then presses OK.
    static void VisitAllAndOK(fw::PropertySheet& sheet) {
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            EXPECT_TRUE(sheet.SetActivePage(i));
        EXPECT_TRUE(sheet.PressOK());
    }

    template <class T> static T* Item(fw::PropertySheet& sheet, int id) {
        T* control = qobject_cast<T*>(sheet.GetActivePage()->GetDlgItem(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    static QString ListText(fw::PropertySheet& sheet, int id) { return GetListText(Item<QComboBox>(sheet, id)); }
    // Chooses the item of this text in a drop-down list, as a click on it does.
    static void Choose(fw::PropertySheet& sheet, int id, const QString& text) {
        QComboBox* list = Item<QComboBox>(sheet, id);
        const int index = list->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        list->setCurrentIndex(index);
    }
    // Clicks the item of this text in an edit-over-list, where the mouse would find it.
    static void ClickItem(CEditList* list, const QString& text) {
        const QList<QListWidgetItem*> found = list->List()->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        list->List()->scrollToItem(found[0]);
        const QRect rect = list->List()->visualItemRect(found[0]);
        ASSERT_TRUE(list->List()->viewport()->rect().contains(rect.center())) << text.toStdString();
        QTest::mouseClick(list->List()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    static void Type(fw::PropertySheet& sheet, int id, const QString& text) {
        QLineEdit* edit = Item<QLineEdit>(sheet, id);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    static void Click(fw::PropertySheet& sheet, int id) {
        // As a click does (pages laid out while hidden need not have their final geometry yet).
        Item<QAbstractButton>(sheet, id)->click();
    }
    static bool Checked(fw::PropertySheet& sheet, int id) { return Item<QAbstractButton>(sheet, id)->isChecked(); }
    static bool Enabled(fw::PropertySheet& sheet, int id) { return Item<QWidget>(sheet, id)->isEnabled(); }
};

// A comma-decimal C++ and C locale and Qt's German default for the life of the object.
class CommaLocale {
public:
    CommaLocale();
    ~CommaLocale();

private:
    std::locale m_saved;
    QLocale m_savedQt;
};

} // namespace optionstest
