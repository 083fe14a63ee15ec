#ifndef DATADIR_H
#define DATADIR_H

#include <QDir>

// The folder below which the program keeps its data: "/home/customer" on the device, the user's
// home folder elsewhere. Evaluated anew on every call.
QDir dataDir();

// The application's own folder inside the data folder (named after the application).
QString applicationDataPath();

#endif // DATADIR_H
