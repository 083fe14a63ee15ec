/*
 * Declares an audio back end that Qt Multimedia loads as a plugin and asks for devices by name.
 * The factory class yields a description object for a device's formats and an input object for the
 * capture itself. An input started without a sink returns a sequential, read-only stream, and its
 * state, error, format and counters belong to that one input, so two inputs share none of them
 * through these classes.
 */
#ifndef VIRTUALMICPLUGIN_H
#define VIRTUALMICPLUGIN_H

#include "virtualmicconfig.h"

#include <QElapsedTimer>
#include <QIODevice>
#include <QTimer>
#include <QVector>
#include <QtMultimedia/qaudiosystem.h>
#include <QtMultimedia/qaudiosystemplugin.h>

#include <random>

// Test-only Qt Multimedia audio realm "virtualmic": capture devices described by the tests'
// configuration file (virtualmicconfig.h), serving known signals.

class VirtualMicPlugin : public QAudioSystemPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.qt.audiosystemfactory/5.0" FILE "virtualmic.json")

public:
    QList<QByteArray> availableDevices(QAudio::Mode p_mode) const override;
    // The caller takes ownership: QAudioInput deletes the object it was given when it is itself
    // destroyed.
    QAbstractAudioInput *createInput(const QByteArray &p_device) override;
    QAbstractAudioOutput *createOutput(const QByteArray &p_device) override;
    QAbstractAudioDeviceInfo *createDeviceInfo(const QByteArray &p_device,
                                               QAudio::Mode p_mode) override;
};

class VirtualMicDeviceInfo : public QAbstractAudioDeviceInfo
{
    Q_OBJECT

public:
    VirtualMicDeviceInfo(const VirtualMic::Device &p_device, QAudio::Mode p_mode);

    QAudioFormat preferredFormat() const override;
    bool isFormatSupported(const QAudioFormat &p_format) const override;
    QString deviceName() const override;
    QStringList supportedCodecs() override;
    QList<int> supportedSampleRates() override;
    QList<int> supportedChannelCounts() override;
    QList<int> supportedSampleSizes() override;
    QList<QAudioFormat::Endian> supportedByteOrders() override;
    QList<QAudioFormat::SampleType> supportedSampleTypes() override;

private:
    // Held by value, so this object does not depend on how long the constructor's argument lives.
    VirtualMic::Device m_device;
    QAudio::Mode m_mode;
};

// The device handed out by the input's start(); like Qt's PulseAudio back end, the input deletes
// it when stopped.
class VirtualMicStream : public QIODevice
{
    Q_OBJECT

public:
    VirtualMicStream(int p_chunkBytes, QObject *p_parent);
    void push(const QByteArray &p_bytes, int p_limit);
    qint64 readable() const;
    // QIODevice's own version counts only its internal read buffer, so bytes waiting in m_pending
    // have to be reported by this override.
    qint64 bytesAvailable() const override;
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *p_data, qint64 p_maxSize) override;
    // -1 is QIODevice's error result, so a write that gets this far fails.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_pending;
    int m_chunkBytes;
};

class VirtualMicInput : public QAbstractAudioInput
{
    Q_OBJECT

public:
    explicit VirtualMicInput(const VirtualMic::Device &p_device, const QString &p_eventLog);
    ~VirtualMicInput() override;

    // Here the caller supplies and keeps the sink; the overload below returns a device whose
    // pointer must not be used after stop().
    void start(QIODevice *p_device) override;
    QIODevice *start() override;
    void stop() override;
    void reset() override;
    void suspend() override;
    void resume() override;
    int bytesReady() const override;
    int periodSize() const override;
    void setBufferSize(int p_value) override;
    int bufferSize() const override;
    void setNotifyInterval(int p_milliSeconds) override;
    int notifyInterval() const override;
    qint64 processedUSecs() const override;
    qint64 elapsedUSecs() const override;
    QAudio::Error error() const override;
    QAudio::State state() const override;
    void setFormat(const QAudioFormat &p_format) override;
    QAudioFormat format() const override;
    void setVolume(qreal p_volume) override;
    qreal volume() const override;

private:
    // Not declared as a slot, so a string-based SLOT() connection would not find it; connect by
    // member pointer or lambda.
    void onTick();
    void logEvent(const QString &p_event) const;
    void setState(QAudio::State p_state);
    double sample(qint64 p_frame);
    QByteArray encode(qint64 p_from, qint64 p_to);

    VirtualMic::Device m_device;
    QString m_eventLog;
    QAudioFormat m_format;
    QAudio::State m_state = QAudio::StoppedState;
    QAudio::Error m_error = QAudio::NoError;
    VirtualMicStream *m_stream = nullptr;
    // Fires only while the thread's event loop runs, so a blocked test delays ticks.
    QTimer m_timer;
    // Invalid until started; elapsed() has no defined result before that.
    QElapsedTimer m_clock;
    qint64 m_frames = 0;
    // Frame counting begins at 0, so -1 cannot match a real frame.
    qint64 m_stallFrame = -1;
    int m_starts = 0;
    int m_bufferSize = 0;
    int m_notifyInterval = 1000;
    qreal m_volume = 1.0;
    QVector<double> m_wav;
    // The fixed seed gives every new input the same sequence. Each draw advances it, so an extra
    // draw shifts all later values.
    std::mt19937 m_random{1};
};

#endif // VIRTUALMICPLUGIN_H
