// Runs the Qt Quick tests of this folder against the real measurement chain: the virtual
// microphone plays music-like sound into a calibrated profile, faster than real time, in a venue
// with one room. The tests reach files through "LiveTest" and leave their pictures in the folder
// named by KST_SCREENSHOT_DIR (a temporary one when it is not set).
#include "../messagerecorder.h"
#include "app/applicationfonts.h"
#include "app/applicationsettings.h"
#include "app/qmlaudiointerface.h"
#include "app/qmldeviceinfointerface.h"
#include "app/qmlrealtimemodel.h"
#include "app/qmlregistration.h"
#include "app/startup.h"
#include "virtualmic.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <QLocale>
#include <QQmlContext>
#include <QQmlEngine>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <cmath>
#include <memory>

namespace
{

const QString MicName = QStringLiteral("sysdefault:CARD=U18dB");

// Eight seconds of bass, mid and high tones over noise, their loudness moving from second to
// second as music does.
QVector<double> musicLikeSound(int p_rate)
{
    QRandomGenerator random(1234);
    QVector<double> samples(8 * p_rate);
    for (int n = 0; n < samples.size(); ++n) {
        const double t = double(n) / p_rate;
        const double beat = 0.55 + 0.45 * std::sin(2.0 * M_PI * 0.37 * t);
        const double value = 0.25 * beat * std::sin(2.0 * M_PI * 62.0 * t) +
                             0.12 * std::sin(2.0 * M_PI * 440.0 * t) +
                             0.05 * beat * std::sin(2.0 * M_PI * 3150.0 * t) +
                             0.04 * (random.generateDouble() * 2.0 - 1.0);
        samples[n] = value;
    }
    return samples;
}

} // namespace

// Files for the tests.
class LiveTest : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString screenshotDir READ screenshotDir CONSTANT)

public:
    // Puts a recorder of warnings in front of the message handler in place (Qt Test installs its
    // own once the tests run, so the tests call this when they start).
    Q_INVOKABLE void recordWarnings() { m_messages.putInFront(); }

    // The warnings logged since the last call.
    Q_INVOKABLE QStringList takeWarnings() { return m_messages.takeWarnings(); }

    explicit LiveTest(const QString &p_screenshotDir) : m_screenshotDir(p_screenshotDir) {}
    QString screenshotDir() const { return m_screenshotDir; }

    Q_INVOKABLE QStringList files(const QString &p_dir, const QString &p_pattern) const
    {
        return QDir(p_dir).entryList({p_pattern}, QDir::Files, QDir::Name);
    }

    Q_INVOKABLE QString readText(const QString &p_path) const
    {
        QFile file(p_path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    Q_INVOKABLE void removeFile(const QString &p_path) const { QFile::remove(p_path); }

    // The level history of the minutes before now, as a measurement that has been running for a
    // while has it: one point a minute around the given levels (the model takes a point only a
    // minute of wall-clock time after the last one).
    Q_INVOKABLE void addEarlierMinutes(int p_minutes, double p_laeq, double p_lceq) const
    {
        QMLAudioInterface *audio = QMLAudioInterface::instance();
        auto *model = static_cast<QMLRealTimeModel *>(audio->realTimeModel());
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (int i = p_minutes; i >= 1; --i) {
            const double swing = 3.0 * std::sin(i / 4.0);
            model->appendData(now - i * 60000LL, p_laeq + swing * 0.3, p_lceq + swing * 0.3,
                              p_laeq + swing, p_lceq + swing);
        }
        emit audio->realTimeModelChanged();
    }

    // Width, height and number of distinct colours of a picture file (0, 0, 0 when unreadable).
    Q_INVOKABLE QVariantList pictureFacts(const QString &p_path) const
    {
        const QImage image(p_path);
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4)
                colours.insert(image.pixel(x, y));
        return {image.width(), image.height(), colours.size()};
    }

private:
    QuickTestMessages m_messages;
    QString m_screenshotDir;
};

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        Startup::nameApplication();
        // Before anything asks Qt for an audio device.
        m_mic = std::make_unique<VirtualMic::Rig>();
        keepSystemPluginsBesideTheMicrophone();
        const QString wav = m_mic->dir() + QStringLiteral("/music.wav");
        VirtualMic::Rig::writeWav(wav, musicLikeSound(48000), 48000);
        VirtualMic::Device device;
        device.name = MicName;
        device.signal = VirtualMic::Device::Wav;
        device.wavFile = wav;
        device.speed = 20.0;
        m_mic->setDevices({device});
        registerApplicationFonts();
        QmlRegistration::registerTypes();
    }

    void qmlEngineAvailable(QQmlEngine *p_engine)
    {
        QmlRegistration::setContextProperties(*p_engine, QLocale(QLocale::French, QLocale::France));
        ApplicationSettings *store = ApplicationSettings::instance();
        store->setEstablishment(QStringLiteral("Le Club"));
        if (store->roomsModel()->rowCount() == 0)
            store->addRoom(QStringLiteral("Main Hall"));
        store->setRoomIndex(0);
        QMLDeviceInfoInterface *devices = QMLDeviceInfoInterface::instance();
        devices->refreshDeviceList();
        if (devices->currentDevice())
            devices->currentDevice()->setSensitivity(0.0, false);

        QString dir = qEnvironmentVariable("KST_SCREENSHOT_DIR");
        if (dir.isEmpty())
            dir = m_pictures.path();
        QDir().mkpath(dir);
        m_liveTest = std::make_unique<LiveTest>(dir);
        p_engine->rootContext()->setContextProperty(QStringLiteral("LiveTest"), m_liveTest.get());
    }

private:
    // The rig leaves Qt only its own plugin folder; the pages also need the system's image
    // formats and the like, but none of its audio plugins.
    void keepSystemPluginsBesideTheMicrophone()
    {
        const QDir system(QLibraryInfo::location(QLibraryInfo::PluginsPath));
        for (const QString &kind : system.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (kind != QLatin1String("audio"))
                QFile::link(system.filePath(kind), m_plugins.filePath(kind));
        }
        QFile::link(QStringLiteral(KST_VIRTUALMIC_PLUGIN_DIR) + QStringLiteral("/audio"),
                    m_plugins.filePath(QStringLiteral("audio")));
        QCoreApplication::setLibraryPaths({m_plugins.path()});
    }

    QTemporaryDir m_plugins;
    std::unique_ptr<VirtualMic::Rig> m_mic;
    std::unique_ptr<LiveTest> m_liveTest;
    QTemporaryDir m_pictures;
};

// The charts draw through the graphics view framework, which needs a widget application, as the
// program has.
int main(int argc, char **argv)
{
    QTEST_SET_MAIN_SOURCE_PATH
    qputenv("QT_QUICK_CONTROLS_CONF", ":/qtquickcontrols2.conf");
    QApplication application(argc, argv);
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "kestralum_livepages", QUICK_TEST_SOURCE_DIR,
                                      &setup);
}

#include "tst_livepages.moc"
