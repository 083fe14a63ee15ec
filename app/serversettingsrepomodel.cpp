/*
 * Keeps an editable list of update servers and turns it into repository addresses. Entries are
 * checked against one pattern when they are added, when they are loaded from the settings and
 * again when addresses are built. Changes stay in memory until writeSettings() is called.
 */
#include "serversettingsrepomodel.h"

#include "applicationsettings.h"
#include "mainapplogger.h"

#include <QRegularExpression>
#include <QSettings>

namespace
{

const QString settingsGroup = QStringLiteral("General/UpdateRepositories");
const QString settingsKey = QStringLiteral("Entries");

} // namespace

ServerSettingsRepoModel::ServerSettingsRepoModel(QObject *p_parent) : QStringListModel(p_parent) {}

bool ServerSettingsRepoModel::isValidServer(const QString &p_server)
{
    // Each label has 1 to 63 characters (1 + up to 61 + 1) and neither starts nor ends with a
    // hyphen. Group 1 is the host, group 6 the port digits.
    static const QRegularExpression pattern(QStringLiteral(
        "^([A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}"
        "[A-Za-z0-9])?)*)(:([0-9]{1,5}))?$"));
    const QRegularExpressionMatch match = pattern.match(p_server);
    if (!match.hasMatch() || match.captured(1).size() > 253)
        return false;
    if (match.captured(6).isEmpty())
        return true;
    // Five digits always fit an int but may exceed the port range: "host:70000" matches the
    // pattern and is refused here, as is "host:0".
    const int port = match.captured(6).toInt();
    return port >= 1 && port <= 65535;
}

QString ServerSettingsRepoModel::repositoryOf(const QString &p_server)
{
    return QStringLiteral("https://") + p_server +
           QStringLiteral("/KESTRALUM/kestralum-linux-armv7a-repository");
}

QStringList ServerSettingsRepoModel::repositories() const
{
    QStringList list;
    for (const QString &server : stringList()) {
        // Checked again because a QStringListModel row can be edited in place, which bypasses
        // addServer().
        if (isValidServer(server))
            list << repositoryOf(server);
        else
            qCWarning(MainAppLogger).noquote()
                << "Update server" << server << "left out: not a host name with optional port";
    }
    return list;
}

void ServerSettingsRepoModel::addServer(QString editText)
{
    if (!isValidServer(editText)) {
        qCWarning(MainAppLogger).noquote()
            << "Update server" << editText << "refused: not a host name with optional port";
        return;
    }
    // stringList() gives a copy; only setStringList() changes the rows, and it resets the model so
    // that views reload.
    QStringList list = stringList();
    if (list.contains(editText))
        return;
    list << editText;
    setStringList(list);
}

void ServerSettingsRepoModel::removeServer(int p_index)
{
    QStringList list = stringList();
    if (p_index >= 0 && p_index < list.size())
        list.removeAt(p_index);
    setStringList(list);
}

void ServerSettingsRepoModel::readSettings()
{
    QSettings *settings = ApplicationSettings::instance()->Settings();
    settings->beginGroup(settingsGroup);
    // An absent key gives an empty list, which then clears the rows.
    const QStringList stored = settings->value(settingsKey).toStringList();
    settings->endGroup();
    QStringList list;
    for (const QString &server : stored) {
        if (isValidServer(server))
            list << server;
        else
            qCWarning(MainAppLogger).noquote()
                << "Update server" << server << "ignored: not a host name with optional port";
    }
    setStringList(list);
}

void ServerSettingsRepoModel::writeSettings()
{
    // Must name the same key as the group and key read in readSettings().
    ApplicationSettings::instance()->writeValue(settingsGroup + QLatin1Char('/') + settingsKey,
                                                stringList());
}
