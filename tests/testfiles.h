#ifndef TESTFILES_H
#define TESTFILES_H

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Writes p_content to p_path, replacing what was there; false where it could not be written.
inline bool writeFile(const QString &p_path, const QByteArray &p_content)
{
    QFile file(p_path);
    return file.open(QIODevice::WriteOnly) && file.write(p_content) == p_content.size();
}

// Writes p_content to p_path like writeFile(), creating the folders on the way.
inline bool writeFileMakingFolders(const QString &p_path, const QByteArray &p_content)
{
    return QDir().mkpath(QFileInfo(p_path).absolutePath()) && writeFile(p_path, p_content);
}

// The content of p_path; p_missing where the file cannot be read.
inline QByteArray readFile(const QString &p_path, const QByteArray &p_missing = {})
{
    QFile file(p_path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : p_missing;
}

// Whether p_dir lies inside the fresh temporary home the test runs in (a "kst-home." folder, see
// with-temp-home.sh): checked before a test empties or removes a folder, so that a data folder
// outside it (such as /home/customer) is never touched.
inline bool insideTemporaryHome(const QDir &p_dir)
{
    const QString home = QDir::homePath();
    return QFileInfo(home).fileName().startsWith(QLatin1String("kst-home.")) &&
           p_dir.absolutePath().startsWith(home + QLatin1Char('/'));
}

// Writes a stand-in program (a script with its "#!" line) that its owner may run.
inline bool writeExecutable(const QString &p_path, const QByteArray &p_content)
{
    return writeFile(p_path, p_content) &&
           QFile::setPermissions(p_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

#endif // TESTFILES_H
