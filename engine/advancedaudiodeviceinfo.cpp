#include "advancedaudiodeviceinfo.h"

#include "calibrationtext.h"

#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSettings>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace
{
// dB SPL of 1 Pa: 20 log10(1 / 20e-6).
constexpr double kPascalDbSpl = 93.97940008672037;
// 10 log10(2): a full-scale sine's RMS lies 3 dB below its peak.
constexpr double kSineCrest = 3.010299956639812;
// Square root of 1.5.
constexpr double kSqrt15 = 1.224744871391589;

const QString kName = QStringLiteral("name");
const QString kSerialNumber = QStringLiteral("serialNumber");
const QString kSensitivity = QStringLiteral("sensitivity");
const QString kCalibrated = QStringLiteral("calibrated");
const QString kCalibrationDate = QStringLiteral("calibrationDate");
const QString kIsCustomSensitivity = QStringLiteral("isCustomSensitivity");
const QString kAnalogGain = QStringLiteral("analogGain");
const QString kFrequencyResponse = QStringLiteral("frequencyResponse");

QString storePath()
{
    const QStringList homes = QStandardPaths::standardLocations(QStandardPaths::HomeLocation);
    const QString folder = (homes.isEmpty() ? QDir::homePath() : homes.first()) + "/KST";
    QDir().mkpath(folder);
    return folder + "/lib.ini";
}

bool toDouble(const QVariant &p_value, double *p_result)
{
    bool ok = false;
    double d = 0.0;
    switch (p_value.userType()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        d = p_value.toDouble(&ok);
        break;
    case QMetaType::QString:
        d = p_value.toString().trimmed().toDouble(&ok); // always the C locale
        break;
    default:
        break;
    }
    if (ok && std::isfinite(d)) {
        *p_result = d;
        return true;
    }
    return false;
}

bool toBool(const QVariant &p_value, bool *p_result)
{
    if (p_value.type() == QVariant::Bool) {
        *p_result = p_value.toBool();
        return true;
    }
    if (p_value.type() != QVariant::String)
        return false;
    const QString text = p_value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1")) {
        *p_result = true;
        return true;
    }
    if (text == QLatin1String("false") || text == QLatin1String("0")) {
        *p_result = false;
        return true;
    }
    return false;
}

void logUnreadable(const QString &p_group, const QString &p_key, const QVariant &p_value)
{
    qDebug() << "Profile store: ignoring unreadable value of" << p_group + "/" + p_key << ":"
             << p_value;
}
} // namespace

QSettings *AdvancedAudioDeviceInfo::m_settings = nullptr;

QMutex &AdvancedAudioDeviceInfo::lock()
{
    static QMutex mutex;
    return mutex;
}

AdvancedAudioDeviceInfo::AdvancedAudioDeviceInfo() = default;

AdvancedAudioDeviceInfo::AdvancedAudioDeviceInfo(const QAudioDeviceInfo &p_info)
    : m_info(p_info), m_type(Generic)
{
    const QString path = storePath();
    qDebug() << "Settings file : " << path;
    {
        QMutexLocker locker(&lock());
        delete m_settings;
        m_settings = new QSettings(path, QSettings::IniFormat);
    }

    getDeviceId();
    if (!m_deviceId.isEmpty()) {
        QMutexLocker locker(&lock());
        writeLocked(kName, deviceName());
    }

    const QString name = deviceName();
    if (name.contains(QLatin1String("UMIK"), Qt::CaseInsensitive) ||
        name.contains(QLatin1String("U18"), Qt::CaseInsensitive))
        m_type = Umik;
    else if (name.contains(QLatin1String("Shure"), Qt::CaseInsensitive))
        m_type = Shure;
    else if (name.contains(QLatin1String("MM-6"), Qt::CaseInsensitive) ||
             name.contains(QLatin1String("MM6"), Qt::CaseInsensitive))
        m_type = MM6;

    if (m_type == Umik) {
        if (name.contains(QLatin1String("18dB")))
            m_defaultAnalogGain = 18.0;
        if (name.contains(QLatin1String("12dB")))
            m_defaultAnalogGain = 12.0;
        QMutexLocker locker(&lock());
        const QVariant stored = storedValueLocked(kAnalogGain);
        double gain = 0.0;
        if (!stored.isValid() || !toDouble(stored, &gain))
            m_analogGain = m_defaultAnalogGain;
    }

    if (m_type == MM6)
        m_volumeCurve = QVector<double>(101, -24.0);

    refreshVolume();
}

