#ifndef DOCUMENTFOLDER_H
#define DOCUMENTFOLDER_H

#include "testfiles.h"

#include <QGuiApplication>
#include <QTemporaryDir>

// A temporary folder for the QML documents a test writes and the images drawn from them.
class DocumentFolder
{
public:
    bool isValid() const { return m_dir.isValid(); }
    QString filePath(const QString &p_name) const { return m_dir.filePath(p_name); }

    // Writes a document into the folder: its path, or an empty one where it could not be written.
    QString write(const QString &p_name, const QByteArray &p_content) const
    {
        const QString path = filePath(p_name);
        return writeFile(path, p_content) ? path : QString();
    }

private:
    QTemporaryDir m_dir;
};

// Grabs and OpenGL need a real window system (with-xvfb.sh): offscreen ones draw nothing.
inline bool hasWindowSystem()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

#endif // DOCUMENTFOLDER_H
