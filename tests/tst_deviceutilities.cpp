/*
 * Runs a Qt Test suite that checks what the device classes ask of the system and how they report
 * its answers. Tests that launch commands write a recording script to a fresh temporary path, put
 * that path in an environment variable, create the object under test, and then compare the
 * argument lists the script recorded. The interface list is tested without processes: a fake
 * backend is handed to the manager, and the test plays the system by feeding it reports. Signal
 * spies count the announcements, so a change that is missed and one that is announced twice both
 * fail. The script and the variable have to be in place before the object is used.
 */
#include "fakenetworkbackend.h"
#include "app/deviceutilities/localdevice.h"
#include "messagerecorder.h"
#include "app/deviceutilities/networksettingsmanager.h"
#include "runrecorder.h"
#include "app/deviceutilities/systemnetworkbackend.h"
#include "app/deviceutilities/timemanager.h"
#include "app/deviceutilities/timezones.h"
#include "app/deviceutilities/timezonesfilter.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

#include <optional>

using Runs = QList<QStringList>;

namespace
{

// The arguments of the query that TimeManager makes on its own. It comes first in the expected
// runs, and the scripts recognise it by its first word, "show".
const QStringList ntpQuery{"show", "--property=NTP", "--value"};

// A time zone other than the current one, for a change that must reach timedatectl.
QString anotherTimeZone(const QString &p_current)
{
    // Two candidates are enough: if the machine is on Europe/Paris the answer is America/New_York,
    // and on any other zone it is Europe/Paris. The result therefore always differs from the
    // argument.
    return p_current == QLatin1String("Europe/Paris") ? QStringLiteral("America/New_York")
                                                      : QStringLiteral("Europe/Paris");
}

} // namespace

