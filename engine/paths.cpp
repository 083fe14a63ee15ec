/*
 * Derives the program's paths from the home folder or the data folder, without creating anything
 * on disk.
 */
#include "paths.h"

#include <QCoreApplication>
#include <QStandardPaths>

QString homePath()
{
    return QStandardPaths::standardLocations(QStandardPaths::HomeLocation)
        .value(0, QDir::homePath());
}

QDir dataDir()
{
    const QDir customer(QStringLiteral("/home/customer"));
    if (customer.exists())
        return customer;
    return QDir(homePath());
}

QString applicationDataPath()
{
    // Takes the name Qt holds at the moment of the call, whereas the settings paths use
    // kApplicationName and work before Qt has it.
    return dataDir().absolutePath() + QLatin1Char('/') + QCoreApplication::applicationName();
}

QString settingsFolderPath()
{
    return homePath() + QLatin1Char('/') + QLatin1String(kApplicationName);
}

QString settingsFilePath()
{
    return settingsFolderPath() + QLatin1Char('/') + QLatin1String(kApplicationName) +
           QStringLiteral(".ini");
}

QString profileStorePath()
{
    return homePath() + QStringLiteral("/KST/lib.ini");
}
