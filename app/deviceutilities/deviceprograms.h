#ifndef DEVICEPROGRAMS_H
#define DEVICEPROGRAMS_H

#include "app/systemcommand.h"

// The system programs the device-settings modules run. Like the shell's own programs, each has a
// fixed path that the environment variable KESTRALUM_<NAME> replaces (tests run recording fakes).
namespace DevicePrograms
{

// systemd's clock and time-zone tool (KESTRALUM_TIMEDATECTL).
SystemCommand timedatectl();
// The network link tool (KESTRALUM_IP).
SystemCommand ip();

} // namespace DevicePrograms

#endif // DEVICEPROGRAMS_H
