/*
 * Picks the data root by checking at run time whether /home/customer exists, and builds paths
 * without creating any folder.
 */
#include "datadir.h"

#include <QCoreApplication>
#include <QStandardPaths>

QDir dataDir()
{
    const QDir customer(QStringLiteral("/home/customer"));
    if (customer.exists())
        return customer;
    return QDir(QStandardPaths::standardLocations(QStandardPaths::HomeLocation).value(0));
}

QString applicationDataPath()
{
    return dataDir().absolutePath() + QLatin1Char('/') + QCoreApplication::applicationName();
}
