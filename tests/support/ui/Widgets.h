#pragma once
// Small readers of widget state for assertions.

#include <QComboBox>
#include <QStringList>

inline QStringList entries(const QComboBox *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}
