/*
 * Feeds raw PCM bytes to a TestAudioInput and checks the two signals that come out: the samples as
 * doubles and a smoothed peak as a percentage. The conversion table sends one block per row
 * through a fresh input, so no row sees another's state. The two saturation tests send several
 * blocks through one input, because they check the value carried from block to block. The format
 * is set and the spies are attached before the first block, since a spy records only what is
 * emitted after it exists.
 */
#include "testaudioinput.h"

#include <QSignalSpy>
#include <QtTest>

#include <cstring>

namespace
{
// The size and type are passed on unchecked, so a row can declare an odd pairing such as 12-bit
// integers or 16-bit floats.
QAudioFormat makeFormat(int p_size, QAudioFormat::SampleType p_type, int p_channels = 1)
{
    QAudioFormat f;
    f.setSampleRate(48000);
    f.setSampleSize(p_size);
    f.setSampleType(p_type);
    f.setChannelCount(p_channels);
    f.setByteOrder(QAudioFormat::LittleEndian);
    f.setCodec("audio/pcm");
    return f;
}

// Goes through the bit pattern so that the bytes are little-endian on every host: 0.5f is
// 0x3F000000 and gives 00 00 00 3f.
QByteArray floatBytes(std::initializer_list<float> p_values)
{
    QByteArray bytes;
    for (float f : p_values) {
        quint32 u;
        std::memcpy(&u, &f, 4);
        char b[4];
        qToLittleEndian(u, b);
        bytes.append(b, 4);
    }
    return bytes;
}
} // namespace

class TstAudioConversion : public QObject
{
    Q_OBJECT

private slots:
    // QSignalSpy keeps signal arguments as QVariants, so the vector type has to be registered
    // before the first spy is made.
    void initTestCase() { qRegisterMetaType<QVector<double>>(); }

    void conversion_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QVector<double>>("expected");

