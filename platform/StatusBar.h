// The status bar: the message pane (the idle text, or the prompt of the highlighted command) and text panes
// whose widths are set by the width of their id's string.
#pragma once

#include <QStatusBar>

#include <vector>

class QLabel;

namespace fw {

class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);

    // Pane 0 is the message pane (id 0); every further id's string gives that pane's width.
    bool SetIndicators(const std::vector<int>& ids);
    int GetCount() const { return static_cast<int>(m_panes.size()) + 1; }
    int GetItemID(int index) const;
    int CommandToIndex(int id) const;
    void SetPaneText(int index, const QString& text);
    QString GetPaneText(int index) const;
    // Width in pixels of a text pane.
    int GetPaneWidth(int index) const;
    void SetIdleText(const QString& text);

private:
    struct Pane {
        int id;
        QLabel* label;
    };
    QLabel* m_message;
    std::vector<Pane> m_panes;
};

} // namespace fw
