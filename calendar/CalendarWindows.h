#pragma once
// Registers the memo editor and its pop-up as the named openers of new, edited and due memos.

void RegisterCalendarOpeners();
