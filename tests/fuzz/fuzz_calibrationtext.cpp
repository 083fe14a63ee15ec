// Microphone calibration texts: whatever text is accepted gives a finite, plausible sensitivity
// and a finite response with ascending frequencies, and a restarted program reads the same back
// (the response with the six significant digits the store keeps); a refused text changes nothing.

#include "engine/advancedaudiodeviceinfo.h"
#include "fuzzcheck.h"
#include "virtualmic.h"

#include <QFile>
#include <QSettings>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace
{

using Response = QVector<QPair<double, double>>;

// Plausibility bound of a microphone's sensitivity and response correction, in dB.
constexpr double maxCalibrationDb = 100.0;

struct Fixture {
    FuzzHome home;
    VirtualMic::Rig mic;
    QAudioDeviceInfo device;
    QString textPath;

    Fixture()
    {
        VirtualMic::Device virtualDevice;
        virtualDevice.name = QStringLiteral("sysdefault:CARD=UMIK-1");
        mic.setDevices({virtualDevice});
        device = VirtualMic::Rig::device(virtualDevice.name);
        FUZZ_CHECK(!device.isNull());
        textPath = home.path() + QStringLiteral("/calibration.txt");
    }
};

bool plausible(double p_db)
{
    return std::isfinite(p_db) && std::fabs(p_db) <= maxCalibrationDb;
}

double sixDigits(double p_value)
{
    return QString::number(p_value, 'g', 6).toDouble();
}

Response stored(const Response &p_response)
{
    Response result;
    for (const auto &pair : p_response)
        result.append({sixDigits(pair.first), sixDigits(pair.second)});
    return result;
}

void checkAccepted(const AdvancedAudioDeviceInfo &p_profile)
{
    FUZZ_CHECK(plausible(p_profile.sensitivity()));
    const Response response = p_profile.frequencyResponse();
    for (int i = 0; i < response.size(); ++i) {
        FUZZ_CHECK(std::isfinite(response[i].first));
        FUZZ_CHECK(plausible(response[i].second));
        if (i > 0)
            FUZZ_CHECK(response[i - 1].first < response[i].first);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size)
{
    static Fixture fixture;

    QFile file(fixture.textPath);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(reinterpret_cast<const char *>(p_data), qint64(p_size)) ==
               qint64(p_size));
    file.close();

    AdvancedAudioDeviceInfo profile(fixture.device);
    const double sensitivityBefore = profile.sensitivity();
    const Response responseBefore = profile.frequencyResponse();

    if (profile.loadCalibrationFile(fixture.textPath)) {
        checkAccepted(profile);
        // What a restarted program reads from the store, which keeps the response's numbers with
        // six significant digits.
        const AdvancedAudioDeviceInfo restarted(fixture.device);
        FUZZ_CHECK(restarted.sensitivity() == profile.sensitivity());
        FUZZ_CHECK(restarted.frequencyResponse() == stored(profile.frequencyResponse()));
    } else {
        FUZZ_CHECK(profile.sensitivity() == sensitivityBefore);
        FUZZ_CHECK(profile.frequencyResponse() == responseBefore);
    }
    return 0;
}
