#ifndef APPLICATIONINFO_H
#define APPLICATIONINFO_H

#include <QByteArray>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QUrl>

// The kind of client the user interface runs on.
namespace ClientType
{
Q_NAMESPACE
enum ClientType { ClientUndef = -1, ClientDesktop = 0, ClientMobile = 1, ClientWeb = 2 };
Q_ENUM_NS(ClientType)
} // namespace ClientType

// Facts about the build, the application, the screen and the device for the user interface,
// and a few small services for the pages: the clipboard, restarting the launcher service and
// showing the message of a second start of the program.
class ApplicationInfo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool ready READ ready WRITE setReady NOTIFY readyChanged)
    Q_PROPERTY(ClientType::ClientType clientType READ clientType CONSTANT)
    Q_PROPERTY(QString hostAddress READ hostAddress WRITE refreshAddress NOTIFY hostAddressChanged)
    Q_PROPERTY(QByteArray deviceUUID READ deviceUUID CONSTANT)
    Q_PROPERTY(QString applicationVersion READ applicationVersion CONSTANT)
    Q_PROPERTY(QString applicationBuildNumber READ applicationBuildNumber CONSTANT)
    Q_PROPERTY(QString applicationVersionHash READ applicationVersionHash CONSTANT)
    Q_PROPERTY(QString applicationDate READ applicationDate CONSTANT)
    Q_PROPERTY(QString applicationName READ applicationName CONSTANT)
    Q_PROPERTY(QString organizationName READ organizationName CONSTANT)
    Q_PROPERTY(QString organizationDomain READ organizationDomain CONSTANT)
    Q_PROPERTY(QString organizationWebsite READ organizationWebsite WRITE setOrganizationWebsite
                   NOTIFY organizationWebsiteChanged)
    Q_PROPERTY(QString organizationContact READ organizationContact WRITE setOrganizationContact
                   NOTIFY organizationContactChanged)
    Q_PROPERTY(QString screenInformation READ screenInformation CONSTANT)
    Q_PROPERTY(QString currentLocale READ currentLocale CONSTANT)
    Q_PROPERTY(bool isTouchPlatform READ isTouchPlatform CONSTANT)
    // The remote mode serves the user interface through the webgl platform plugin; whether that
    // plugin is installed (the device's image carries it; a desktop system may not).
    Q_PROPERTY(bool webglAvailable READ webglAvailable CONSTANT)
    // Where the USB stick is mounted, as the rest of the program sees it.
    Q_PROPERTY(QString usbMountPoint READ usbMountPoint CONSTANT)

public:
    // The single instance, created on the first call.
    static ApplicationInfo *instance();

    explicit ApplicationInfo(QObject *p_parent = nullptr);

    // The device identifier derived from a machine id: a UUID-formatted text made from a salted
    // SHA-256 of the id, so that the id itself is never shown. Empty for an empty id.
    static QByteArray deviceIdentifier(const QByteArray &p_machineId);

    // Whether a Qt platform plugin whose file name holds p_key (such as "qwebgl") lies in the
    // folder "platforms" of one of the library paths.
    static bool platformPluginInstalled(const QString &p_key, const QStringList &p_libraryPaths);

public slots:
    bool ready() const { return m_ready; }
    void setReady(bool p_ready);

    ClientType::ClientType clientType() const { return ClientType::ClientDesktop; }

    // Looks the address up anew: the first IPv4 address that is not a loopback address, over
    // all interfaces. Emits hostAddressChanged() when it differs from the last one found.
    QString hostAddress();
    void refreshAddress(QString p_unused);
    void refreshAddress();

    QByteArray deviceUUID() const { return m_deviceUUID; }

    QString applicationVersion() const;
    QString applicationBuildNumber() const;
    QString applicationVersionHash() const;
    QString applicationDate() const;
    QString applicationName() const;
    QString organizationName() const;
    QString organizationDomain() const;

    QString organizationWebsite() const { return m_organizationWebsite; }
    void setOrganizationWebsite(QString p_website);
    QString organizationContact() const { return m_organizationContact; }
    void setOrganizationContact(QString p_contact);

    QString screenInformation() const { return m_screenInformation; }
    QString currentLocale() const { return m_locale.name(); }
    bool isTouchPlatform() const { return m_touchPlatform; }
    bool webglAvailable() const { return m_webglAvailable; }
    QString usbMountPoint() const;

    QLocale locale() const { return m_locale; }
    void setLocale(QLocale p_locale) { m_locale = p_locale; }

    void copytoClipBoard(QString p_text);

    // Shows a modal message box with the message as plain text; returns once it is closed.
    void handleMessage(const QString &p_message, const QString &p_title);
    void handleMessage(const QString &p_message);

    // Restarts the device's launcher service, detached; a failure to start is logged. Returns at
    // once; while a copy to the USB stick runs, the restart waits for its end (at most its time
    // limit). A second request while one waits changes nothing.
    void reboot();

    // Connected to the QML engine's objectCreated: the root document has been created.
    void onReady(QObject *p_object, const QUrl &p_url);

signals:
    void readyChanged();
    void hostAddressChanged();
    void organizationWebsiteChanged(QString value);
    void organizationContactChanged(QString value);

private:
    bool m_ready = false;
    QString m_hostAddress;
    QString m_organizationWebsite;
    QString m_organizationContact;
    QString m_screenInformation;
    QLocale m_locale;
    bool m_touchPlatform = false;
    bool m_webglAvailable = false;
    QByteArray m_deviceUUID;
    bool m_restartPending = false;
};

#endif // APPLICATIONINFO_H
