/*
 * Rebuilds the logo list from the stick and derives the display names from it, so names() and
 * url() share their positions.
 */
#include "logolist.h"

#include "engine/paths.h"
#include "usbdrive.h"

#include <QDir>
#include <QFileInfo>

void LogoList::scan()
{
    const QString folder = usbMountPoint() + QLatin1Char('/') + QLatin1String(kApplicationName) +
                           QStringLiteral("/logos");
    QDir dir(folder);
    if (!dir.exists())
        dir.mkpath(folder);

    m_logos.clear();
    // The empty entry goes in whatever the folder holds, so after a scan without any logo the list
    // has one entry, not none.
    m_logos.append(QUrl());
    // By name, so that the same stick always lists its logos in the same order.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &entry : entries)
        m_logos.append(QUrl::fromLocalFile(entry.filePath()));
}

QStringList LogoList::names() const
{
    QStringList names;
    names.reserve(m_logos.size());
    for (const QUrl &logo : m_logos)
        names.append(QFileInfo(logo.toLocalFile()).baseName());
    return names;
}