AdvancedAudioDeviceInfo::AdvancedAudioDeviceInfo(const AdvancedAudioDeviceInfo &p_other)
{
    QMutexLocker locker(&lock());
    copyFieldsFrom(p_other);
}

AdvancedAudioDeviceInfo &AdvancedAudioDeviceInfo::operator=(const AdvancedAudioDeviceInfo &p_other)
{
    if (this != &p_other) {
        QMutexLocker locker(&lock());
        copyFieldsFrom(p_other);
    }
    return *this;
}

AdvancedAudioDeviceInfo::~AdvancedAudioDeviceInfo() = default;

void AdvancedAudioDeviceInfo::copyFieldsFrom(const AdvancedAudioDeviceInfo &p_other)
{
    m_info = p_other.m_info;
    m_type = p_other.m_type;
    m_deviceId = p_other.m_deviceId;
    m_serialNumber = p_other.m_serialNumber;
    m_volume = p_other.m_volume;
    m_volumeAsdB = p_other.m_volumeAsdB;
    m_volumeTime = p_other.m_volumeTime;
    m_sensitivity = p_other.m_sensitivity;
    m_isCustomSensitivity = p_other.m_isCustomSensitivity;
    m_analogGain = p_other.m_analogGain;
    m_calibrated = p_other.m_calibrated;
    m_defaultAnalogGain = p_other.m_defaultAnalogGain;
    m_frequencyResponse = p_other.m_frequencyResponse;
    m_volumeCurve = p_other.m_volumeCurve;
}

QAudioDeviceInfo AdvancedAudioDeviceInfo::audioDeviceInfo() const
{
    return m_info;
}

int AdvancedAudioDeviceInfo::type() const
{
    return m_type;
}

QString AdvancedAudioDeviceInfo::deviceId() const
{
    return m_deviceId;
}

// --- Store access (lock held) -------------------------------------------------------------------

QVariant AdvancedAudioDeviceInfo::storedValueLocked(const QString &p_key) const
{
    if (m_deviceId.isEmpty() || !m_settings)
        return {};
    m_settings->beginGroup(m_deviceId);
    const QVariant value = m_settings->value(p_key);
    m_settings->endGroup();
    return value;
}

void AdvancedAudioDeviceInfo::writeLocked(const QString &p_key, const QVariant &p_value)
{
    if (m_deviceId.isEmpty() || !m_settings)
        return;
    m_settings->beginGroup(m_deviceId);
    m_settings->setValue(p_key, p_value);
    m_settings->endGroup();
    syncLocked();
}

void AdvancedAudioDeviceInfo::removeLocked(const QString &p_key)
{
    if (m_deviceId.isEmpty() || !m_settings)
        return;
    m_settings->beginGroup(m_deviceId);
    m_settings->remove(p_key);
    m_settings->endGroup();
    syncLocked();
}

void AdvancedAudioDeviceInfo::syncLocked() const
{
    // A calibration must reach the disk at once: the device may lose power at any time.
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        qWarning() << "Profile store: writing" << m_settings->fileName() << "failed, status"
                   << m_settings->status();
}

// --- Model
// ----------------------------------------------------------------------------------------

bool AdvancedAudioDeviceInfo::hasSerialNumber() const
{
    return m_type == Umik || m_type == MM6;
}

bool AdvancedAudioDeviceInfo::hasAnalogGain() const
{
    return m_type == Umik;
}

