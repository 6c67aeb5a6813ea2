#pragma once
// The field names a search window offers: it is closed unanswered once read.

#include "core/SearchForm.h"
#include "tests/core/ModalTestHelper.h"

#include <QStringList>
#include <QtTest>

#include <functional>

// What the search window that open shows offers; empty when no search window came.
inline QStringList OfferedSearchFields(const std::function<void()> &open)
{
    QStringList offered;
    OnModal([&offered](QWidget *modal) {
        auto *search = qobject_cast<TSearchForm *>(modal);
        QVERIFY(search);
        offered = search->FieldNames();
        search->reject();
    });
    open();
    return offered;
}
