// The device as a venue uses it, through its own window, from the first start to the copy onto the
// USB stick. The program starts as it always does (Startup), under a private X server, in the
// temporary home, with a USB stick of its own, the virtual microphone as its only audio device
// and recording stand-ins of systemctl, timedatectl and rsync. The walk only clicks, types and
// waits; then the files it left behind are checked. The recorder's line interval is the one time it
// shortens (ConcertSeams, from KST_TEST_LINE_INTERVAL_MS); the microphone plays faster than real
// time.
// Long because it is one walk, step after step as a person takes them, then the check of each
// file the walk left.
//
// With KST_ACCEPTANCE_SCREENSHOTS=<folder>, the pictures of the seven pages taken at the end of
// the concert are also saved there as <Page>.png (scripts/screenshots: the README's pictures).
#include "app/qmlaudiointerface.h"
#include "app/singleapplication.h"
#include "app/startup.h"
#include "concertroot/concertseams.h"
#include "documentfolder.h"
#include "engine/musiclevelprocessingmodule.h"
#include "engine/paths.h"
#include "measurementfile.h"
#include "messagerecorder.h"
#include "runrecorder.h"
#include "signalgen.h"
#include "testfiles.h"
#include "virtualmic.h"
#include "windowdriver.h"

#include <QDirIterator>
#include <QLibraryInfo>
#include <QQmlApplicationEngine>
#include <QRegularExpression>
#include <QSettings>
#include <QStorageInfo>
#include <QtTest>

#include <cmath>
#include <memory>

using VirtualMic::Device;

namespace
{

const QString MicName = QStringLiteral("default:CARD=Shure venue");
const QString Establishment = QStringLiteral("Le Club");
const QString Street = QStringLiteral("12 rue des Lilas");
const QString PostalCode = QStringLiteral("75011");
const QString City = QStringLiteral("Paris");
const QString Country = QStringLiteral("France");
const QString Room = QStringLiteral("Main Hall");
const QString EventName = QStringLiteral("Gala");
const int MusicRate = 48000;
const QStringList PageNames{"Profile",  "Settings",       "Correction", "Measurement",
                            "RealTime", "DeviceSettings", "About"};

// The stand-ins live beside the temporary home's data, made before start-up runs them.
QString standIn(const QString &p_name)
{
    return QDir::home().absoluteFilePath(QStringLiteral("standins/") + p_name);
}

// The microphone playing the calibrator's tone, 1 kHz, which reads 94 dB once calibrated.
Device calibrator()
{
    return VirtualMic::tone(MicName);
}

// The same microphone playing music: a music-like loop, at the tone's speed.
Device music()
{
    Device d = calibrator();
    d.signal = Device::Wav;
    d.wavFile = QDir::home().absoluteFilePath(QStringLiteral("music.wav"));
    return d;
}

// What the window's buttons of a dialog read in the device's language.
QString standardText(const char *p_english)
{
    return QCoreApplication::translate("QPlatformTheme", p_english).remove(QLatin1Char('&'));
}

QString windowText(const char *p_english)
{
    return QCoreApplication::translate("main_eglfs", p_english);
}

// The files below p_folder whose names match p_pattern, sorted.
QStringList filesBelow(const QString &p_folder, const QString &p_pattern)
{
    QStringList found;
    QDirIterator it(p_folder, {p_pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    found.sort();
    return found;
}

// A drawn picture of the whole window, not an empty grab: header, side bar and page give it
// more than a few colours.
QString pictureProblem(const QString &p_path, const QSize &p_size)
{
    const QImage picture(p_path);
    if (picture.isNull())
        return QStringLiteral("not a picture");
    if (picture.size() != p_size)
        return QStringLiteral("size %1x%2").arg(picture.width()).arg(picture.height());
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 7)
        for (int x = 0; x < picture.width(); x += 7)
            colours.insert(picture.pixel(x, y));
    return colours.size() > 4 ? QString() : QStringLiteral("blank");
}

} // namespace

class TstAcceptance : public QObject
{
    Q_OBJECT

