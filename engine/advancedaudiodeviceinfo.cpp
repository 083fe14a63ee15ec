/*
 * Holds what is known of one microphone and turns it into the offset from dBFS to dB SPL and the
 * range of levels it can measure. The constructor opens the shared profile store, gets the device
 * id and picks the model from the device name; the model then selects the formats, the gain
 * handling and the level formulas. Calibration from a file or the network ends in
 * loadCalibrationString, which updates both the store and the fields. The store's one lock guards
 * the store and the fields, and methods ending in Locked expect the caller to hold it.
 */
#include "advancedaudiodeviceinfo.h"

#include "calibrationdownload.h"
#include "calibrationtext.h"
#include "microphoneprofilestore.h"

#include <QDebug>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSslConfiguration>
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

// Keys of the values kept for each device; after renaming one, values saved under the old key are
// no longer found.
const QString kName = QStringLiteral("name");
const QString kSerialNumber = QStringLiteral("serialNumber");
const QString kSensitivity = QStringLiteral("sensitivity");
const QString kCalibrated = QStringLiteral("calibrated");
const QString kCalibrationDate = QStringLiteral("calibrationDate");
const QString kIsCustomSensitivity = QStringLiteral("isCustomSensitivity");
const QString kAnalogGain = QStringLiteral("analogGain");
const QString kFrequencyResponse = QStringLiteral("frequencyResponse");

} // namespace

QMutex &AdvancedAudioDeviceInfo::lock()
{
    // The store is a single instance, so all objects share this lock, and a long operation under
    // it holds up the getters of every other device.
    return MicrophoneProfileStore::instance().lock();
}

AdvancedAudioDeviceInfo::AdvancedAudioDeviceInfo() = default;

AdvancedAudioDeviceInfo::AdvancedAudioDeviceInfo(const QAudioDeviceInfo &p_info)
    : m_info(p_info), m_type(Generic)
{
    const QString path = MicrophoneProfileStore::defaultPath();
    qDebug() << "Settings file : " << path;
    {
        QMutexLocker locker(&lock());
        // The store has to be open before the name is written and the stored gain is read further
        // down.
        store().open(path);
    }

    // The id is the group under which the store files this device's values, so it is needed before
    // the first write.
    getDeviceId();
    if (!m_deviceId.isEmpty()) {
        QMutexLocker locker(&lock());
        writeLocked(kName, deviceName());
    }

    // The first match decides the model, and a name that matches none stays Generic.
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
        // These tests are case-sensitive, unlike those for the model. A name with neither text
        // keeps the field's initial gain, and one with both ends at 12.
        if (name.contains(QLatin1String("18dB")))
            m_defaultAnalogGain = 18.0;
        if (name.contains(QLatin1String("12dB")))
            m_defaultAnalogGain = 12.0;
        QMutexLocker locker(&lock());
        const QVariant stored = storedValueLocked(kAnalogGain);
        double gain = 0.0;
        // The gain from the name only fills in for a missing or unreadable stored one, and it is
        // not written to the store.
        if (!stored.isValid() || !MicrophoneProfileStore::toDouble(stored, &gain))
            m_analogGain = m_defaultAnalogGain;
    }

    // One entry for each volume percent from 0 to 100. All are -24 dB, so dBOffsetFStoSPL() adds
    // 24 dB at every volume.
    if (m_type == MM6)
        m_volumeCurve = QVector<double>(101, -24.0);

    refreshVolume();
}

