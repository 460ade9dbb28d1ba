/*
 * Shows a modal message box titled with the application's display name and turns the pressed
 * button into the program's ID result numbers. Show builds a MessageBoxRequest, fills in the
 * default icon, records it as the last request, then either hands it to the responder set through
 * SetResponder or shows a QMessageBox. Both paths run while an ArrowWhileShown is alive, so an
 * override cursor is swapped for the arrow until Show returns. The responder and the last request
 * are file-wide and shared by every call.
 */
#include "MessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace fw {

namespace {
// When set, this answers every box in place of the user, and its return value becomes Show's
// result unchanged.
std::function<int(const MessageBoxRequest&)> g_responder;
MessageBoxRequest g_last;

// Used only when the caller passes MessageIcon::None; RetryCancel falls to the default branch and
// gets the warning icon.
MessageIcon DefaultIcon(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
    case MessageButtons::OkCancel:
        return MessageIcon::Warning;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return MessageIcon::Question;
    default:
        return MessageIcon::Warning;
    }
}
// A message shown in the middle of a long step (the wait cursor up) is read and answered with the arrow.
class ArrowWhileShown {
public:
    // Pushes the arrow only when an override cursor is already set, so the destructor pops just
    // what was pushed; with no override cursor, nothing changes.
    ArrowWhileShown() : m_bPushed(QApplication::overrideCursor() != nullptr) {
        if (m_bPushed)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~ArrowWhileShown() {
        if (m_bPushed)
            QApplication::restoreOverrideCursor();
    }
    ArrowWhileShown(const ArrowWhileShown&) = delete;
    ArrowWhileShown& operator=(const ArrowWhileShown&) = delete;

private:
    bool m_bPushed;
};
} // namespace

int MessageBox::Show(const QString& text, MessageButtons buttons, MessageIcon icon, QWidget* parent) {
    MessageBoxRequest req;
    req.title = QApplication::applicationDisplayName();
    req.text = text;
    req.buttons = buttons;
    req.icon = icon == MessageIcon::None ? DefaultIcon(buttons) : icon;
    // Recorded before either path runs, so LastRequest also reflects a box that the responder
    // answered.
    g_last = req;
    const ArrowWhileShown arrow;
    if (g_responder)
        return g_responder(req);

    // With no parent given, the active window is used, and that may be null.
    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setWindowTitle(req.title);
    box.setText(text);
    switch (req.icon) {
    case MessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MessageIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    default:
        box.setIcon(QMessageBox::Warning);
        break;
    }
    using B = QMessageBox::StandardButton;
    switch (buttons) {
    case MessageButtons::Ok:
        box.setStandardButtons(B::Ok);
        break;
    case MessageButtons::OkCancel:
        box.setStandardButtons(B::Ok | B::Cancel);
        break;
    case MessageButtons::YesNo:
        box.setStandardButtons(B::Yes | B::No);
        break;
    case MessageButtons::YesNoCancel:
        box.setStandardButtons(B::Yes | B::No | B::Cancel);
        break;
    case MessageButtons::RetryCancel:
        box.setStandardButtons(B::Retry | B::Cancel);
        break;
    }
    // Cancel, and any result not listed below, maps to IDCANCEL.
    switch (box.exec()) {
    case B::Ok:
        return IDOK;
    case B::Yes:
        return IDYES;
    case B::No:
        return IDNO;
    case B::Retry:
        return IDRETRY;
    default:
        return IDCANCEL;
    }
}

void MessageBox::SetResponder(std::function<int(const MessageBoxRequest&)> responder) {
    g_responder = std::move(responder);
}

const MessageBoxRequest& MessageBox::LastRequest() {
    return g_last;
}

void Beep() {
    QApplication::beep();
}

} // namespace fw
