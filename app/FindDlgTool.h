// What the three find dialogs share: a modeless tool window over the main window, kept above it and
// translucent where the desktop can do it, whose buttons speak to the active sequence view.
#pragma once

#include <QDialog>

class QBoxLayout;
class QGroupBox;
class QRadioButton;

#include <map>

class CTarvelleView;

class CFindToolDialog : public QDialog {
    Q_OBJECT
public:
    // Shows the dialog centred over its owner. The window becomes a tool window of the owner on first use;
    // later calls show it again where it is centred anew, with its contents kept.
    void ShowOver(QWidget* owner);
    // The control of a dialog-resource id (buttons, edits, lists, labels); null when there is none.
    QWidget* GetDlgItem(int id) const;
    // Whether the desktop draws windows at partial opacity (not Wayland, not the offscreen platform).
    static bool CanBeTranslucent();
    // Opacity of a find dialog, of 255.
    static constexpr int kOpacity = 204;

protected:
    explicit CFindToolDialog(const QString& caption);
    void SetDlgItem(int id, QWidget* control);
    // Find (the default button), Find next and Cancel appended to the layout and registered under their ids;
    // the first two report to OnButton with their id.
    void AddFindButtons(QBoxLayout* layout, const QString& nextText, int findId, int nextId);
    // The Global / From Cursor choice, registered under its ids, the buttons numbered 0 and 1.
    QGroupBox* MakeScopeBox(const QString& title, QRadioButton* global, QRadioButton* fromCursor, int globalId,
                            int fromCursorId);
    virtual void OnButton(int control) = 0;
    // The sequence view of the main window's active child frame; null when the active window shows
    // something else (the messages then reach nobody, and nothing happens).
    static CTarvelleView* ActiveSequenceView();
    // After a message: the commands' states may have changed.
    static void RequestCommandUpdate();

private:
    std::map<int, QWidget*> m_items;
    bool m_bCreated = false;
};
