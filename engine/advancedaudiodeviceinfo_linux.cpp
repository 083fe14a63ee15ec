// Linux back end of the microphone profile: the device id, the input volume and the input gain.
#include "advancedaudiodeviceinfo.h"

void AdvancedAudioDeviceInfo::getDeviceId()
{
    m_deviceId = deviceName();
}

void AdvancedAudioDeviceInfo::refreshVolume() const
{
    // The capture volume is left at full scale on Linux.
    if (!m_deviceId.isEmpty()) {
        m_volumeAsdB = 0.0;
        m_volume = 1.0;
    }
}

void AdvancedAudioDeviceInfo::setVolumeAsdB(double p_volume, DeviceAudioInput *p_input)
{
    Q_UNUSED(p_volume)
    Q_UNUSED(p_input)
}