QAudioFormat AdvancedAudioDeviceInfo::preferredFormat() const
{
    QAudioFormat format = m_info.preferredFormat();
    format.setSampleRate(48000);
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setChannelCount(1);
    format.setCodec(QStringLiteral("audio/pcm"));
    format.setSampleSize(m_type == Umik ? 24 : 16);
    format.setSampleType(QAudioFormat::SignedInt);
    if (!m_info.isFormatSupported(format))
        return m_info.nearestFormat(format);
    return format;
}

bool AdvancedAudioDeviceInfo::isFormatSupported(const QAudioFormat &p_format) const
{
    return m_info.isFormatSupported(p_format);
}

QList<int> AdvancedAudioDeviceInfo::supportedSampleRates() const
{
    QList<int> allowed =
        m_type == Generic || m_type == NoDevice ? QList<int>{48000, 44100} : QList<int>{48000};
    const QList<int> device = m_info.supportedSampleRates();
    allowed.erase(std::remove_if(allowed.begin(), allowed.end(),
                                 [&device](int r) { return !device.contains(r); }),
                  allowed.end());
    return allowed;
}

QList<int> AdvancedAudioDeviceInfo::supportedSampleSizes() const
{
    QList<int> allowed;
    switch (m_type) {
    case Umik:
        allowed = {24};
        break;
    case Shure:
    case MM6:
        allowed = {16};
        break;
    default:
        allowed = {16, 24};
        break;
    }
    const QList<int> device = m_info.supportedSampleSizes();
    allowed.erase(std::remove_if(allowed.begin(), allowed.end(),
                                 [&device](int s) { return !device.contains(s); }),
                  allowed.end());
    return allowed;
}

QList<int> AdvancedAudioDeviceInfo::supportedChannelCounts() const
{
    return {1};
}

QList<QAudioFormat::Endian> AdvancedAudioDeviceInfo::supportedByteOrders() const
{
    if (m_info.supportedByteOrders().contains(QAudioFormat::LittleEndian))
        return {QAudioFormat::LittleEndian};
    return {};
}

QList<QAudioFormat::SampleType> AdvancedAudioDeviceInfo::supportedSampleTypes() const
{
    if (m_info.supportedSampleTypes().contains(QAudioFormat::SignedInt))
        return {QAudioFormat::SignedInt};
    return {};
}

QStringList AdvancedAudioDeviceInfo::supportedCodecs() const
{
    if (m_info.supportedCodecs().contains(QStringLiteral("audio/pcm")))
        return {QStringLiteral("audio/pcm")};
    return {};
}

// --- Stored values ------------------------------------------------------------------------------

QString AdvancedAudioDeviceInfo::serialNumber() const
{
    QMutexLocker locker(&lock());
    const QVariant value = storedValueLocked(kSerialNumber);
    if (value.isValid()) {
        if (value.type() == QVariant::String)
            m_serialNumber = value.toString();
        else
            logUnreadable(m_deviceId, kSerialNumber, value);
    }
    return m_serialNumber;
}

void AdvancedAudioDeviceInfo::setSerialNumber(const QString &p_serialNumber)
{
    QMutexLocker locker(&lock());
    m_serialNumber = p_serialNumber;
    if (p_serialNumber.isEmpty())
        removeLocked(kSerialNumber);
    else
        writeLocked(kSerialNumber, p_serialNumber);
}

double AdvancedAudioDeviceInfo::sensitivityLocked() const
{
    const QVariant value = storedValueLocked(kSensitivity);
    if (value.isValid() && !toDouble(value, &m_sensitivity))
        logUnreadable(m_deviceId, kSensitivity, value);
    return m_sensitivity;
}

double AdvancedAudioDeviceInfo::sensitivity() const
{
    QMutexLocker locker(&lock());
    return sensitivityLocked();
}

void AdvancedAudioDeviceInfo::setSensitivity(double p_sensitivity, bool p_custom)
{
    QMutexLocker locker(&lock());
    m_sensitivity = p_sensitivity;
    writeLocked(kSensitivity, p_sensitivity);
    setCalibratedLocked(true);
    setIsCustomSensitivityLocked(p_custom);
}