// The clock, the time zones, the network interfaces and the device's power, with recording
// stand-ins for the system programs and the network.
class TestDeviceUtilities : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function, and again before each data row, so no row sees
    // the runs recorded by another.
    void init()
    {
        // emplace() builds the directory inside the optional; isValid() is false if it could not
        // be created, and the test then stops here.
        QVERIFY(m_tmp.emplace().isValid());
        // Only the path is chosen here. The script exists once a test has called
        // writeRunRecorder().
        m_program = m_tmp->filePath(QStringLiteral("fake"));
    }

    void cleanup()
    {
        qunsetenv("KESTRALUM_TIMEDATECTL");
        qunsetenv("KESTRALUM_IP");
        qunsetenv("KESTRALUM_SYSTEMCTL");
        // Destroying the QTemporaryDir removes the directory from disk along with the script in
        // it.
        m_tmp.reset();
    }

    // Network time and the time zone go to timedatectl as plain arguments, in the order asked.
    void timeChangesRunTimedatectl()
    {
        // The query gets "no" and everything else succeeds silently. The explicit exit 0 matters:
        // for "set-ntp" the bracket test fails, and its status 1 would otherwise become the
        // script's own.
        QVERIFY(writeRunRecorder(m_program, "[ \"$1\" = show ] && echo no\nexit 0\n"));
        qputenv("KESTRALUM_TIMEDATECTL", m_program.toUtf8());
        TimeManager time;
        // Lets the initial query finish before the spies are attached, so that they count only
        // what the test asks for.
        time.waitForCommands();
        QSignalSpy ntpSpy(&time, &TimeManager::ntpChanged);
        QSignalSpy zoneSpy(&time, &TimeManager::timeZoneChanged);
        const QString zone = anotherTimeZone(time.timeZone());

        time.setNtp(true);
        time.setNtp(true); // no change, no run
        time.setTimeZone(zone);
        // The switch shows the requested value at once, before the command has finished.
        QVERIFY(time.ntp());
        time.waitForCommands();
        // Unlike the switch, the zone changes only after its command has succeeded, so it is
        // polled while the event loop runs.
        QTRY_COMPARE(time.timeZone(), zone);

        // Three runs for three setter calls plus the query: the repeated setNtp(true) adds none.
        QCOMPARE(recordedRuns(m_program),
                 (Runs{ntpQuery, {"set-ntp", "true"}, {"set-timezone", zone}}));
        QCOMPARE(ntpSpy.count(), 1);
        QCOMPARE(zoneSpy.count(), 1);
        QVERIFY(time.ntp());

        time.setNtp(false);
        time.waitForCommands();
        QCOMPARE(recordedRuns(m_program).last(), (QStringList{"set-ntp", "false"}));
        // The spy has been counting since the start of the test: one signal for on, one for off.
        QTRY_COMPARE(ntpSpy.count(), 2);
        QVERIFY(!time.ntp());
    }

    void ntpIsReadAtStart_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ntp");
        QTest::newRow("on") << QByteArray("echo yes\n") << true;
        QTest::newRow("off") << QByteArray("echo no\n") << false;
        // The output says yes but the exit status is 1, so the output must be ignored and the
        // value stays false.
        QTest::newRow("failing") << QByteArray("echo yes\nexit 1\n") << false;
    }

    void ntpIsReadAtStart()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ntp);
        QVERIFY(writeRunRecorder(m_program, body));
        qputenv("KESTRALUM_TIMEDATECTL", m_program.toUtf8());
        TimeManager time;
        // The spy is attached after construction and still sees the first reading, because that
        // reading is delivered later.
        QSignalSpy spy(&time, &TimeManager::ntpChanged);
        time.waitForCommands();
        // The value starts as false, so only a "yes" is a change worth a signal; "no" and a failed
        // query leave the count at 0.
        QTRY_COMPARE(spy.count(), ntp ? 1 : 0);
        QCOMPARE(time.ntp(), ntp);
    }

    // A change asked for before the first reading came back is not undone by that reading.
    void requestOutranksFirstReading()
    {
        QVERIFY(writeRunRecorder(m_program, "[ \"$1\" = show ] && echo no\nexit 0\n"));
        qputenv("KESTRALUM_TIMEDATECTL", m_program.toUtf8());
        TimeManager time;
        // There is deliberately no wait before this call: the query's "no" is still on its way
        // when the switch is turned on.
        time.setNtp(true);
        time.waitForCommands();
        // Gives a late "no" time to be delivered. Without the pause the check below could pass
        // before the reading had a chance to undo the request.
        QTest::qWait(50);
        QCoreApplication::processEvents();
        QVERIFY(time.ntp());
        // The request does not replace the query or overtake it; both run, the query first.
        QCOMPARE(recordedRuns(m_program), (Runs{ntpQuery, {"set-ntp", "true"}}));
    }

    // A run that fails leaves the system's values showing.
    void failedRunsChangeNothing()
    {
        // The query is answered and leaves with status 0; any other command falls through to the
        // error text and status 1.
        QVERIFY(writeRunRecorder(m_program, "[ \"$1\" = show ] && echo no && exit 0\n"
                                            "echo 'Access denied' >&2\nexit 1\n"));
        qputenv("KESTRALUM_TIMEDATECTL", m_program.toUtf8());
        TimeManager time;
        time.waitForCommands();
        QSignalSpy ntpSpy(&time, &TimeManager::ntpChanged);
        QSignalSpy zoneSpy(&time, &TimeManager::timeZoneChanged);
        const QString before = time.timeZone();

        time.setNtp(true);
        time.setTimeZone(anotherTimeZone(before));
        time.waitForCommands();
        QTRY_COMPARE(ntpSpy.count(), 2); // shown at once, then brought back
        QVERIFY(!time.ntp());
        QCoreApplication::processEvents();
        // The zone is not shown ahead of its command, so a failure has nothing to take back and
        // emits nothing. Events are processed first so that a late signal would be counted.
        QCOMPARE(zoneSpy.count(), 0);
        QCOMPARE(time.timeZone(), before);
    }

    // Each row is a string that must never reach timedatectl.
    void unknownTimeZonesAreRefused_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::newRow("invented") << "Mars/Olympus_Mons";
        QTest::newRow("empty") << "";
        // Qt itself can build a QTimeZone from such an offset identifier, so asking Qt whether the
        // zone is valid would not be enough to refuse it.
        QTest::newRow("fixed offset") << "UTC+01:00";
        QTest::newRow("path") << "../../../etc/passwd";
        // As a plain argument this would be read by the program as an option instead of a zone.
        QTest::newRow("option") << "--help";
        QTest::newRow("shell") << "Europe/Paris; reboot";
        // Identifiers are compared exactly, although the same letters in another case name a real
        // zone.
        QTest::newRow("case") << "europe/paris";
    }

    void unknownTimeZonesAreRefused()
    {
        QFETCH(QString, zone);
        QVERIFY(writeRunRecorder(m_program, "echo no\n"));
        qputenv("KESTRALUM_TIMEDATECTL", m_program.toUtf8());
        TimeManager time;
        time.waitForCommands();
        const QString before = time.timeZone();
        QSignalSpy spy(&time, &TimeManager::timeZoneChanged);
        // Started after the first reading, so that only warnings caused by the refused zone are
        // counted.
        MessageRecorder messages(MessageRecorder::only(QtWarningMsg));

        time.setTimeZone(zone);
        time.waitForCommands();
        QCoreApplication::processEvents();
        // The query is the only run: the refusal happens before a process is started.
        QCOMPARE(recordedRuns(m_program), (Runs{ntpQuery}));
        QCOMPARE(time.timeZone(), before);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(messages.count(QStringLiteral("mainapp Refused the unknown time zone")), 1);
    }

    void timeZoneIdsAreTheSystemDatabase()
    {
        const QStringList &ids = TimeZones::ids();
        QVERIFY(ids.contains(QStringLiteral("Europe/Paris")));
        QVERIFY(ids.contains(QStringLiteral("UTC")));
        // Qt's own list of available zones also holds fixed offsets such as UTC+01:00. The
        // prefixes include the sign, so plain UTC is still allowed.
        for (const QString &id : ids) {
            QVERIFY2(!id.startsWith(QLatin1String("UTC+")) && !id.startsWith(QLatin1String("UTC-")),
                     qPrintable(id));
            // Whatever the list offers must also pass the check for known zones, or a user could
            // pick an entry that is then refused.
            QVERIFY2(TimeManager::isKnownTimeZone(id), qPrintable(id));
        }
    }

    // The expected rows depend on the installed zone database, so a row names one identifier that
    // must be found and an upper limit instead of an exact list.
    void filterMatchesNameCountryOrId_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("expectedId"); // a row that must be there, if any
        QTest::addColumn<int>("maximum");        // at most this many rows (-1: all of them)
        QTest::newRow("empty: every zone") << ""
                                           << "Europe/Paris" << -1;
        QTest::newRow("identifier") << "Europe/Paris"
                                    << "Europe/Paris" << 1;
        QTest::newRow("any case") << "eUROPE/pARIS"
                                  << "Europe/Paris" << 1;
        // The country name is taken from Qt, the way the filter's text is expected to spell it,
        // and matches only the few zones that mention it.
        QTest::newRow("country") << QLocale::countryToString(QLocale::France) << "Europe/Paris"
                                 << 5;
        QTest::newRow("part of identifiers") << "America/"
                                             << "America/New_York" << 1000;
        QTest::newRow("nothing") << "no such zone"
                                 << "" << 0;
        // The name depends on the locale, so it is computed here. Other zones share this generic
        // name, hence the generous limit.
        QTest::newRow("display name")
            << QTimeZone("Europe/Paris")
                   .displayName(QTimeZone::GenericTime, QTimeZone::LongName, QLocale())
            << "Europe/Paris" << 1000;
    }

    void filterMatchesNameCountryOrId()
    {
        QFETCH(QString, filter);
        QFETCH(QString, expectedId);
        QFETCH(int, maximum);
        TimezonesFilter zones;
        // The names are built in the background; waiting for them keeps their arrival from adding
        // to the signal counts below.
        QTRY_VERIFY(zones.hasNames());
        QSignalSpy countSpy(&zones, &TimezonesFilter::countChanged);
        QSignalSpy filterSpy(&zones, &TimezonesFilter::filterChanged);
        zones.setFilter(filter);
        // A new filter is empty, so setting an empty string is no change and emits nothing.
        QCOMPARE(filterSpy.count(), filter.isEmpty() ? 0 : 1);
        QCOMPARE(zones.count(), zones.rowCount());
        if (maximum < 0)
            QCOMPARE(zones.count(), TimeZones::ids().size());
        else
            QVERIFY2(zones.count() <= maximum, qPrintable(QString::number(zones.count())));
        // The count is announced only if it differs from the full list: "Europe/Paris" shrinks it
        // to one row and gives one signal, the empty filter gives none.
        QCOMPARE(countSpy.count(), zones.count() != TimeZones::ids().size() ? 1 : 0);

        QStringList ids;
        for (int row = 0; row < zones.count(); ++row) {
            const QVariantMap item = zones.itemFromRow(row);
            ids << item.value(QStringLiteral("id")).toString();
            // The line breaks keep the fields apart, so a filter cannot seem to match across the
            // end of one and the start of the next.
            const QString text = item.value(QStringLiteral("name")).toString() + '\n' +
                                 item.value(QStringLiteral("country")).toString() + '\n' +
                                 ids.last();
            QVERIFY2(text.contains(filter, Qt::CaseInsensitive), qPrintable(text));
        }
        if (expectedId.isEmpty())
            QCOMPARE(zones.count(), 0);
        else
            QVERIFY2(ids.contains(expectedId), qPrintable(ids.join(' ')));
        // The rows just past either end, count() and -1, give an empty map instead of failing.
        QVERIFY(zones.itemFromRow(zones.count()).isEmpty());
        QVERIFY(zones.itemFromRow(-1).isEmpty());
    }

    // The display names are built in the background; a filter set before they came is applied
    // to them once they are there.
    void namesArriveAfterTheFilter()
    {
        // Built with the generic time type, the long form and the default locale, because the last
        // check compares it for equality with the filter's own name.
        const QString name =
            QTimeZone("Europe/Paris")
                .displayName(QTimeZone::GenericTime, QTimeZone::LongName, QLocale());
        TimezonesFilter zones;
        QSignalSpy countSpy(&zones, &TimezonesFilter::countChanged);
        zones.setFilter(name);
        QTRY_VERIFY(zones.hasNames());
        QVERIFY(zones.count() > 0);
        // At least one, not exactly one: the count may change when the filter is set and again
        // when the names arrive.
        QVERIFY(countSpy.count() >= 1);
        QCOMPARE(zones.itemFromRow(0).value(QStringLiteral("name")).toString(), name);
    }

    // The instance counts only interfaces of the same type. With wlan0, eth0 and wlan1 in that
    // order, Wi-Fi instance 1 is wlan1, since eth0 is skipped.
    void interfaceByTypeAndInstance_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("instance");
        QTest::addColumn<QString>("name"); // empty: null
        QTest::newRow("first Wi-Fi") << int(NetworkSettingsType::Wifi) << 0 << "wlan0";
        QTest::newRow("second Wi-Fi") << int(NetworkSettingsType::Wifi) << 1 << "wlan1";
        QTest::newRow("past the last Wi-Fi") << int(NetworkSettingsType::Wifi) << 2 << "";
        QTest::newRow("first wired") << int(NetworkSettingsType::Wired) << 0 << "eth0";
        QTest::newRow("past the last wired") << int(NetworkSettingsType::Wired) << 1 << "";
        QTest::newRow("no Bluetooth") << int(NetworkSettingsType::Bluetooth) << 0 << "";
        QTest::newRow("negative") << int(NetworkSettingsType::Wifi) << -1 << "";
    }

    void interfaceByTypeAndInstance()
    {
        QFETCH(int, type);
        QFETCH(int, instance);
        QFETCH(QString, name);
        NetworkSettingsManager manager(std::make_unique<FakeNetworkBackend>(
            QVector<NetworkInterfaceInfo>{interfaceInfo("wlan0", NetworkSettingsType::Wifi),
                                          interfaceInfo("eth0", NetworkSettingsType::Wired),
                                          interfaceInfo("wlan1", NetworkSettingsType::Wifi)}));
        QCOMPARE(manager.interfaces()->count(), 3);
        NetworkInterface *interface = manager.interface(type, instance);
        // A null interface becomes a null QString, which compares equal to the row's empty name.
        QCOMPARE(interface ? interface->name() : QString(), name);
        if (interface)
            QCOMPARE(int(interface->type()), type);
    }

    // Switching an interface emits once, asks the system once, and announces no new interfaces
    // (a page that switches every Wi-Fi interface on each announcement would loop otherwise).
    void poweredEmitsOnlyOnRealChanges()
    {
        auto owned = std::make_unique<FakeNetworkBackend>(QVector<NetworkInterfaceInfo>{
            interfaceInfo("wlan0", NetworkSettingsType::Wifi, false)});
        // The raw pointer is taken before the move, since owned is null afterwards. It stays
        // usable as long as the manager, which then owns the backend, is alive.
        FakeNetworkBackend *backend = owned.get();
        NetworkSettingsManager manager(std::move(owned));
        QSignalSpy interfacesSpy(&manager, &NetworkSettingsManager::interfacesChanged);
        NetworkInterface *wlan = manager.interface(NetworkSettingsType::Wifi, 0);
        QVERIFY(wlan);
        QSignalSpy poweredSpy(wlan, &NetworkInterface::poweredChanged);

        wlan->setPowered(false); // already off
        QCOMPARE(poweredSpy.count(), 0);
        wlan->setPowered(true);
        wlan->setPowered(true);
        QCOMPARE(poweredSpy.count(), 1);
        QVERIFY(wlan->powered());
        QCOMPARE(backend->requests, QStringList{"wlan0 up"});
        QCOMPARE(interfacesSpy.count(), 0);
        // The same object must still be there, because callers hold on to the pointer across a
        // switch.
        QCOMPARE(manager.interface(NetworkSettingsType::Wifi, 0), wlan);
    }

    // While the system has not answered, its older reports do not flip the switch back.
    void pendingPowerRequestHoldsTheValue()
    {
        auto owned = std::make_unique<FakeNetworkBackend>(QVector<NetworkInterfaceInfo>{
            interfaceInfo("wlan0", NetworkSettingsType::Wifi, false)});
        FakeNetworkBackend *backend = owned.get();
        // Keeps the request open until answer() is called, which makes the time between request
        // and reply testable.
        backend->answerAtOnce = false;
        NetworkSettingsManager manager(std::move(owned));
        NetworkInterface *wlan = manager.interface(NetworkSettingsType::Wifi, 0);
        QSignalSpy poweredSpy(wlan, &NetworkInterface::poweredChanged);

        wlan->setPowered(true);
        backend->set(backend->interfaces()); // still reported off
        QVERIFY(wlan->powered());
        backend->answer();
        QVERIFY(wlan->powered());
        QCOMPARE(poweredSpy.count(), 1);

        // Once answered, the system's word counts again.
        backend->set({interfaceInfo("wlan0", NetworkSettingsType::Wifi, false)});
        QVERIFY(!wlan->powered());
        // Two signals in all: on when requested, off when the system reported it after the answer.
        // The stale report in between added none.
        QCOMPARE(poweredSpy.count(), 2);
    }

    // Interfaces and connections come and go; the current Wi-Fi connection follows its address.
    void interfacesAndConnectionsFollowTheSystem()
    {
        auto owned = std::make_unique<FakeNetworkBackend>(QVector<NetworkInterfaceInfo>{
            interfaceInfo("eth0", NetworkSettingsType::Wired, true, "192.168.1.20")});
        FakeNetworkBackend *backend = owned.get();
        NetworkSettingsManager manager(std::move(owned));
        QSignalSpy interfacesSpy(&manager, &NetworkSettingsManager::interfacesChanged);
        QSignalSpy servicesSpy(&manager, &NetworkSettingsManager::servicesChanged);
        QSignalSpy wifiSpy(&manager, &NetworkSettingsManager::currentWifiConnectionChanged);
        QSignalSpy wiredSpy(&manager, &NetworkSettingsManager::currentWiredConnectionChanged);
        // The first report is read during construction: eth0 has an address and so is already a
        // connection before any signal.
        QVERIFY(!manager.currentWifiConnection());
        QVERIFY(manager.currentWiredConnection());
        QCOMPARE(manager.currentWiredConnection()->ipv4()->address(), QString("192.168.1.20"));
        // Kept to check below that an interface that stays in the report also keeps its object.
        NetworkInterface *eth = manager.interface(NetworkSettingsType::Wired, 0);

        // A Wi-Fi interface appears, without an address.
        const NetworkInterfaceInfo wired =
            interfaceInfo("eth0", NetworkSettingsType::Wired, true, "192.168.1.20");
        backend->set({wired, interfaceInfo("wlan0", NetworkSettingsType::Wifi)});
        // An interface without an address changes the list of interfaces but not the connections.
        QCOMPARE(interfacesSpy.count(), 1);
        QCOMPARE(servicesSpy.count(), 0);
        QCOMPARE(wifiSpy.count(), 0);
        QCOMPARE(manager.interface(NetworkSettingsType::Wired, 0), eth);

        // It connects.
        backend->set({wired, interfaceInfo("wlan0", NetworkSettingsType::Wifi, true, "10.0.0.5")});
        // An address arriving does the opposite: the connections change and the list of interfaces
        // does not.
        QCOMPARE(interfacesSpy.count(), 1);
        QCOMPARE(servicesSpy.count(), 1);
        QCOMPARE(wifiSpy.count(), 1);
        QVERIFY(manager.currentWifiConnection());
        QCOMPARE(manager.currentWifiConnection()->ipv4()->address(), QString("10.0.0.5"));
        QCOMPARE(manager.currentWifiConnection()->name(), QString("wlan0"));
        QCOMPARE(manager.interface(NetworkSettingsType::Wifi, 0)->ipv4Address(),
                 QString("10.0.0.5"));
        QCOMPARE(manager.services()->count(), 2);

        // The same report again changes nothing.
        backend->set(backend->interfaces());
        // One signal from each spy so far, 1 + 1 + 1 = 3, and the repeated report must not add to
        // it.
        QCOMPARE(interfacesSpy.count() + servicesSpy.count() + wifiSpy.count(), 3);

        // A new address is a new connection.
        backend->set({wired, interfaceInfo("wlan0", NetworkSettingsType::Wifi, true, "10.0.0.9")});
        QCOMPARE(wifiSpy.count(), 2);
        QCOMPARE(manager.currentWifiConnection()->ipv4()->address(), QString("10.0.0.9"));

        // Wi-Fi disconnects, then the wired interface goes.
        backend->set({wired, interfaceInfo("wlan0", NetworkSettingsType::Wifi)});
        // Losing the connection is announced as well: connected, new address, disconnected make
        // three.
        QCOMPARE(wifiSpy.count(), 3);
        QVERIFY(!manager.currentWifiConnection());
        backend->set({interfaceInfo("wlan0", NetworkSettingsType::Wifi)});
        // One signal for wlan0 appearing and one for eth0 leaving; the address changes in between
        // did not count.
        QCOMPARE(interfacesSpy.count(), 2);
        QCOMPARE(wiredSpy.count(), 1);
        QVERIFY(!manager.currentWiredConnection());
        QVERIFY(!manager.interface(NetworkSettingsType::Wired, 0));
        QCOMPARE(manager.services()->count(), 0);
    }

    // Reads the interfaces of the machine that runs the test, so it checks rules that hold for any
    // set of them and expects no particular name.
    void systemInterfacesLeaveTheLoopbackOut()
    {
        for (const NetworkInterfaceInfo &info : SystemNetworkBackend::readInterfaces()) {
            QVERIFY2(info.name != QLatin1String("lo"), "the loopback is listed");
            QVERIFY(!info.name.isEmpty());
            // The equality works both ways: an interface that is off is Idle, and one that is on
            // must have some other state.
            QCOMPARE(info.state == NetworkSettingsState::Idle, !info.powered);
        }
    }

    void interfaceNamesHandedToIp_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("wlan0") << "wlan0" << true;
        QTest::newRow("eth0.100") << "eth0.100" << true;
        QTest::newRow("enp0s31f6") << "enp0s31f6" << true;
        QTest::newRow("option") << "-force" << false;
        QTest::newRow("path") << "../wlan0" << false;
        QTest::newRow("space") << "wlan0 up" << false;
        // Sixteen characters: 4 letters, 10 digits and 2 letters. Linux allows at most 15 in an
        // interface name.
        QTest::newRow("too long") << "wlan0123456789ab" << false;
        QTest::newRow("empty") << "" << false;
    }

    void interfaceNamesHandedToIp()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(SystemNetworkBackend::isPlainInterfaceName(name), plain);

        QVERIFY(writeRunRecorder(m_program));
        qputenv("KESTRALUM_IP", m_program.toUtf8());
        SystemNetworkBackend backend;
        QSignalSpy ended(&backend, &NetworkBackend::powerRequestEnded);
        MessageRecorder messages(MessageRecorder::only(QtWarningMsg));
        backend.setPowered(name, true);
        // The signal must come for a refused name too; otherwise whoever waits for the end of the
        // request would wait forever.
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(ended.first().first().toString(), name);
        // A plain name is passed as one argument of its own, so wlan0 gives "link set dev wlan0
        // up". A refused name must start no process at all.
        const Runs expected = plain ? Runs{{"link", "set", "dev", name, "up"}} : Runs{};
        QCOMPARE(recordedRuns(m_program), expected);
    }

    void powerRunsSystemctl_data()
    {
        QTest::addColumn<bool>("reboot");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("failed");
        QTest::newRow("reboot") << true << QByteArray() << false;
        QTest::newRow("power off") << false << QByteArray() << false;
        QTest::newRow("refused") << true << QByteArray("exit 1\n") << true;
    }

    void powerRunsSystemctl()
    {
        QFETCH(bool, reboot);
        QFETCH(QByteArray, body);
        QFETCH(bool, failed);
        QVERIFY(writeRunRecorder(m_program, body));
        // Has to be set before reboot() or powerOff() is called, so that the request reaches the
        // recorder and not the machine's own systemctl.
        qputenv("KESTRALUM_SYSTEMCTL", m_program.toUtf8());
        LocalDevice device;
        QSignalSpy spy(&device, &LocalDevice::failed);
        if (reboot)
            device.reboot();
        else
            device.powerOff();
        device.waitForCommands();
        // Exactly one run with a single argument, also when that run fails: there is no second
        // attempt.
        QCOMPARE(recordedRuns(m_program),
                 (Runs{{reboot ? QStringLiteral("reboot") : QStringLiteral("poweroff")}}));
        QTRY_COMPARE(spy.count(), failed ? 1 : 0);
    }

private:
    // Optional so that each test can have a directory of its own, created in init() and dropped in
    // cleanup().
    std::optional<QTemporaryDir> m_tmp;
    // One path serves for whichever program a test replaces; the environment variable decides
    // which one that is.
    QString m_program;
};

// Creates a QCoreApplication, which provides the event loop that the polling checks rely on and
// needs no display.
QTEST_GUILESS_MAIN(TestDeviceUtilities)
#include "tst_deviceutilities.moc"