    Startup &m_startup;
    std::unique_ptr<VirtualMic::Rig> m_mic;
    QTemporaryDir m_plugins;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    WindowDriver m_driver;
    QString m_usb;
    // Once a step fails, the walk cannot go on.
    bool m_broken = false;
    // The window's size in pixels.
    QSize m_pictureSize;

    QObject *find(const char *p_name) const { return m_driver.find(p_name); }
    QQuickItem *item(const char *p_name) const { return m_driver.item(p_name); }
    bool click(const char *p_name) { return m_driver.click(p_name); }
    QObject *informationDialog() const { return find("informationDialog"); }
    QString informationText() const { return find("informationText")->property("text").toString(); }

    int currentPage() const { return m_window->property("currentIndex").toInt(); }

    // The page shown and at rest.
    bool pageSettled(int p_index) const
    {
        QObject *view = find("mainSwipeView");
        QQuickItem *current = view->property("currentItem").value<QQuickItem *>();
        QQuickItem *list = view->property("contentItem").value<QQuickItem *>();
        return currentPage() == p_index && current && !list->property("moving").toBool() &&
               std::abs(list->property("contentX").toReal() - current->x()) < 1;
    }

    // Opens a page by its button on the side bar.
    void openPage(int p_index)
    {
        QVERIFY(click(QByteArray("pageButton" + QByteArray::number(p_index)).constData()));
        QTRY_VERIFY(pageSettled(p_index));
    }

    // Taps a text field, types into it on the keyboard, then puts the on-screen keyboard away.
    void fillField(const char *p_name, const QString &p_text)
    {
        QQuickItem *field = item(p_name);
        QVERIFY(m_driver.click(field));
        QTRY_VERIFY(field->hasActiveFocus());
        m_driver.typeText(p_text);
        QCOMPARE(field->property("text").toString(), p_text);
        QGuiApplication::inputMethod()->hide();
        QTRY_VERIFY(!item("virtualKeyboard")->isVisible());
    }

    // Answers an open dialog by one of its buttons.
    void answer(const char *p_dialog, const QString &p_button)
    {
        QObject *dialog = find(p_dialog);
        QTRY_VERIFY(WindowDriver::isOpen(dialog));
        QVERIFY(m_driver.clickDialogButton(dialog, p_button));
        QTRY_VERIFY(!WindowDriver::isShown(dialog));
    }

    // Waits for the Information dialog with that text, and closes it by OK (the next message
    // may open it again at once).
    void acknowledge(const QString &p_text, int p_timeoutMs = 5000)
    {
        QObject *dialog = informationDialog();
        QTRY_VERIFY_WITH_TIMEOUT(WindowDriver::isOpen(dialog), p_timeoutMs);
        QCOMPARE(informationText(), p_text);
        QSignalSpy closed(dialog, SIGNAL(closed()));
        QVERIFY(m_driver.clickDialogButton(dialog, standardText("OK")));
        QVERIFY(closed.count() > 0 || closed.wait(3000));
    }

    // The seconds the room step's clock shows.
    int elapsedSeconds() const
    {
        return QTime(0, 0).secsTo(QTime::fromString(labelText("elapsedLabel"), "hh:mm:ss"));
    }

    QString labelText(const char *p_name) const
    {
        return find(p_name)->property("text").toString();
    }

    QStringList qmlWarnings() const { return m_messages->texts(); }

    // The concert's measurement file, once there is one.
    QString measurementFile() const
    {
        const QStringList files = filesBelow(
            applicationDataPath(), QStringLiteral("Measurements_*_") + EventName + ".txt");
        return files.size() == 1 ? files.first() : QString();
    }

    // A level of a measurement line; not a number when the field holds none.
    static double level(const MeasurementFile &p_file, const QByteArray &p_field)
    {
        bool ok = false;
        const double value = p_file.number(p_field, &ok);
        return ok ? value : qQNaN();
    }

