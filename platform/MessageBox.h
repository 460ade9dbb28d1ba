// Message boxes titled with the application's title, and the beep.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace fw {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MessageIcon { None, Information, Warning, Question, Error };

// Results, numbered as the program's design numbers them.
enum MessageResult : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7, IDRETRY = 4 };

struct MessageBoxRequest {
    QString title;
    QString text;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None; // after the default-icon rule
};

class MessageBox {
public:
    // A box given no icon shows the warning icon with OK or OK/Cancel and the question icon with Yes/No.
    static int Show(const QString& text, MessageButtons buttons = MessageButtons::Ok,
                    MessageIcon icon = MessageIcon::None, QWidget* parent = nullptr);
    // Tests answer boxes without showing them; the last request is kept for checking.
    static void SetResponder(std::function<int(const MessageBoxRequest&)> responder);
    static const MessageBoxRequest& LastRequest();
};

// A rejected keystroke.
void Beep();

} // namespace fw
