/*
 * Builds a status bar with a stretched message label as pane 0, followed by fixed-width sunken
 * labels as panes 1 to N in the order their ids were given. The index-based getters and setters
 * map an index i above 0 to m_panes[i - 1] and treat any index outside that range as absent.
 */
#include "StatusBar.h"

#include "Resources.h"

#include <QLabel>

namespace fw {

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent), m_message(new QLabel(this)) {
    addWidget(m_message, 1);
}

bool StatusBar::SetIndicators(const std::vector<int>& ids) {
    // Panes from an earlier call are deleted first, so a second call replaces the panes instead of
    // appending.
    for (Pane& p : m_panes)
        delete p.label;
    m_panes.clear();
    bool first = true;
    for (int id : ids) {
        // A leading 0 stands for the message pane, which already exists, and is skipped; a 0 later
        // in the list gets a pane of its own.
        if (first && id == 0) {
            first = false;
            continue;
        }
        first = false;
        auto* label = new QLabel(this);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        // The id's string is never shown; only its width in the current font sizes the pane.
        const QString widthText = LoadString(id);
        // The width adds both content margins, the frame on both sides and 2 pixels of slack, so
        // text as wide as the id's string fits without being cut.
        const int margins =
            label->contentsMargins().left() + label->contentsMargins().right() + 2 * label->frameWidth();
        label->setFixedWidth(label->fontMetrics().horizontalAdvance(widthText) + margins + 2);
        addPermanentWidget(label);
        m_panes.push_back({id, label});
    }
    return true;
}

int StatusBar::GetItemID(int index) const {
    if (index == 0)
        return 0;
    return index > 0 && index <= static_cast<int>(m_panes.size()) ? m_panes[index - 1].id : -1;
}

int StatusBar::CommandToIndex(int id) const {
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        if (m_panes[i].id == id)
            return static_cast<int>(i) + 1;
    }
    return -1;
}

void StatusBar::SetPaneText(int index, const QString& text) {
    if (index == 0)
        m_message->setText(text);
    else if (index > 0 && index <= static_cast<int>(m_panes.size()))
        m_panes[index - 1].label->setText(text);
}

QString StatusBar::GetPaneText(int index) const {
    // A temporary message shown by QStatusBar wins over the label's own text.
    if (index == 0)
        return currentMessage().isEmpty() ? m_message->text() : currentMessage();
    if (index > 0 && index <= static_cast<int>(m_panes.size()))
        return m_panes[index - 1].label->text();
    return {};
}

int StatusBar::GetPaneWidth(int index) const {
    if (index > 0 && index <= static_cast<int>(m_panes.size()))
        return m_panes[index - 1].label->width();
    return index == 0 ? m_message->width() : 0;
}

void StatusBar::SetIdleText(const QString& text) {
    m_message->setText(text);
}

} // namespace fw
