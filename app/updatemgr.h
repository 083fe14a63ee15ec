#ifndef UPDATEMGR_H
#define UPDATEMGR_H

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QTimer>

#include "serversettingsrepomodel.h"

// Keeps the application up to date through the installer's tools beside the application's
// folder: the maintenance tool tells which updates exist, and the updater installs them. The
// repository list the tools read ("network.xml") is written from the server list before every
// check.
class UpdateMgr : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ServerSettingsRepoModel *updateRepoModel READ updateRepoModel WRITE
                   setUpdateRepositories NOTIFY updateRepositoriesChanged)
    Q_PROPERTY(
        bool updateEnabled READ updateEnabled WRITE setUpdateEnabled NOTIFY updateEnabledChanged)
    Q_PROPERTY(bool updateAvailable READ updateAvailable WRITE setUpdateAvailable NOTIFY
                   updateAvailableChanged)
    Q_PROPERTY(
        QString updateVersion READ updateVersion WRITE setUpdateVersion NOTIFY updateVersionChanged)
    Q_PROPERTY(
        QString updateMessage READ updateMessage WRITE setUpdateMessage NOTIFY updateMessageChanged)

public:
    // A check that has not ended after this long is stopped.
    static constexpr int defaultCheckTimeLimitMs = 5 * 60 * 1000;

    // The single instance, created on the first call; its tools lie in the application's
    // directory + "/..".
    static UpdateMgr *instance();

    // p_toolsDir holds "maintenancetool", "updater" and "network.xml".
    explicit UpdateMgr(const QString &p_toolsDir, int p_checkTimeLimitMs = defaultCheckTimeLimitMs,
                       QObject *p_parent = nullptr);

    // Writes the repository list file for the maintenance tool.
    Q_INVOKABLE void updateRepositories();
    // Runs the maintenance tool now, or 5 s from now when delayed (a later request replaces a
    // pending one).
    Q_INVOKABLE void checkUpdates(bool p_delayed = false);
    // Starts the updater, detached; at most once while the program runs.
    Q_INVOKABLE void startUpdate();

public slots:
    ServerSettingsRepoModel *updateRepoModel() const { return m_updateRepoModel; }
    // A null model is ignored; the model stays owned by the caller.
    void setUpdateRepositories(ServerSettingsRepoModel *p_updateRepositories);
    bool updateEnabled() const { return m_updateEnabled; }
    void setUpdateEnabled(bool p_enabled);
    bool updateAvailable() const { return m_updateAvailable; }
    void setUpdateAvailable(bool p_available);
    QString updateVersion() const { return m_updateVersion; }
    void setUpdateVersion(QString p_version);
    QString updateMessage() const { return m_updateMessage; }
    void setUpdateMessage(QString p_message);

signals:
    void updateRepositoriesChanged();
    void updateEnabledChanged(bool value);
    void updateAvailableChanged(bool value);
    void updateVersionChanged(QString value);
    void updateMessageChanged(QString value);
    void downloadProgressChanged(int value);

private:
    void onReadyReadStandardError();
    void onFinished(int p_exitCode, QProcess::ExitStatus p_exitStatus);
    void onCheckTimeLimit();
    QStringList repositories() const;

    QString m_toolsDir;
    QProcess *m_process;
    QPointer<ServerSettingsRepoModel> m_updateRepoModel;
    bool m_updateEnabled = false;
    bool m_updateAvailable = false;
    QString m_updateVersion;
    QString m_updateMessage;
    QTimer m_delayTimer;
    QTimer m_checkTimeLimit;
    bool m_checkTimedOut = false;
    bool m_updaterStarted = false;
};

#endif // UPDATEMGR_H
