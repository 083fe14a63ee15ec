#ifndef SERVERSETTINGSREPOMODEL_H
#define SERVERSETTINGSREPOMODEL_H

#include <QStringList>
#include <QStringListModel>

// The update servers, one host name (with an optional port) per row, from which the update
// repositories' addresses are built.
class ServerSettingsRepoModel : public QStringListModel
{
    Q_OBJECT

public:
    explicit ServerSettingsRepoModel(QObject *p_parent = nullptr);

    // A server is a host name or an IPv4 address, optionally followed by ":" and a port
    // (1 to 65535); nothing else (no scheme, user, path or blank).
    static bool isValidServer(const QString &p_server);

    // The update repository served by a server.
    static QString repositoryOf(const QString &p_server);

public slots:
    // The repositories of the valid rows, in row order; other rows are left out.
    QStringList repositories() const;

    // Appends a valid server that is not listed yet; anything else changes nothing.
    void addServer(QString editText);
    void removeServer(int p_index);

    // Replace the rows with the list kept in the settings store, and store them there.
    void readSettings();
    void writeSettings();
};

#endif // SERVERSETTINGSREPOMODEL_H
