#pragma once
// The program's help: HTML pages shipped with it, opened in the desktop's browser.

#include <QString>

namespace HelpFile {

// The index page: the data folder's own copy, else the shipped one; where it belongs beside
// the program when neither exists.
QString Path();

} // namespace HelpFile