AdvancedAudioDeviceInfo::AdvancedAudioDeviceInfo(const AdvancedAudioDeviceInfo &p_other)
{
    // Const getters of the other object write its fields, so the copy is made under the lock; an
    // initialiser list would read them before the lock is taken.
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

// Copy construction and assignment both depend on this list: a field left out keeps its default in
// a copy and its old value after an assignment. m_downloading is not copied, as it describes a
// call running on one object.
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

MicrophoneProfileStore &AdvancedAudioDeviceInfo::store()
{
    return MicrophoneProfileStore::instance();
}

QVariant AdvancedAudioDeviceInfo::storedValueLocked(const QString &p_key) const
{
    return store().value(m_deviceId, p_key);
}

void AdvancedAudioDeviceInfo::writeLocked(const QString &p_key, const QVariant &p_value)
{
    store().setValue(m_deviceId, p_key, p_value);
}

void AdvancedAudioDeviceInfo::removeLocked(const QString &p_key)
{
    store().remove(m_deviceId, p_key);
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
    // The result can differ from the format requested above, so callers must read the rate, size
    // and channels from what is returned.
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
    // The result keeps the order of this list and can be empty: a generic device that offers 96000
    // and 44100 gives {44100}.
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
    // Fixed without asking the device, in line with the mono request in preferredFormat().
    return {1};
}

QList<QAudioFormat::Endian> AdvancedAudioDeviceInfo::supportedByteOrders() const
{
    // AbstractAudioInput::convertSamples reads little-endian bytes, so a device without that byte
    // order is offered nothing.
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
        // A stored value of another type is logged instead of converted, and the last known number
        // is returned.
        if (value.type() == QVariant::String)
            m_serialNumber = value.toString();
        else
            MicrophoneProfileStore::logUnreadable(m_deviceId, kSerialNumber, value);
    }
    return m_serialNumber;
}

void AdvancedAudioDeviceInfo::setSerialNumber(const QString &p_serialNumber)
{
    QMutexLocker locker(&lock());
    m_serialNumber = p_serialNumber;
    // With the key removed, serialNumber() finds nothing stored and returns the empty field.
    if (p_serialNumber.isEmpty())
        removeLocked(kSerialNumber);
    else
        writeLocked(kSerialNumber, p_serialNumber);
}

double AdvancedAudioDeviceInfo::sensitivityLocked() const
{
    // Read from the store on each call, so a sensitivity saved through another object with the
    // same device id is picked up here.
    store().readDouble(m_deviceId, kSensitivity, &m_sensitivity);
    return m_sensitivity;
}

double AdvancedAudioDeviceInfo::sensitivity() const
{
    QMutexLocker locker(&lock());
    return sensitivityLocked();
}

void AdvancedAudioDeviceInfo::setSensitivity(double p_sensitivity, bool p_custom)
{
    // The lock is held across all the writes, so no reader meets the new sensitivity with the old
    // calibrated or custom flag.
    QMutexLocker locker(&lock());
    m_sensitivity = p_sensitivity;
    writeLocked(kSensitivity, p_sensitivity);
    setCalibratedLocked(true);
    setIsCustomSensitivityLocked(p_custom);
}

bool AdvancedAudioDeviceInfo::isCustomSensitivity() const
{
    QMutexLocker locker(&lock());
    store().readBool(m_deviceId, kIsCustomSensitivity, &m_isCustomSensitivity);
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
    store().readBool(m_deviceId, kCalibrated, &m_calibrated);
    return m_calibrated;
}

void AdvancedAudioDeviceInfo::setCalibratedLocked(bool p_calibrated)
{
    m_calibrated = p_calibrated;
    // The date is the time of this call, whichever way the flag is set.
    store().setValues(m_deviceId, {{kCalibrated, p_calibrated},
                                   {kCalibrationDate, QDateTime::currentDateTime()}});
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
    // A device without a stored date is a normal case and is not logged; a date that cannot be
    // read is logged, and the caller gets an invalid one too.
    if (!value.isValid())
        return {};
    const QDateTime date = value.toDateTime();
    if (!date.isValid())
        MicrophoneProfileStore::logUnreadable(m_deviceId, kCalibrationDate, value);
    return date;
}

double AdvancedAudioDeviceInfo::analogGainLocked() const
{
    // Only a Umik takes its gain from the store; other models return the field as it is.
    if (m_type != Umik)
        return m_analogGain;
    store().readDouble(m_deviceId, kAnalogGain, &m_analogGain);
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
    // One time stamp serves both the volume and its dB value. secsTo() counts whole seconds, so a
    // reading 10.9 s old is still used, and a volume change can reach the levels that much later.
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
    // The dB SPL of a full-scale signal before gain and volume: a sensitivity of -18 gives 93.98 +
    // 18 = 111.98.
    const double base = kPascalDbSpl - sensitivityLocked();
    switch (m_type) {
    case Umik: {
        const double volume = volumeAsdBLocked();
        const double gain = analogGainLocked();
        // Less gain or volume makes the same sound read lower, so the offset rises by the
        // difference. With a default gain of 18, a gain of 12 and a volume of 28 dB, the offset is
        // base + 6.
        return m_defaultAnalogGain - gain + base - (volume - 28.0);
    }
    case MM6: {
        // Rounding matters because 0.29 * 100 is slightly below 29 in floating point and would be
        // cut to 28. The bounds keep the index inside the 101 entries of the curve.
        const int index = qBound(0, int(std::lround(volumeLocked() * 100.0)), 100);
        return base - m_volumeCurve.value(index);
    }
    default:
        // With a sensitivity of -18 and a volume of 10 dB: 111.98 + 3.01 - 10 = 104.99.
        return base + kSineCrest - volumeAsdBLocked();
    }
}