    // The level of the music at the microphone: the calibrator's tone reads 94 dB.
    static double musicLevel()
    {
        const double tone = 20.0 * std::log10(VirtualMic::ToneAmplitude / std::sqrt(2.0));
        return 94.0 + SignalGen::rmsDb(SignalGen::musicLoop(MusicRate)) - tone;
    }

public:
    explicit TstAcceptance(Startup &p_startup) : m_startup(p_startup) {}

private slots:
    void initTestCase()
    {
        QVERIFY(hasWindowSystem());
        QCOMPARE(QStorageInfo(m_usb).rootPath(), m_usb);
        QVERIFY(insideTemporaryHome(QDir(applicationDataPath())));
        QVERIFY(
            VirtualMic::Rig::writeWav(music().wavFile, SignalGen::musicLoop(MusicRate), MusicRate));

        // No microphone is plugged in yet. The virtual one replaces Qt's plugin folders; the
        // pictures, icons and the keyboard's extensions still come from the system's.
        const QString systemPlugins = QLibraryInfo::location(QLibraryInfo::PluginsPath);
        m_mic = std::make_unique<VirtualMic::Rig>();
        for (const char *kind : {"imageformats", "iconengines", "virtualkeyboard"})
            QFile::link(systemPlugins + '/' + kind, m_plugins.filePath(kind));
        QCoreApplication::addLibraryPath(m_plugins.path());

        m_messages =
            std::make_unique<MessageRecorder>(isQmlWarning, MessageRecorder::ForwardOthers);
        QCOMPARE(ConcertSeams().applyLineInterval(), int(60000 / calibrator().speed));

        m_engine = std::make_unique<QQmlApplicationEngine>();
        QVERIFY(m_startup.load(*m_engine));
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
        QVERIFY(m_window);
        m_driver.setWindow(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        m_pictureSize = m_window->size() * m_window->devicePixelRatio();
    }

    void init()
    {
        if (m_broken)
            QSKIP("an earlier step of the walk failed");
    }

    void cleanup()
    {
        if (QTest::currentTestFailed())
            m_broken = true;
    }

    void cleanupTestCase()
    {
        // Nothing that the window did, loading included, may have warned.
        const QStringList warnings = m_messages ? qmlWarnings() : QStringList();
        m_engine.reset();
        m_messages.reset();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }

    // Start-up handed the network client to the system's network manager, and the window set
    // the clock to follow the network.
    void startUpRanTheSystemTools()
    {
        QVERIFY(
            recordedRuns(standIn("systemctl")).contains(QStringList{"disable", "dhcpcd", "--now"}));
        QTRY_VERIFY(recordedRuns(standIn("timedatectl")).contains(QStringList{"set-ntp", "true"}));
    }

    // The first start shows the Profile page, with nothing to record yet.
    void firstStartOnTheProfilePage()
    {
        QTRY_VERIFY(pageSettled(0));
        for (const char *button : {"rehearsalsButton", "automaticButton", "concertButton"})
            QVERIFY2(!item(button)->isEnabled(), button);
        QVERIFY(item("establishmentField")->isEnabled());
    }

    // The establishment and its address, typed in and saved; then they are locked.
    void profileSaved()
    {
        fillField("establishmentField", Establishment);
        fillField("streetField", Street);
        fillField("postalCodeField", PostalCode);
        fillField("cityField", City);
        fillField("countryField", Country);
        QVERIFY(click("saveProfileButton"));
        answer("validateDialog", standardText("&Yes"));
        QTRY_VERIFY(!item("saveProfileButton")->isEnabled());
        for (const char *field : {"establishmentField", "streetField", "cityField"})
            QVERIFY2(!item(field)->isEnabled(), field);
        QCOMPARE(labelText("establishmentLabel"), Establishment);
    }

    // A room added through its name dialog, then chosen in the list.
    void roomAddedAndSelected()
    {
        QVERIFY(click("addRoomButton"));
        QObject *dialog = find("roomNameDialog");
        QTRY_VERIFY(WindowDriver::isOpen(dialog));
        QTRY_VERIFY(item("roomNameField")->hasActiveFocus());
        m_driver.typeText(Room);
        answer("roomNameDialog", standardText("OK"));
        const QByteArray row = "roomRow_" + Room.toUtf8();
        QTRY_VERIFY(find(row.constData()));
        QVERIFY(click(row.constData()));
        QTRY_COMPARE(labelText("roomLabel"), Room);
    }

    // The microphone, plugged in, is found by the search button of the Settings page; the
    // manual calibration against the calibrator's 94 dB tone at 1 kHz sets its sensitivity.
    void microphoneFoundAndCalibrated()
    {
        openPage(1);
        m_mic->setDevices({calibrator()});
        QVERIFY(click("searchMicrophoneButton"));
        QTRY_VERIFY(labelText("deviceNameLabel").contains(QStringLiteral("Shure")));
        QTRY_VERIFY(item("deviceGrid")->isVisible());
        // What it tells of the microphone and the limits shows whole in the window.
        for (const char *section : {"microphonePanel", "triggerPoints"})
            QVERIFY2(item(section)->height() >= item(section)->implicitHeight(), section);

        QVERIFY(click("manualTab"));
        QTRY_VERIFY(item("sensitivityToggle")->isVisible());
        QVERIFY(click("sensitivityToggle"));
        QTRY_VERIFY(item("sensitivityToggle")->property("checked").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(item("sensitivityCalibrateButton")->isEnabled(), 15000);
        QVERIFY(click("sensitivityCalibrateButton"));
        QTRY_VERIFY(find("manualInForce")->property("checked").toBool());
        if (item("sensitivityToggle")->property("checked").toBool())
            QVERIFY(click("sensitivityToggle"));
        QTRY_VERIFY(!item("sensitivityToggle")->property("checked").toBool());
        // The tone now reads 94 dB on the input levels' next showing.
        QVERIFY(click("sensitivityToggle"));
        QTRY_VERIFY_WITH_TIMEOUT(labelText("inputLeqLabel") != "-", 15000);
        const double leq = labelText("inputLeqLabel").section(' ', 0, 0).toDouble();
        QVERIFY2(std::abs(leq - 94.0) < 0.3, qPrintable(labelText("inputLeqLabel")));
        QVERIFY(click("sensitivityToggle"));
        QTRY_VERIFY(!item("sensitivityToggle")->property("checked").toBool());
    }

    // The room step while music plays (started, paused, resumed, stopped, applied), then the
    // console step down to 00, applied: the room is ready for measurement.
    void roomAndConsoleSteps()
    {
        m_mic->setDevices({music()});
        openPage(2);
        QQuickItem *start = item("roomStartButton");
        QQuickItem *pause = item("pauseButton");
        QTRY_VERIFY(start->isEnabled());
        QVERIFY(m_driver.click(start));
        QTRY_VERIFY(pause->isEnabled());
        // Some seconds measured, then a pause and on again.
        QTRY_VERIFY_WITH_TIMEOUT(elapsedSeconds() >= 4, 15000);
        QVERIFY(m_driver.click(pause));
        QTest::qWait(300);
        const QString pausedAt = labelText("elapsedLabel");
        QTest::qWait(1200);
        QCOMPARE(labelText("elapsedLabel"), pausedAt);
        // Paused, the button's longer French text is shown whole.
        QCOMPARE(pause->property("text").toString(), QStringLiteral("Reprendre"));
        QVERIFY(pause->width() >= pause->property("implicitContentWidth").toReal() +
                                      pause->property("leftPadding").toReal() +
                                      pause->property("rightPadding").toReal());
        QVERIFY(m_driver.click(pause));
        QTRY_VERIFY_WITH_TIMEOUT(labelText("elapsedLabel") != pausedAt, 5000);
        QTest::qWait(500);
        QVERIFY(m_driver.click(start));
        QTRY_VERIFY(item("roomApplyButton")->isEnabled());
        QVERIFY(click("roomApplyButton"));
        answer("confirmDialog", standardText("&Yes"));

        QQuickItem *console = item("consoleStartButton");
        QTRY_VERIFY(console->isEnabled());
        QVERIFY(m_driver.click(console));
        QTRY_VERIFY_WITH_TIMEOUT(labelText("countdownLabel") == "00", 45000);
        QTRY_VERIFY(item("consoleApplyButton")->isEnabled());
        QVERIFY(click("consoleApplyButton"));
        answer("confirmDialog", standardText("&Yes"));

        // Ready for measurement: every recording button of the header may be used.
        QTRY_COMPARE(QMLAudioInterface::instance()->recordState(),
                     MusicLevelProcessingModule::ReadyForMeasurement);
        for (const char *button : {"rehearsalsButton", "automaticButton", "concertButton"})
            QTRY_VERIFY2(item(button)->isEnabled(), button);
        QVERIFY(!item("roomStartButton")->property("stopping").toBool());
    }

    // A concert under its event name, while music plays, until three lines are recorded.
    void concertOfThreeLines()
    {
        QVERIFY(click("concertButton"));
        QObject *dialog = find("eventNameDialog");
        QTRY_VERIFY(WindowDriver::isOpen(dialog));
        m_driver.typeText(EventName);
        answer("eventNameDialog", standardText("OK"));
        QTRY_VERIFY(item("concertClock")->isVisible());
        QTRY_VERIFY(!measurementFile().isEmpty());
        const QString file = measurementFile();
        QTRY_VERIFY_WITH_TIMEOUT(MeasurementFile(readFile(file)).lines().size() >= 3, 20000);
    }

    // Stop, Yes: each page is captured in turn, then "Screenshots done"; its OK copies the data
    // to the USB stick through rsync, and that copy tells it is done.
    void stopAndScreenshots()
    {
        QVERIFY(click("concertButton"));
        answer("stopDialog", standardText("&Yes"));
        acknowledge(windowText("Screenshots done"), 30000);
        QCOMPARE(currentPage(), 3);
        QVERIFY(!item("concertClock")->isVisible());
        acknowledge(QCoreApplication::translate("QMLAudioInterface", "Copy to the USB stick done."),
                    10000);
        QTest::qWait(300);
        QVERIFY(!WindowDriver::isShown(informationDialog()));
    }

    // The measurement file: its header names the venue, room and event; at least three whole
    // minute lines at the level the music played, as many as its results block counts.
    void measurementFileRecorded()
    {
        const QString path = measurementFile();
        QVERIFY(!path.isEmpty());
        const MeasurementFile file(readFile(path));
        QVERIFY2(file.problem().isEmpty(), qPrintable(file.problem()));
        const QByteArray header = file.header();
        const QByteArray sep(1, file.separator());
        for (const QString &expected : {Establishment, Room, EventName})
            QVERIFY2(header.contains(sep + expected.toUtf8() + '\n'), qPrintable(expected));
        QVERIFY(header.contains("\nResultats\n"));
        const QList<QByteArray> lines = file.lines();
        QVERIFY(lines.size() >= 3);
        QCOMPARE(file.lineCounts(), QList<int>{lines.size()});
        QVERIFY(file.endsWithLineEnd());
        // The bands carry the sound as measured: together they hold the music's level. The
        // global levels carry the room's correction besides, a few decibels at most.
        const double played = musicLevel();
        for (const QByteArray &line : lines) {
            const QString problem = file.minuteLineProblem(line, 0.0, 150.0);
            QVERIFY2(problem.isEmpty(), qPrintable(problem + ": " + line));
            const QList<QByteArray> fields = line.split(file.separator());
            double energy = 0.0;
            for (int band = 8; band < MeasurementFile::FieldCount; ++band)
                energy += std::pow(10.0, level(file, fields[band]) / 10.0);
            const double bands = 10.0 * std::log10(energy);
            QVERIFY2(std::abs(bands - played) < 1.0,
                     qPrintable(QString("bands %1 dB, played %2 dB").arg(bands).arg(played)));
            const double leq = level(file, fields[6]);
            QVERIFY2(std::abs(leq - played) < 3.0,
                     qPrintable(QString("Leq %1 dB, played %2 dB").arg(leq).arg(played)));
            for (int global : {2, 3, 4, 5})
                QVERIFY2(level(file, fields[global]) <= leq + 0.5, line.constData());
        }
    }

    // The calibration file holds the room's and the console's seconds and the results, beside
    // the picture taken when the room step stopped.
    void calibrationFileAndPicture()
    {
        const QStringList files =
            filesBelow(applicationDataPath(), QStringLiteral("musiccalibration_*.txt"));
        QCOMPARE(files.size(), 1);
        const QByteArray text = readFile(files.first());
        int at = 0;
        for (const char *title : {"CALIBRATION FILE INFORMATIONS", "ROOM CALIBRATION DATA",
                                  "CONSOLE CALIBRATION DATA", "CALIBRATION RESULTS"}) {
            const int next = text.indexOf(title, at);
            QVERIFY2(next >= at, title);
            at = next;
        }
        QVERIFY(text.contains(Establishment.toUtf8()));
        QVERIFY(text.contains(Room.toUtf8()));
        QVERIFY(text.contains(MicName.toUtf8()));
        // Both steps heard the music, not the calibrator: its bass is about as loud as its
        // 1 kHz tone, where the calibrator has nearly nothing at 63 Hz.
        for (const char *key : {"\ndBMaxRoom:", "\ndBMaxConsole:"}) {
            const int from = text.indexOf(key);
            QVERIFY2(from >= 0, key);
            const int start = from + int(qstrlen(key));
            const QList<QByteArray> bands =
                text.mid(start, text.indexOf('\n', start) - start).split(',');
            QCOMPARE(bands.size(), 10);
            const double bass = bands[1].toDouble();
            const double mid = bands[5].toDouble();
            QVERIFY2(bass > 70.0 && std::abs(bass - mid) < 10.0, key);
        }

        const QStringList pictures =
            filesBelow(applicationDataPath(), QStringLiteral("musiccalibration_*.png"));
        QCOMPARE(pictures.size(), 1);
        QVERIFY(QRegularExpression("/musiccalibration_\\d{14}\\.png$")
                    .match(pictures.first())
                    .hasMatch());
        const QString problem = pictureProblem(pictures.first(), m_pictureSize);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // The seven pictures of the concert's end, beside its measurement file: every page once, in
    // the order of the menu, each drawn.
    void concertScreenshots()
    {
        const QDir folder = QFileInfo(measurementFile()).dir();
        const QStringList files =
            folder.entryList({"*.png"}, QDir::Files, QDir::Time | QDir::Reversed);
        QCOMPARE(files.size(), PageNames.size());
        QRegularExpression name("^([A-Za-z]+)_(\\d{14})\\.png$");
        QMap<QString, QString> byPage;
        QStringList byStamp;
        for (const QString &file : files) {
            const QRegularExpressionMatch match = name.match(file);
            QVERIFY2(match.hasMatch(), qPrintable(file));
            byPage.insert(match.captured(1), folder.filePath(file));
            byStamp << match.captured(2) + ' ' + match.captured(1);
            const QString problem = pictureProblem(folder.filePath(file), m_pictureSize);
            QVERIFY2(problem.isEmpty(), qPrintable(file + ": " + problem));
        }
        byStamp.sort();
        QStringList order;
        for (const QString &entry : byStamp)
            order << entry.section(' ', 1);
        QCOMPARE(order, PageNames);

        const QString out = qEnvironmentVariable("KST_ACCEPTANCE_SCREENSHOTS");
        if (out.isEmpty())
            return;
        QVERIFY(QDir().mkpath(out));
        for (const QString &page : PageNames) {
            const QString target = QDir(out).filePath(page + ".png");
            QFile::remove(target);
            QVERIFY(QFile::copy(byPage.value(page), target));
        }
    }

    // The settings file keeps the venue, its room chosen, and the microphone.
    void settingsFile()
    {
        const QString path = QDir::home().filePath("KESTRALUM/KESTRALUM.ini");
        QVERIFY(QFile::exists(path));
        QSettings ini(path, QSettings::IniFormat);
        QCOMPARE(ini.value("General/Establishment").toString(), Establishment);
        QCOMPARE(ini.value("General/Establishment/Address").toString(), Street);
        QCOMPARE(ini.value("General/Establishment/PostalCode").toString(), PostalCode);
        QCOMPARE(ini.value("General/Establishment/City").toString(), City);
        QCOMPARE(ini.value("General/Establishment/Country").toString(), Country);
        QCOMPARE(ini.value("General/Rooms").toStringList(), QStringList{Room});
        QCOMPARE(ini.value("General/RoomIndex").toInt(), 0);
        QCOMPARE(ini.value("General/InputDeviceId").toString(), MicName);
        QCOMPARE(ini.value("General/RemoteModeEnabled", false).toBool(), false);
    }

    // The first start asked for a start with the session, before the application object
    // existed: the entry starts this very program.
    void startWithTheSession()
    {
        const QByteArray entry =
            readFile(QDir::home().filePath(".config/autostart/kestralum.desktop"));
        QByteArray exec;
        for (const QByteArray &line : entry.split('\n'))
            if (line.startsWith("Exec="))
                exec = line.mid(5);
        QVERIFY2(exec.contains(QFile::encodeName(QCoreApplication::applicationFilePath())),
                 entry.constData());
        QVERIFY(entry.contains("\nX-GNOME-Autostart-enabled=true\n"));
    }

    // rsync copied the data folder and the settings folder onto the stick, once.
    void copyOntoTheStick()
    {
        QCOMPARE(recordedRuns(standIn("rsync")),
                 (QList<QStringList>{
                     {"-az", applicationDataPath(), QDir::home().filePath("KESTRALUM"), m_usb}}));
    }

public:
    void setUsb(const QString &p_usb) { m_usb = p_usb; }
};

// Start-up runs as in the program, with the stand-ins in place before it runs any of them.
int main(int argc, char *argv[])
{
    const QString tools = QDir::home().absoluteFilePath(QStringLiteral("standins"));
    if (!QDir().mkpath(tools))
        return 2;
    for (const char *tool : {"systemctl", "timedatectl", "rsync"}) {
        const QString path = standIn(QString::fromLatin1(tool));
        if (!writeRunRecorder(path, "echo yes\n"))
            return 2;
        qputenv(QByteArray("KESTRALUM_") + QByteArray(tool).toUpper(), QFile::encodeName(path));
    }
    // The stick: a file system of the test's own (with-usb-stick.sh) or, where the system allows
    // none, the one the home folder lies on; the stand-in rsync copies nothing onto it.
    QString usb = qEnvironmentVariable("KESTRALUM_USB_MOUNT");
    if (usb.isEmpty()) {
        usb = QStorageInfo(QDir::homePath()).rootPath();
        qputenv("KESTRALUM_USB_MOUNT", QFile::encodeName(usb));
    }

    Startup::prepareProcess(1);
    SingleApplication application(argc, argv);
    Startup::nameApplication();
    Startup startup(application);
    TstAcceptance test(startup);
    test.setUsb(usb);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_acceptance.moc"
