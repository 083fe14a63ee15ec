#ifndef TESTFILES_H
#define TESTFILES_H

#include <QByteArray>
#include <QFile>
#include <QString>

// Writes p_content to p_path, replacing what was there; false where it could not be written.
inline bool writeFile(const QString &p_path, const QByteArray &p_content)
{
    QFile file(p_path);
    return file.open(QIODevice::WriteOnly) && file.write(p_content) == p_content.size();
}

// Writes a stand-in program (a script with its "#!" line) that its owner may run.
inline bool writeExecutable(const QString &p_path, const QByteArray &p_content)
{
    return writeFile(p_path, p_content) &&
           QFile::setPermissions(p_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

#endif // TESTFILES_H