// The sensitivity is the caller's and not the stored one, while gain and volume are those of the
// device.
QVector<double> AdvancedAudioDeviceInfo::range(int p_sampleSize, double p_sensitivity) const
{
    QMutexLocker locker(&lock());
    double maximum = kPascalDbSpl - p_sensitivity;
    // The floor lies below the top by the signal-to-noise ratio of an ideal converter for a
    // full-scale sine: for 16 bits 96.33 + 1.76 = 98.09 dB.
    double minimum = maximum - 20.0 * std::log10(std::ldexp(1.0, p_sampleSize) * kSqrt15);
    const double v = volumeAsdBLocked();
    switch (m_type) {
    case Umik:
        // Only a volume above 0 dB lowers the top: 10 dB adds 14, while 0 and -5 dB both add 24.
        // The floor moves by a fixed amount and does not follow volume or gain.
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
    // A table in memory is returned without a look at the store, so the stored entries are parsed
    // only while the field is empty.
    if (!m_frequencyResponse.isEmpty())
        return m_frequencyResponse;
    const QVariant value = storedValueLocked(kFrequencyResponse);
    if (!value.isValid())
        return m_frequencyResponse;
    const QStringList entries = value.toStringList();
    for (const QString &entry : entries) {
        // An entry such as "1000|-0.5" becomes the pair (1000, -0.5). One that does not split into
        // two numbers is logged and skipped, and the others are still used.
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
        MicrophoneProfileStore::logUnreadable(m_deviceId, kFrequencyResponse, entry);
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
    // An empty table is not written, so it does not replace a stored one; loadCalibrationString()
    // removes the stored table itself in that case.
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
    // Both copies have to go: if the stored one stayed, the next frequencyResponseLocked() would
    // load it again.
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
    // Parsing into local variables leaves the present calibration untouched when the text is
    // refused.
    if (!parseCalibrationText(p_text, &sensitivity, &response))
        return false;

    // Marks the sensitivity as not custom, and also sets the calibrated flag and the date.
    setSensitivity(sensitivity, false);
    {
        // Held for this block only, since the calls before and after it take the lock themselves.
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
    // The one extra byte shows that the file is too large; it is refused whole, as a text cut at
    // the limit could lose part of its table.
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
        value = store().value(QStringLiteral("CalibrationService/baseAddress"));
    }
    // The default applies only when no string is stored; the address is one setting for all
    // devices.
    const QString text = value.type() == QVariant::String
                             ? value.toString().trimmed()
                             : QString::fromLatin1(defaultCalibrationServiceAddress);
    // Strict mode turns a malformed address into an invalid QUrl, where the tolerant mode would
    // try to correct it.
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
    // A call made on this object while its download is still running returns at once.
    if (m_downloading || m_type != Umik)
        return false;

    const QUrl address =
        CalibrationDownload::textAddress(calibrationServiceAddress(), serialNumber());
    if (!address.isValid())
        return false;
    const CalibrationDownload download(p_sslConfiguration, p_timeoutMs, maxCalibrationTextBytes);
    QByteArray body;
    m_downloading = true;
    // No lock is held here, so the getters of other objects do not wait for the network.
    const bool fetched = download.fetch(address, &body);
    // Cleared before the result is looked at, so that a failed download can be tried again.
    m_downloading = false;
    if (!fetched)
        return false;
    const QString text = decodeCalibrationText(body);
    // A successful download can still carry a message in place of a calibration; leaving here
    // keeps the present values.
    if (text.isEmpty() || text.contains(QLatin1String("Unable to locate")))
        return false;
    return loadCalibrationString(text);
}