bool AdvancedAudioDeviceInfo::isCustomSensitivity() const
{
    QMutexLocker locker(&lock());
    const QVariant value = storedValueLocked(kIsCustomSensitivity);
    if (value.isValid() && !toBool(value, &m_isCustomSensitivity))
        logUnreadable(m_deviceId, kIsCustomSensitivity, value);
    return m_isCustomSensitivity;
}

void AdvancedAudioDeviceInfo::setIsCustomSensitivityLocked(bool p_custom)
{
    m_isCustomSensitivity = p_custom;
    writeLocked(kIsCustomSensitivity, p_custom);
}

void AdvancedAudioDeviceInfo::setIsCustomSensitivity(bool p_custom)
{
    QMutexLocker locker(&lock());
    setIsCustomSensitivityLocked(p_custom);
}

bool AdvancedAudioDeviceInfo::calibrated() const
{
    QMutexLocker locker(&lock());
    const QVariant value = storedValueLocked(kCalibrated);
    if (value.isValid() && !toBool(value, &m_calibrated))
        logUnreadable(m_deviceId, kCalibrated, value);
    return m_calibrated;
}

void AdvancedAudioDeviceInfo::setCalibratedLocked(bool p_calibrated)
{
    m_calibrated = p_calibrated;
    if (m_deviceId.isEmpty() || !m_settings)
        return;
    m_settings->beginGroup(m_deviceId);
    m_settings->setValue(kCalibrated, p_calibrated);
    m_settings->setValue(kCalibrationDate, QDateTime::currentDateTime());
    m_settings->endGroup();
    syncLocked();
}

void AdvancedAudioDeviceInfo::setCalibrated(bool p_calibrated)
{
    QMutexLocker locker(&lock());
    setCalibratedLocked(p_calibrated);
}

QDateTime AdvancedAudioDeviceInfo::calibrationDateTime() const
{
    QMutexLocker locker(&lock());
    const QVariant value = storedValueLocked(kCalibrationDate);
    if (!value.isValid())
        return {};
    const QDateTime date = value.toDateTime();
    if (!date.isValid())
        logUnreadable(m_deviceId, kCalibrationDate, value);
    return date;
}

double AdvancedAudioDeviceInfo::analogGainLocked() const
{
    if (m_type != Umik)
        return m_analogGain;
    const QVariant value = storedValueLocked(kAnalogGain);
    if (value.isValid() && !toDouble(value, &m_analogGain))
        logUnreadable(m_deviceId, kAnalogGain, value);
    return m_analogGain;
}

double AdvancedAudioDeviceInfo::analogGain() const
{
    QMutexLocker locker(&lock());
    return analogGainLocked();
}

void AdvancedAudioDeviceInfo::setAnalogGain(double p_analogGain)
{
    QMutexLocker locker(&lock());
    m_analogGain = p_analogGain;
    writeLocked(kAnalogGain, p_analogGain);
}

// --- Volume -------------------------------------------------------------------------------------

void AdvancedAudioDeviceInfo::refreshVolumeIfStaleLocked() const
{
    const QDateTime now = QDateTime::currentDateTime();
    if (!m_volumeTime.isValid() || m_volumeTime.secsTo(now) >= 11) {
        refreshVolume();
        m_volumeTime = now;
    }
}

double AdvancedAudioDeviceInfo::volumeLocked() const
{
    refreshVolumeIfStaleLocked();
    return m_volume;
}

double AdvancedAudioDeviceInfo::volumeAsdBLocked() const
{
    refreshVolumeIfStaleLocked();
    return m_volumeAsdB;
}

double AdvancedAudioDeviceInfo::volume() const
{
    QMutexLocker locker(&lock());
    return volumeLocked();
}

double AdvancedAudioDeviceInfo::volumeAsdB() const
{
    QMutexLocker locker(&lock());
    return volumeAsdBLocked();
}

// --- Level conversion ---------------------------------------------------------------------------