        const int S = QAudioFormat::SignedInt, U = QAudioFormat::UnSignedInt,
                  F = QAudioFormat::Float;
        // Signed values are divided by 2^(bits - 1): 0x80 is -128 and gives -1.0, 0x7f gives
        // 127/128, so +1.0 is not reached.
        QTest::newRow("signed 8") << 8 << S << 1 << QByteArray::fromHex("807f00")
                                  << QVector<double>{-1.0, 127.0 / 128, 0.0};
        // Unsigned values are first shifted by half the range: 0x80 gives (128 - 128) / 128 = 0.
        QTest::newRow("unsigned 8") << 8 << U << 1 << QByteArray::fromHex("0080ff")
                                    << QVector<double>{-1.0, 0.0, 127.0 / 128};
        QTest::newRow("signed 16") << 16 << S << 1 << QByteArray::fromHex("0080ff7f0000")
                                   << QVector<double>{-1.0, 32767.0 / 32768, 0.0};
        QTest::newRow("unsigned 16") << 16 << U << 1 << QByteArray::fromHex("00000080ffff")
                                     << QVector<double>{-1.0, 0.0, 32767.0 / 32768};
        // The sign has to be extended from bit 23: fe ff ff is 0xfffffe, which must read as -2 and
        // not as 16777214.
        QTest::newRow("signed 24")
            << 24 << S << 1 << QByteArray::fromHex("000080ffff7f010000feffff")
            << QVector<double>{-1.0, 8388607.0 / 8388608, 1.0 / 8388608, -2.0 / 8388608};
        QTest::newRow("unsigned 24") << 24 << U << 1 << QByteArray::fromHex("000000000080ffffff")
                                     << QVector<double>{-1.0, 0.0, 8388607.0 / 8388608};
        QTest::newRow("signed 32")
            << 32 << S << 1 << QByteArray::fromHex("00000080ffffff7f00000000")
            << QVector<double>{-1.0, 2147483647.0 / 2147483648.0, 0.0};
        QTest::newRow("unsigned 32")
            << 32 << U << 1 << QByteArray::fromHex("0000000000000080ffffffff")
            << QVector<double>{-1.0, 0.0, 4294967295.0 / 2147483648.0 - 1.0};
        QTest::newRow("float") << 32 << F << 1 << floatBytes({0.5f, -1.0f, 0.25f})
                               << QVector<double>{0.5, -1.0, 0.25};
        // The float type overrides the declared 16 bits: eight bytes make two samples of four
        // bytes, not four of two.
        QTest::newRow("float, any declared size")
            << 16 << F << 1 << floatBytes({-0.125f, 0.75f}) << QVector<double>{-0.125, 0.75};
        // The fifth byte is no whole sample and is dropped; 00 40 is 0x4000, 16384 / 32768 = 0.5.
        QTest::newRow("16-bit block of 5 bytes")
            << 16 << S << 1 << QByteArray::fromHex("0040000001") << QVector<double>{0.5, 0.0};
        QTest::newRow("24-bit block of 8 bytes")
            << 24 << S << 1 << QByteArray::fromHex("000040000020ffff")
            << QVector<double>{0.5, 0.25};
        // Ten bytes are two frames of four and half a frame. The last 00 e0 would be a channel 0
        // sample, but it is dropped because its frame is incomplete.
        QTest::newRow("stereo keeps channel 0")
            << 16 << S << 2 << QByteArray::fromHex("0040ff7f0020008000e0")
            << QVector<double>{0.5, 0.25};
        QTest::newRow("24-bit stereo keeps channel 0")
            << 24 << S << 2 << QByteArray::fromHex("000040ffff7f000080000000")
            << QVector<double>{0.5, -1.0};
        QTest::newRow("empty") << 16 << S << 1 << QByteArray() << QVector<double>{};
        QTest::newRow("unknown type") << 16 << int(QAudioFormat::Unknown) << 1
                                      << QByteArray::fromHex("00400040") << QVector<double>{};
        QTest::newRow("12-bit samples")
            << 12 << S << 1 << QByteArray::fromHex("00400040") << QVector<double>{};
    }

    void conversion()
    {
        QFETCH(int, size);
        QFETCH(int, type);
        QFETCH(int, channels);
        QFETCH(QByteArray, bytes);
        QFETCH(QVector<double>, expected);

        TestAudioInput input;
        input.setFormat(makeFormat(size, QAudioFormat::SampleType(type), channels));
        QSignalSpy data(&input, &AbstractAudioInput::dataReady);
        input.processInputData(bytes, QDateTime::currentDateTime());

        // A block is emitted even when it holds no sample.
        QCOMPARE(data.count(), 1);
        const auto samples = data.at(0).at(0).value<QVector<double>>();
        // Ends the test on a mismatch, which keeps the index into expected within bounds below.
        QCOMPARE(samples.size(), expected.size());
        for (int i = 0; i < samples.size(); ++i)
            QCOMPARE(samples[i], expected[i]); // every value here is exact in binary
    }

    // Each block moves the value halfway to its own peak, starting from 0: 0.5, 0.75, 0.875,
    // 0.4375, 0.34375. The expected percentages are these rounded up, so the last is 35, not 34.
    void saturationIsSmoothedPeak()
    {
        TestAudioInput input;
        input.setFormat(makeFormat(16, QAudioFormat::SignedInt));
        QSignalSpy saturation(&input, &AbstractAudioInput::saturationIndex);
        QSignalSpy data(&input, &AbstractAudioInput::dataReady);

        // The peak goes by magnitude; the signed maximum of this block is 0 and would leave the
        // index at 0.
        const QByteArray fullScale = QByteArray::fromHex("00000080"); // 0 and -1.0
        for (int i = 0; i < 3; ++i)
            input.processInputData(fullScale, {});
        // An empty block counts as silence: it halves the value and still emits both signals,
        // hence five data blocks.
        input.processInputData({}, {});
        input.processInputData(QByteArray::fromHex("0020"), {}); // 0.25

        QList<int> indices;
        for (const auto &args : saturation)
            indices << args.at(0).toInt();
        QCOMPARE(indices, (QList<int>{50, 75, 88, 44, 35}));
        QCOMPARE(data.count(), 5);
    }

    void saturationRunsOnAcrossFormats()
    {
        // The smoothed peak belongs to the source, not to one format.
        TestAudioInput input;
        input.setFormat(makeFormat(24, QAudioFormat::SignedInt));
        QSignalSpy saturation(&input, &AbstractAudioInput::saturationIndex);
        input.processInputData(QByteArray::fromHex("000040"), {}); // 0.5
        // Had the change of format cleared the value, the next block would give 50 instead of 63.
        input.setFormat(makeFormat(32, QAudioFormat::Float));
        input.processInputData(floatBytes({-1.0f}), {});
        QCOMPARE(saturation.at(0).at(0).toInt(), 25);
        QCOMPARE(saturation.at(1).at(0).toInt(), 63); // (1 + 0.25) / 2 = 0.625
    }
};

QTEST_GUILESS_MAIN(TstAudioConversion)
#include "tst_audioconversion.moc"
