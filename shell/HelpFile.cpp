/*
 * Builds the path of the help index, turning an empty answer from DataFolder into a path beside
 * the program.
 */
#include "shell/HelpFile.h"

#include "core/DataFolder.h"

#include <QCoreApplication>

namespace HelpFile {

QString Path()
{
    const QString name = QStringLiteral("help/index.html");
    const QString found = DataFolder::ResourcePath(name);
    return found.isEmpty() ? QCoreApplication::applicationDirPath() + QLatin1Char('/') + name : found;
}

} // namespace HelpFile
