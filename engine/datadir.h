#ifndef DATADIR_H
#define DATADIR_H

#include <QDir>

// The folder below which the program keeps its data: "/home/customer" on the device, the user's
// home folder elsewhere. Evaluated anew on every call.
QDir dataDir();

#endif // DATADIR_H
