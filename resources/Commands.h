// Every command of the program, declared once: its id, menu text, keys, prompt and toolbar picture. The menu
// bars, the accelerator table, the prompts of the string table and the toolbar's pictures are all made from
// this table; the menu bars and the toolbar only say where each command goes.
#pragma once

#include <QKeyCombination>
#include <QString>

#include <vector>

// The pictures of the commands; Icons.cpp draws each one and names the desktop theme's icon where one fits.
enum class CommandPicture {
    None,
    New,
    Open,
    Save,
    Print,
    Find,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    Pattern,
    RestrictionMap,
    Alignment,
    Nucleosomes,
    Orfs,
    HelpContents,
    About,
    Exit,
};

struct CommandEntry {
    int id = 0;
    // The menu item's text without its key; empty for a command that is in no menu.
    const char* text = "";
    // The first key is the one the menu item shows after a tab.
    std::vector<QKeyCombination> keys;
    // The status-bar prompt; the text after "\n" is the toolbar button's tooltip. Empty: no prompt.
    const char* prompt = "";
    CommandPicture picture = CommandPicture::None;
};

// In the order the accelerator table lists the keys.
const std::vector<CommandEntry>& CommandTable();
// Null for an id the table does not hold.
const CommandEntry* FindCommand(int id);
// The text a menu shows: the command's text, then a tab and its first key.
QString CommandMenuText(const CommandEntry& command);
