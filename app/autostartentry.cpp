#include "autostartentry.h"

#include "engine/paths.h"
#include "mainapplogger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

namespace
{

const QString kDesktopEntryGroup = QStringLiteral("Desktop Entry");
const QString kGnomeAutostartKey = QStringLiteral("X-GNOME-Autostart-enabled");
const QString kKdeAutostartKey = QStringLiteral("X-KDE-autostart-after");

// The running program's file. The settings store, which writes the entry at the first start, is
// made before the application object, when Qt cannot tell it yet; the system can.
QString programFilePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

} // namespace

QString AutostartEntry::filePath()
{
    return homePath() + QStringLiteral("/.config/autostart/") +
           QString::fromLatin1(kApplicationName).toLower() + QStringLiteral(".desktop");
}

void AutostartEntry::repair(const QString &p_path)
{
    QFile file(p_path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return;
    QByteArray content = file.readAll();
    content.replace("%20", " ");
    file.resize(0);
    file.write(content);
    file.close();
}

QString AutostartEntry::execValue(const QString &p_program)
{
    // One argument: quoted when it holds a reserved character, with '"', '`', '$' and '\\'
    // escaped inside the quotes; then the escapes of a string value ('\\' doubled) and of the
    // field codes ('%' doubled).
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString argument = p_program;
    bool quote = false;
    for (const QChar c : p_program)
        quote = quote || reserved.contains(c);
    if (quote) {
        QString escaped;
        for (const QChar c : p_program) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                c == QLatin1Char('\\'))
                escaped += QLatin1Char('\\');
            escaped += c;
        }
        argument = QLatin1Char('"') + escaped + QLatin1Char('"');
    }
    argument.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    argument.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return argument;
}

void AutostartEntry::write(bool p_enabled)
{
    // A complete desktop entry (desktop environments ignore an entry without Type, Name and
    // Exec) that starts this very program, with the two keys that switch it on or off.
    const QString path = filePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString program = programFilePath();
    QByteArray content = "[" + kDesktopEntryGroup.toUtf8() + "]\n";
    content += "Type=Application\n";
    content += QByteArray("Name=") + kApplicationName + "\n";
    content += "Exec=" + execValue(program).toUtf8() + "\n";
    content += kGnomeAutostartKey.toUtf8() + "=" + (p_enabled ? "true" : "false") + "\n";
    content += kKdeAutostartKey.toUtf8() + "=" + (p_enabled ? "panel" : "none") + "\n";
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        qCWarning(MainAppLogger, "Could not write the autostart entry %s", qUtf8Printable(path));
}

bool AutostartEntry::read()
{
    const QString path = filePath();
    bool enabled = false;
    {
        QSettings entry(path, QSettings::NativeFormat);
        entry.beginGroup(kDesktopEntryGroup);
        enabled = entry.value(kKdeAutostartKey).toString() == QLatin1String("panel");
        entry.endGroup();
    }
    repair(path);
    return enabled;
}
