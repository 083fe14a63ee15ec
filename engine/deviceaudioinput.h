#ifndef DEVICEAUDIOINPUT_H
#define DEVICEAUDIOINPUT_H

#include "abstractaudioinput.h"
#include "advancedaudiodeviceinfo.h"

#include <QAudio>
#include <QElapsedTimer>
#include <QMutex>
#include <QTimer>

class QAudioInput;
class QIODevice;

// Captures a Qt Multimedia input device in mono and delivers one block of normalised samples per
// second of sound. The first two blocks after every start are dropped (the device settles).
// A capture that delivers no byte for stallTimeout() milliseconds is restarted.
class DeviceAudioInput : public AbstractAudioInput
{
    Q_OBJECT

public:
    explicit DeviceAudioInput(QObject *parent = nullptr);
    ~DeviceAudioInput() override;

    // Prepares the capture of the profile's device in the given format; false when the profile
    // refuses the format (then nothing can be started).
    bool open(AdvancedAudioDeviceInfo p_deviceInfo, QAudioFormat p_format);

    // The format given to the last successful open; safe to call from any thread.
    QAudioFormat audioFormat() override;
    void start() override;
    void stop() override;
    double dBOffsetFStoSPL() override;
    bool hasFrequencyResponse() override;
    QVector<QPair<double, double>> frequencyResponse() override;

    void setVolume(double p_volume);

    // True while the device captures: after a start that succeeded and until stop, or until a
    // restart fails.
    bool isActive() const;

    // Time without any captured byte after which the capture is restarted.
    int stallTimeout() const;
    void setStallTimeout(int p_milliseconds);

signals:
    void activeChanged(bool p_active);

public slots:
    void onReadyRead();
    void onStateChanged(QAudio::State p_state);

private slots:
    void onWatchdog();

private:
    void forgetInputDevice();
    void setActive(bool p_active);
    bool isStalled() const;
    void restart();

    AdvancedAudioDeviceInfo m_deviceInfo;
    QAudioInput *m_input = nullptr;
    QIODevice *m_inputDevice = nullptr;
    QAudioFormat m_format;
    mutable QMutex m_formatMutex;
    int m_bytesPerBlock = 0;
    int m_bytesPerFrame = 1;
    QByteArray m_buffer;
    QMutex m_bufferMutex;
    int m_skippedBlocks = 0;
    bool m_active = false;
    int m_stallTimeout = 5000;
    QElapsedTimer m_sinceLastData;
    QTimer m_watchdog;
};

#endif // DEVICEAUDIOINPUT_H
