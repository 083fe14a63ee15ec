#ifndef SETTINGSFIXTURE_H
#define SETTINGSFIXTURE_H

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>

#include "testfiles.h"

// Where the program keeps its settings and its device store, below the current HOME.
inline QString settingsPath()
{
    return QDir::homePath() + QStringLiteral("/KESTRALUM/KESTRALUM.ini");
}

inline QString storePath()
{
    return QDir::homePath() + QStringLiteral("/KST/lib.ini");
}

// What a restarted program would read from the INI file p_path (every key with its group, as
// "group/key"), read through a copy in a temporary folder of its own: QSettings shares one cache
// per file within a process, so reading the file itself could answer from memory instead of the
// disk. Empty where the file cannot be copied.
inline QVariantMap readSettingsOnDisk(const QString &p_path)
{
    QVariantMap values;
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("on-disk.ini"));
    if (!dir.isValid() || !QFile::copy(p_path, copy))
        return values;
    const QSettings settings(copy, QSettings::IniFormat);
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys)
        values.insert(key, settings.value(key));
    return values;
}

// A home folder and a USB mount point of one test's own: HOME and KESTRALUM_USB_MOUNT point into a
// fresh temporary folder for as long as the object lives, so that nothing touches the real home
// or the real /media.
class TempHome
{
public:
    TempHome()
    {
        QVERIFY(m_dir.isValid());
        qputenv("HOME", QFile::encodeName(m_dir.path()));
        qputenv("KESTRALUM_USB_MOUNT", QFile::encodeName(usbMount()));
    }

    QString path() const { return m_dir.path(); }
    QString usbMount() const { return m_dir.path() + QStringLiteral("/usb"); }
    QString logoFolder() const { return usbMount() + QStringLiteral("/KESTRALUM/logos"); }
    QString settingsFolder() const { return m_dir.path() + QStringLiteral("/KESTRALUM"); }
    QString settingsPath() const { return ::settingsPath(); }
    QString autostartPath() const
    {
        return m_dir.path() + QStringLiteral("/.config/autostart/kestralum.desktop");
    }

    // Writes a settings file by hand, as a previous run or a user would have left it.
    void seedSettings(const QByteArray &p_content) const
    {
        QVERIFY(QDir().mkpath(settingsFolder()));
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(p_content);
    }

private:
    QTemporaryDir m_dir;
};

// Converts a value read from the file to the expected value's type before comparing: the INI
// file holds text.
inline bool sameStoredValue(QVariant p_stored, const QVariant &p_expected)
{
    if (!p_stored.convert(p_expected.userType()))
        return false;
    return p_stored == p_expected;
}

#endif // SETTINGSFIXTURE_H
