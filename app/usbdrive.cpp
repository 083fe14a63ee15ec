/*
 * Gives the stick's mount folder, fixed unless the environment names another.
 */
#include "usbdrive.h"

#include <QtGlobal>

QString usbMountPoint()
{
    const QString overridden = qEnvironmentVariable("KESTRALUM_USB_MOUNT");
    return overridden.isEmpty() ? QStringLiteral("/media/usb0") : overridden;
}
