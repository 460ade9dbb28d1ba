// The one guard of a long step on the user-interface thread: the wait cursor, and a line in the status bar
// saying what is being done.
#pragma once

#include <QPointer>
#include <QString>

namespace fw {

class StatusBar;

// While it lives: the wait cursor over every window and, when a status is given, that line in the main
// frame's status bar ("Reading pBAD30.gb..."). Both are on the screen when the constructor returns: the events
// that paint are handled first (so a dialog closed just before is gone and what it covered drawn again), user
// input is left waiting, and the status bar is painted. Guards nest; each puts back the cursor and the status
// line it found when it goes, also when the step throws.
class WaitCursor {
public:
    explicit WaitCursor(const QString& status = QString());
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    // A new line for the rest of the step (a wait within it), painted at once; put back like the first.
    void SetStatus(const QString& status);

    // The lines the program shows for a file, named by its file name alone: "Reading pBAD30.gb...",
    // "Saving pBAD30.seq...", "Waiting for default.txt, held by another program...".
    static QString Reading(const QString& path);
    static QString Saving(const QString& path);
    static QString WaitingFor(const QString& path);

private:
    QPointer<StatusBar> m_pBar;
    QString m_strPrevious; // the message the bar showed before; empty for none
    bool m_bStatusSet = false;
};

} // namespace fw
