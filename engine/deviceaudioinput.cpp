/*
 * Gathers the bytes of a Qt audio input until a second of sound is there, then hands the whole
 * frames to processInputData(). open() must succeed before start() does anything; start() attaches
 * the device, whose readyRead signal drives onReadyRead(). A stopwatch, set back by each read that
 * brings data, tells when the device has gone quiet; the watchdog timer or an empty read then runs
 * stop() and start() again. The format has its own mutex because audioFormat() may be called from
 * other threads.
 */
#include "deviceaudioinput.h"

#include <QAudioInput>
#include <QDebug>
#include <QIODevice>

DeviceAudioInput::DeviceAudioInput(QObject *parent) : AbstractAudioInput(parent)
{
    connect(&m_watchdog, &QTimer::timeout, this, &DeviceAudioInput::onWatchdog);
}

DeviceAudioInput::~DeviceAudioInput()
{
    forgetInputDevice();
    delete m_input;
}

bool DeviceAudioInput::open(AdvancedAudioDeviceInfo p_deviceInfo, QAudioFormat p_format)
{
    m_deviceInfo = p_deviceInfo;

    // The watchdog and the link to the device go before the input is deleted, so neither can reach
    // a capture that is gone. After a refused format audioFormat() returns a default one and
    // start() finds no input.
    m_watchdog.stop();
    forgetInputDevice();
    delete m_input;
    m_input = nullptr;
    m_buffer.clear();
    setActive(false);
    {
        QMutexLocker locker(&m_formatMutex);
        m_format = QAudioFormat();
    }

    if (!m_deviceInfo.isFormatSupported(p_format)) {
        qDebug().noquote() << QStringLiteral("Format not supported : Size %1 : Rate %2")
                                  .arg(p_format.sampleSize())
                                  .arg(p_format.sampleRate());
        return false;
    }

    m_input = new QAudioInput(m_deviceInfo.audioDeviceInfo(), p_format, this);
    m_input->setVolume(m_deviceInfo.volume());
    connect(m_input, &QAudioInput::stateChanged, this, &DeviceAudioInput::onStateChanged);
    {
        QMutexLocker locker(&m_formatMutex);
        m_format = p_format;
    }
    return true;
}

QAudioFormat DeviceAudioInput::audioFormat()
{
    QMutexLocker locker(&m_formatMutex);
    return m_format;
}

void DeviceAudioInput::start()
{
    if (!m_input)
        return;

    const QAudioFormat format = audioFormat();
    // At least 1, since onReadyRead() takes a remainder by it.
    m_bytesPerFrame = qMax(1, bytesPerFrame(format));
    m_bytesPerBlock =
        format.sampleRate() * format.sampleSize() / 8 * qMax(1, format.channelCount());
    // Room for three seconds: 16-bit mono at 48000 Hz makes blocks of 96000 bytes and asks for
    // 288000.
    m_input->setBufferSize(3 * m_bytesPerBlock);
    setVolume(m_deviceInfo.volume());
    m_buffer.clear();

    // A device still attached from an earlier start belongs to the capture back end, which
    // replaces it now.
    forgetInputDevice();
    QIODevice *device = m_input->start();
    // The watchdog stops here too, so a failed start is not retried until start() is called again.
    if (!device) {
        qWarning() << "Audio capture could not start on" << m_deviceInfo.deviceName() << ":"
                   << m_input->error();
        m_input->stop();
        m_watchdog.stop();
        setActive(false);
        return;
    }
    m_inputDevice = device;
    connect(m_inputDevice, &QIODevice::readyRead, this, &DeviceAudioInput::onReadyRead);

    qDebug() << "BufferSize : " << m_input->bufferSize()
             << " : Period Size :" << m_input->periodSize();
    qDebug() << "Sample Rate : " << format.sampleRate()
             << " : Sample Size :  " << format.sampleSize();

    // Starting the stopwatch now makes a device that never delivers count as stalled too. The
    // timer checks at a quarter of the timeout, kept within 10 to 1000 ms: 5000 ms would give
    // 1250, so it checks every 1000.
    m_sinceLastData.start();
    m_watchdog.start(qBound(10, m_stallTimeout / 4, 1000));
    setActive(true);
}

