/*
 * Gathers facts about the device, screen and build for the user interface and carries out a few
 * requests from its pages. The constructor works out the screen, plugin and device facts once, so
 * the application object has to exist before the first instance() call. The network address is
 * looked up again at each read, while version and organization texts are passed through from
 * BuildInfo and QCoreApplication. A restart request is held back through UsbBackup while a copy
 * runs, with m_restartPending marking that wait.
 */
#include "applicationinfo.h"

#include "buildinfo.h"
#include "mainapplogger.h"
#include "systemcommand.h"
#include "usbbackup.h"
#include "usbdrive.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QGuiApplication>
#include <QHostAddress>
#include <QLibrary>
#include <QMessageBox>
#include <QNetworkInterface>
#include <QScreen>
#include <QSysInfo>
#include <QUuid>

namespace
{

// Mixed into the machine id so that the identifier shown cannot be matched with the id that other
// programs of the device report.
const QByteArray deviceIdentifierSalt = QByteArrayLiteral("KESTRALUM device identifier v1");

} // namespace

ApplicationInfo *ApplicationInfo::instance()
{
    static ApplicationInfo info;
    return &info;
}

ApplicationInfo::ApplicationInfo(QObject *p_parent)
    : QObject(p_parent), m_webglAvailable(platformPluginInstalled(
                             QStringLiteral("qwebgl"), QCoreApplication::libraryPaths())),
      m_deviceUUID(deviceIdentifier(QSysInfo::machineUniqueId()))
{
    // Without a primary screen the text stays empty and the touch flag false.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const qreal pixelRatio = screen->devicePixelRatio();
        const qreal physicalDpi = screen->physicalDotsPerInch();
        const qreal logicalDpi = screen->logicalDotsPerInch();
        // A coarse screen counts as touch: 96 dots per inch gives true, exactly 150 gives false.
        m_touchPlatform = physicalDpi < 150.0;
        m_screenInformation = QStringLiteral("Device Pixel Ratio : %1\nPhysical Dots Per Inch : "
                                             "%2\nLogical Dots Per Inch : %3")
                                  .arg(pixelRatio)
                                  .arg(physicalDpi)
                                  .arg(logicalDpi);
    }
}

QByteArray ApplicationInfo::deviceIdentifier(const QByteArray &p_machineId)
{
    // Hashing the salt alone would give all devices without an id the same identifier.
    if (p_machineId.isEmpty())
        return QByteArray();
    // The 32-byte digest is cut to the 16 bytes a UUID holds. The same id gives the same text at
    // each start, as long as the salt stays as it is.
    QByteArray bytes =
        QCryptographicHash::hash(deviceIdentifierSalt + p_machineId, QCryptographicHash::Sha256)
            .left(16);
    // Marked as a UUID of the custom kind (version 8, RFC 4122 variant).
    bytes[6] = char((bytes[6] & 0x0f) | 0x80);
    // The low six bits are kept: 0xff becomes 0xbf, so the fourth group of the text starts with 8,
    // 9, a or b.
    bytes[8] = char((bytes[8] & 0x3f) | 0x80);
    return QUuid::fromRfc4122(bytes).toByteArray(QUuid::WithoutBraces);
}

bool ApplicationInfo::platformPluginInstalled(const QString &p_key,
                                              const QStringList &p_libraryPaths)
{
    for (const QString &path : p_libraryPaths) {
        const QDir platforms(path + QStringLiteral("/platforms"));
        // A folder that does not exist yields an empty list, and the loop moves on to the next
        // path.
        const QStringList plugins =
            platforms.entryList({QStringLiteral("*") + p_key + QStringLiteral("*")}, QDir::Files);
        for (const QString &plugin : plugins) {
            // isLibrary() judges by the file name's suffix, so a matching name that is no library,
            // such as qwebgl.txt, does not count.
            if (QLibrary::isLibrary(plugin))
                return true;
        }
    }
    return false;
}

QString ApplicationInfo::usbMountPoint() const
{
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::usbMountPoint();
}

void ApplicationInfo::setReady(bool p_ready)
{
    m_ready = p_ready;
    emit readyChanged();
}

QString ApplicationInfo::hostAddress()
{
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (address.protocol() != QAbstractSocket::IPv4Protocol || address.isLoopback())
                continue;
            const QString candidate = address.toString();
            if (candidate != m_hostAddress) {
                qCInfo(MainAppLogger).noquote() << "Host address is now" << candidate;
                // Stored before the signal: a slot that reads the property comes back into this
                // method and must find the address unchanged, or it would emit again without end.
                m_hostAddress = candidate;
                emit hostAddressChanged();
            }
            return m_hostAddress;
        }
    }
    return QString();
}

// Serves as the property's WRITE function: assigning a text from a page drops the text and starts
// a new lookup.
void ApplicationInfo::refreshAddress(QString)
{
    hostAddress();
}

void ApplicationInfo::refreshAddress()
{
    hostAddress();
}

QString ApplicationInfo::applicationVersion() const
{
    return QString::fromLatin1(BuildInfo::version);
}

QString ApplicationInfo::applicationBuildNumber() const
{
    return QString::fromLatin1(BuildInfo::buildNumber);
}

QString ApplicationInfo::applicationVersionHash() const
{
    return QString::fromLatin1(BuildInfo::revision);
}

QString ApplicationInfo::applicationDate() const
{
    return QString::fromLatin1(BuildInfo::date);
}

QString ApplicationInfo::applicationName() const
{
    return QCoreApplication::applicationName();
}

QString ApplicationInfo::organizationName() const
{
    return QCoreApplication::organizationName();
}

QString ApplicationInfo::organizationDomain() const
{
    return QCoreApplication::organizationDomain();
}

void ApplicationInfo::setOrganizationWebsite(QString p_website)
{
    m_organizationWebsite = p_website;
    emit organizationWebsiteChanged(m_organizationWebsite);
}

void ApplicationInfo::setOrganizationContact(QString p_contact)
{
    m_organizationContact = p_contact;
    emit organizationContactChanged(m_organizationContact);
}

void ApplicationInfo::copytoClipBoard(QString p_text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(p_text, QClipboard::Clipboard);
}

void ApplicationInfo::handleMessage(const QString &p_message, const QString &p_title)
{
    // The message comes from another process: it is shown as text, never interpreted as markup.
    QMessageBox box(QMessageBox::Information, p_title, p_message, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void ApplicationInfo::handleMessage(const QString &p_message)
{
    handleMessage(p_message, QStringLiteral("Message"));
}

void ApplicationInfo::reboot()
{
    if (m_restartPending) {
        qCInfo(MainAppLogger) << "Restart already requested";
        return;
    }
    // A restart ends the program: a copy to the USB stick that runs would be cut short.
    UsbBackup *backup = UsbBackup::instance();
    if (backup->isRunning()) {
        qCInfo(MainAppLogger) << "Restart waits for the backup to the USB stick to end";
        m_restartPending = true;
    }
    // The flag is cleared before the service restart is launched, so a request after a failed
    // start is taken up again.
    backup->whenIdle(this, [this] {
        m_restartPending = false;
        SystemCommand::systemctl().startDetached(
            {QStringLiteral("restart"), QStringLiteral("b2qt")});
    });
}

void ApplicationInfo::onReady(QObject *p_object, const QUrl &p_url)
{
    // A document that failed to load reports a null object: the interface is not ready then.
    if (p_object && p_url.toString().contains(QStringLiteral("main")))
        setReady(true);
}
