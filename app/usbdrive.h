#ifndef USBDRIVE_H
#define USBDRIVE_H

#include <QString>

// Where the USB stick is mounted. The environment variable KESTRALUM_USB_MOUNT replaces it, so
// that tests can use a folder of their own.
QString usbMountPoint();

#endif // USBDRIVE_H
