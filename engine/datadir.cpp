#include "datadir.h"

#include <QStandardPaths>

QDir dataDir()
{
    const QDir customer(QStringLiteral("/home/customer"));
    if (customer.exists())
        return customer;
    return QDir(QStandardPaths::standardLocations(QStandardPaths::HomeLocation).value(0));
}
