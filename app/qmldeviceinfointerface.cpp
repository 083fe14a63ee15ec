/*
 * Keeps the list of capture devices and the one in use, wraps that one as an object QML can bind
 * to, and runs the microphone calibration on it. refreshDeviceList() picks the device and replaces
 * the wrapper. startCalibration() opens the capture input with the device's profile; results come
 * back through onProcessingResultsReady(), which derives a new sensitivity but leaves the device
 * unchanged until applyCalibration() stores it. The wrapper's methods mostly forward to
 * AdvancedAudioDeviceInfo, some adding the change signals that bindings need.
 */
#include "qmldeviceinfointerface.h"

#include "applicationsettings.h"
#include "engine/calibrationprocessingmodule.h"
#include "engine/deviceaudioinput.h"
#include "settingstable.h"

#include <QAudioDeviceInfo>
#include <QQmlEngine>

#include <cmath>
#include <utility>

// --- QMLDeviceInfo ------------------------------------------------------------------------------

QMLDeviceInfo::QMLDeviceInfo(const AdvancedAudioDeviceInfo &p_profile)
    : QObject(nullptr), AdvancedAudioDeviceInfo(p_profile)
{
    // Handed to QML through a property: the interface deletes it, never the QML engine.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

int QMLDeviceInfo::defaultSampleRate() const
{
    return preferredFormat().sampleRate();
}

int QMLDeviceInfo::defaultSampleSize() const
{
    return preferredFormat().sampleSize();
}

bool QMLDeviceInfo::hasFrequencyResponse() const
{
    return !frequencyResponse().isEmpty();
}

void QMLDeviceInfo::setSensitivityImp(double p_sensitivity)
{
    setSensitivity(p_sensitivity, false);
    calibrationLoaded();
}

// Announces the calibration properties together without comparing old and new values, so call it
// after the last of them has been set.
void QMLDeviceInfo::calibrationLoaded()
{
    emit calibratedChanged();
    emit calibrationDateTimeChanged();
    emit hasFrequencyResponseChanged();
    emit sensitivityChanged();
    emit customSensitivityChanged();
    emit serialNumberChanged();
}

bool QMLDeviceInfo::loadCalibrationFileImp(QString p_filePath)
{
    return loadCalibrationFile(p_filePath);
}

bool QMLDeviceInfo::loadCalibrationNetworkImp()
{
    return loadCalibrationFromNetwork();
}

void QMLDeviceInfo::setSerialNumberImp(QString p_serialNumber)
{
    setSerialNumber(p_serialNumber);
    emit serialNumberChanged();
}

QVector<double> QMLDeviceInfo::getRange(int p_sampleSize, double p_sensitivity)
{
    return range(p_sampleSize, p_sensitivity);
}

// --- QMLDeviceInfoInterface ---------------------------------------------------------------------

QMLDeviceInfoInterface *QMLDeviceInfoInterface::instance()
{
    static QMLDeviceInfoInterface interface;
    return &interface;
}

QMLDeviceInfoInterface::QMLDeviceInfoInterface(QObject *p_parent) : QObject(p_parent)
{
    qRegisterMetaType<QMLDeviceInfo *>("QMLDeviceInfo*");
    qRegisterMetaType<QList<int>>("QList<int>");

    refreshDeviceList();
    m_calibrationInput = new DeviceAudioInput(this);
    m_calibrationModule = new CalibrationProcessingModule;
    connect(m_calibrationModule, &CalibrationProcessingModule::processingResultsReady, this,
            &QMLDeviceInfoInterface::onProcessingResultsReady);
    m_calibrationModule->setAudioInput(m_calibrationInput);
}

QMLDeviceInfoInterface::~QMLDeviceInfoInterface()
{
    stopCapture();
    // The module's worker thread reads the capture input while it works on a block: the module
    // and its thread end before the input (a child object) goes.
    delete m_calibrationModule;
    delete m_currentDevice;
}

bool QMLDeviceInfoInterface::calibrationStarted() const
{
    // The null check matters during construction: refreshDeviceList() asks this before the module
    // is created.
    return m_calibrationModule && m_calibrationModule->isRunning();
}

void QMLDeviceInfoInterface::stopCapture()
{
    // Capture ends before the module does, the reverse of the order in startCalibration(). No
    // signal is sent from here; callers announce the change where it matters.
    if (m_calibrationInput)
        m_calibrationInput->stop();
    if (m_calibrationModule)
        m_calibrationModule->stop();
}

void QMLDeviceInfoInterface::refreshDeviceList()
{
    if (calibrationStarted())
        stopCalibration();

    m_devices = AdvancedAudioDeviceInfo::availableDevices();
    // A known microphone model goes to the front; of several, the last one in list order.
    for (int i = 0; i < m_devices.size(); ++i) {
        const int kind = m_devices.at(i).type();
        if (kind == AdvancedAudioDeviceInfo::Umik || kind == AdvancedAudioDeviceInfo::Shure ||
            kind == AdvancedAudioDeviceInfo::MM6)
            std::swap(m_devices[i], m_devices[0]);
    }

    QMLDeviceInfo *previous = m_currentDevice;
    if (m_devices.isEmpty()) {
        // Without a device, a wrapper around a null QAudioDeviceInfo keeps m_currentDevice a valid
        // object; the stored device settings stay as they were.
        m_currentDevice = new QMLDeviceInfo(AdvancedAudioDeviceInfo(QAudioDeviceInfo()));
    } else {
        m_currentDevice = new QMLDeviceInfo(m_devices.first());
        const QAudioFormat format = m_currentDevice->preferredFormat();
        ApplicationSettings *settings = ApplicationSettings::instance();
        settings->writeValue(settingKey(Setting::InputDeviceId), m_currentDevice->deviceId());
        settings->writeValue(settingKey(Setting::InputDeviceSampleRate), format.sampleRate());
        settings->writeValue(settingKey(Setting::InputDeviceSampleSize), format.sampleSize());
    }
    // The QML moves to the new object before the old one goes.
    emit currentDeviceChanged();
    if (previous)
        previous->deleteLater();
}

bool QMLDeviceInfoInterface::startCalibration()
{
    if (!m_currentDevice)
        return false;
    // The input is not reopened under a running module.
    const bool wasRunning = calibrationStarted();
    if (wasRunning)
        stopCapture();

    // Copies just the profile part of the wrapper, since a QObject cannot be copied.
    const AdvancedAudioDeviceInfo profile = *m_currentDevice;
    if (!m_calibrationInput->open(profile, profile.preferredFormat())) {
        // A calibration that ran before was stopped above, so its end is announced; otherwise the
        // running state has not changed.
        if (wasRunning)
            emit calibrationStartedChanged();
        return false;
    }

    // Keeps applyCalibration() from storing a sensitivity left over from an earlier run before
    // this one delivers a result.
    m_resultSinceStart = false;
    m_calibrationModule->start();
    m_calibrationInput->start();
    // Whether capture really began shows only here; if it did not, the module started above is
    // stopped again.
    if (!m_calibrationInput->isActive()) {
        stopCapture();
        if (wasRunning)
            emit calibrationStartedChanged();
        return false;
    }
    emit calibrationStartedChanged();
    return true;
}

void QMLDeviceInfoInterface::stopCalibration()
{
    stopCapture();
    emit calibrationStartedChanged();
}

void QMLDeviceInfoInterface::onProcessingResultsReady(ProcessingResults p_result)
{
    m_calibrationResults = p_result;
    if (m_currentDevice) {
        // The deviation from the calibrator's level is added to the present sensitivity: a reading
        // 2 dB above calibratorLevel with a sensitivity of -30 gives -28.
        m_newSensitivity = p_result.lzeq - calibratorLevel + m_currentDevice->sensitivity();
        m_resultSinceStart = true;
    }
    emit correctionResultsChanged();
}

void QMLDeviceInfoInterface::applyCalibration()
{
    // Does nothing until a result has arrived since the last start, or when the derived value is
    // infinite or NaN, as an lzeq of minus infinity would make it.
    if (!m_currentDevice || !m_resultSinceStart || !std::isfinite(m_newSensitivity))
        return;

    // Loaded first, so the stored response is removed whether or not anything read it before.
    m_currentDevice->frequencyResponse();
    m_currentDevice->clearFrequencyResponse();
    m_currentDevice->setSensitivity(m_newSensitivity, true);
    m_currentDevice->calibrationLoaded();
}