void DeviceAudioInput::stop()
{
    if (!m_input)
        return;
    // Makes the next start drop its first two blocks again.
    m_skippedBlocks = 0;
    m_watchdog.stop();
    // The capture back end owns the device it returned and may delete it when stopping: drop
    // every link to it first and never close or delete it here.
    forgetInputDevice();
    m_input->stop();
    m_buffer.clear();
    setActive(false);
}

void DeviceAudioInput::forgetInputDevice()
{
    if (m_inputDevice) {
        disconnect(m_inputDevice, nullptr, this, nullptr);
        m_inputDevice = nullptr;
    }
}

double DeviceAudioInput::dBOffsetFStoSPL()
{
    return m_deviceInfo.dBOffsetFStoSPL();
}

bool DeviceAudioInput::hasFrequencyResponse()
{
    return !m_deviceInfo.frequencyResponse().isEmpty();
}

QVector<QPair<double, double>> DeviceAudioInput::frequencyResponse()
{
    return m_deviceInfo.frequencyResponse();
}

void DeviceAudioInput::setVolume(double p_volume)
{
    double preset = 0.0;
    if (m_deviceInfo.type() == AdvancedAudioDeviceInfo::Umik)
        preset = -24.0;
    else if (m_deviceInfo.type() == AdvancedAudioDeviceInfo::MM6)
        preset = -13.1;
    m_deviceInfo.setVolumeAsdB(preset, nullptr);
    if (m_input)
        m_input->setVolume(p_volume);
}

bool DeviceAudioInput::isActive() const
{
    return m_active;
}

void DeviceAudioInput::setActive(bool p_active)
{
    if (m_active == p_active)
        return;
    m_active = p_active;
    emit activeChanged(p_active);
}

int DeviceAudioInput::stallTimeout() const
{
    return m_stallTimeout;
}

void DeviceAudioInput::setStallTimeout(int p_milliseconds)
{
    m_stallTimeout = qMax(1, p_milliseconds);
    if (m_watchdog.isActive())
        m_watchdog.start(qBound(10, m_stallTimeout / 4, 1000));
}

bool DeviceAudioInput::isStalled() const
{
    return m_sinceLastData.isValid() && m_sinceLastData.elapsed() >= m_stallTimeout;
}

void DeviceAudioInput::restart()
{
    qWarning() << "No audio captured from" << m_deviceInfo.deviceName() << "for"
               << m_sinceLastData.elapsed() << "ms, restarting the capture";
    // Listeners of activeChanged() see false, then true if the start succeeds. onReadyRead() gets
    // here with m_bufferMutex held, so neither call may lock it.
    stop();
    start();
}

void DeviceAudioInput::onWatchdog()
{
    if (m_inputDevice && isStalled())
        restart();
}

void DeviceAudioInput::onReadyRead()
{
    QMutexLocker locker(&m_bufferMutex);
    if (!m_inputDevice)
        return;

    const QByteArray data = m_inputDevice->readAll();
    if (data.isEmpty()) {
        // Some back ends signal without data at every period: only time without data counts.
        if (isStalled())
            restart();
        return;
    }
    m_sinceLastData.start();
    m_buffer.append(data);

    // A block may exceed one second, as every whole frame present goes out: with 2-byte frames,
    // 96001 bytes give a block of 96000 and keep one byte.
    if (m_buffer.size() < m_bytesPerBlock)
        return;

    // A trailing partial frame stays for the next block.
    const int whole = m_buffer.size() - m_buffer.size() % m_bytesPerFrame;
    // The counter goes from 0 to 2: two blocks are thrown away and the third is delivered.
    if (m_skippedBlocks <= 1) {
        ++m_skippedBlocks;
        m_buffer.remove(0, whole);
        return;
    }
    const QByteArray block = m_buffer.left(whole);
    m_buffer.remove(0, whole);
    // The time is that of the hand-over, not of the block's first sample.
    processInputData(block, QDateTime::currentDateTime());
}

void DeviceAudioInput::onStateChanged(QAudio::State p_state)
{
    qDebug() << "State Changed : " << p_state;
}