double AdvancedAudioDeviceInfo::dBOffsetFStoSPL() const
{
    QMutexLocker locker(&lock());
    const double base = kPascalDbSpl - sensitivityLocked();
    switch (m_type) {
    case Umik: {
        const double volume = volumeAsdBLocked();
        const double gain = analogGainLocked();
        return m_defaultAnalogGain - gain + base - (volume - 28.0);
    }
    case MM6: {
        const int index = qBound(0, int(std::lround(volumeLocked() * 100.0)), 100);
        return base - m_volumeCurve.value(index);
    }
    default:
        return base + kSineCrest - volumeAsdBLocked();
    }
}

QVector<double> AdvancedAudioDeviceInfo::range(int p_sampleSize, double p_sensitivity) const
{
    QMutexLocker locker(&lock());
    double maximum = kPascalDbSpl - p_sensitivity;
    double minimum = maximum - 20.0 * std::log10(std::ldexp(1.0, p_sampleSize) * kSqrt15);
    const double v = volumeAsdBLocked();
    switch (m_type) {
    case Umik:
        maximum += v > 0 ? 24.0 - v : 24.0;
        minimum += 24.0;
        maximum += m_defaultAnalogGain - analogGainLocked();
        break;
    case MM6:
        minimum += 20.0;
        maximum += v > 0 ? 20.0 - v : 20.0;
        break;
    default:
        if (v > 0)
            maximum -= v;
        break;
    }
    return {minimum, maximum};
}

// --- Frequency response -------------------------------------------------------------------------

QVector<QPair<double, double>> AdvancedAudioDeviceInfo::frequencyResponseLocked() const
{
    if (!m_frequencyResponse.isEmpty())
        return m_frequencyResponse;
    const QVariant value = storedValueLocked(kFrequencyResponse);
    if (!value.isValid())
        return m_frequencyResponse;
    const QStringList entries = value.toStringList();
    for (const QString &entry : entries) {
        const QStringList parts = entry.split('|', Qt::SkipEmptyParts);
        bool okFrequency = false, okValue = false;
        if (parts.size() == 2) {
            const double frequency = parts[0].toDouble(&okFrequency);
            const double dB = parts[1].toDouble(&okValue);
            if (okFrequency && okValue) {
                m_frequencyResponse.append(qMakePair(frequency, dB));
                continue;
            }
        }
        logUnreadable(m_deviceId, kFrequencyResponse, entry);
    }
    return m_frequencyResponse;
}

QVector<QPair<double, double>> AdvancedAudioDeviceInfo::frequencyResponse() const
{
    QMutexLocker locker(&lock());
    return frequencyResponseLocked();
}

void AdvancedAudioDeviceInfo::saveFrequencyResponseInSettings()
{
    QMutexLocker locker(&lock());
    if (m_deviceId.isEmpty() || m_frequencyResponse.isEmpty())
        return;
    QStringList entries;
    entries.reserve(m_frequencyResponse.size());
    // QString::arg formats with the C locale, whatever the program's default locale.
    for (const auto &pair : qAsConst(m_frequencyResponse))
        entries << QStringLiteral("%1|%2").arg(pair.first).arg(pair.second);
    writeLocked(kFrequencyResponse, entries);
}

void AdvancedAudioDeviceInfo::clearFrequencyResponse()
{
    QMutexLocker locker(&lock());
    if (m_deviceId.isEmpty() || m_frequencyResponse.isEmpty() ||
        !storedValueLocked(kFrequencyResponse).isValid())
        return;
    removeLocked(kFrequencyResponse);
    m_frequencyResponse.clear();
}

// --- Calibration data ---------------------------------------------------------------------------

const char *const AdvancedAudioDeviceInfo::defaultCalibrationServiceAddress =
    "https://calibration-service.invalid";

