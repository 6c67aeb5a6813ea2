#pragma once
// Loading and searching a mail list window: the dataset reopened on the statement built from the search
// condition, the failure shown at the window, and a failed search dropped and the list loaded
// once more without it.

#include <QList>
#include <QString>

#include <functional>

class QWidget;
class SqlDataSet;

// False when the list could not be opened.
bool LoadMailList(QWidget *window, SqlDataSet &list, const QString &connectionName, QString &searchCondition,
                  const std::function<QString()> &statement);

struct SearchField;

// The query form over the fields; on OK the window's search condition becomes its condition.
// False when cancelled or the form failed (told at the window).
bool AskMailSearch(QWidget *window, const QList<SearchField> &fields, QString &searchCondition);