bool AdvancedAudioDeviceInfo::loadCalibrationString(const QString &p_text)
{
    double sensitivity = 0.0;
    QVector<QPair<double, double>> response;
    if (!parseCalibrationText(p_text, &sensitivity, &response))
        return false;

    setSensitivity(sensitivity, false);
    {
        QMutexLocker locker(&lock());
        m_frequencyResponse = response;
        // A calibration replaces the response entirely: a text without a table leaves none,
        // never the response of the microphone calibrated before.
        if (response.isEmpty())
            removeLocked(kFrequencyResponse);
    }
    saveFrequencyResponseInSettings();
    return true;
}

bool AdvancedAudioDeviceInfo::loadCalibrationFile(const QString &p_filePath)
{
    QFile file(p_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Read one byte beyond the limit: files that do not know their size (pipes, devices) too.
    const QByteArray bytes = file.read(maxCalibrationTextBytes + 1);
    if (bytes.size() > maxCalibrationTextBytes) {
        qDebug() << "Calibration file refused, larger than" << maxCalibrationTextBytes
                 << "bytes:" << p_filePath;
        return false;
    }
    return loadCalibrationString(decodeCalibrationText(bytes));
}

QUrl AdvancedAudioDeviceInfo::calibrationServiceAddress() const
{
    QVariant value;
    {
        QMutexLocker locker(&lock());
        if (m_settings)
            value = m_settings->value(QStringLiteral("CalibrationService/baseAddress"));
    }
    const QString text = value.type() == QVariant::String
                             ? value.toString().trimmed()
                             : QString::fromLatin1(defaultCalibrationServiceAddress);
    return QUrl(text, QUrl::StrictMode);
}

bool AdvancedAudioDeviceInfo::loadCalibrationFromNetwork()
{
    return loadCalibrationFromNetwork(QSslConfiguration::defaultConfiguration(),
                                      calibrationDownloadTimeoutMs);
}

bool AdvancedAudioDeviceInfo::loadCalibrationFromNetwork(
    const QSslConfiguration &p_sslConfiguration, int p_timeoutMs)
{
    if (m_downloading || m_type != Umik)
        return false;

    // The serial number is typed in by the user: it becomes one path segment of the address
    // only when it is made of letters, digits and points.
    QString serial = serialNumber();
    serial.remove(QLatin1Char('-'));
    static const QRegularExpression serialExpression(QStringLiteral("\\A[A-Za-z0-9.]+\\z"));
    if (!serialExpression.match(serial).hasMatch()) {
        qDebug() << "Calibration download: unusable serial number" << serial;
        return false;
    }

    const QUrl base = calibrationServiceAddress();
    if (!base.isValid() || base.scheme() != QLatin1String("https") || base.host().isEmpty() ||
        base.hasQuery() || base.hasFragment()) {
        qDebug() << "Calibration download: the service address is not an https address:"
                 << base.toString();
        return false;
    }
    QString path = base.path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    path += QStringLiteral("/scripts/umikcal/umik.php/") +
            QString::fromLatin1(QUrl::toPercentEncoding(serial)) + QStringLiteral(".txt");
    QUrl address = base;
    address.setPath(path, QUrl::StrictMode);
    if (!address.isValid())
        return false;

    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setSslConfiguration(p_sslConfiguration);
    QNetworkReply *reply = manager.get(request); // owned by the manager

    bool refused = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [reply, &refused] {
        refused = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, &refused](qint64 p_received, qint64 p_total) {
                         if (p_received > maxCalibrationTextBytes ||
                             p_total > maxCalibrationTextBytes) {
                             refused = true;
                             reply->abort();
                         }
                     });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(p_timeoutMs);
    m_downloading = true;
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_downloading = false;
    deadline.stop();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (refused || reply->error() != QNetworkReply::NoError || status != 200) {
        qDebug() << "Calibration download failed:" << address.toString() << "status" << status
                 << reply->errorString();
        return false;
    }
    const QByteArray body = reply->read(maxCalibrationTextBytes + 1);
    if (body.size() > maxCalibrationTextBytes)
        return false;
    const QString text = decodeCalibrationText(body);
    if (text.isEmpty() || text.contains(QLatin1String("Unable to locate")))
        return false;
    return loadCalibrationString(text);
}
