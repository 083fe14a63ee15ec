#ifndef PATHS_H
#define PATHS_H

#include <QDir>
#include <QString>

// Every folder and file in which the program keeps its state, derived here and nowhere else.
// Each is evaluated anew on every call: tests move HOME between cases.

// The application's name: it names the application's folders and its settings file, and start-up
// gives it to Qt. The settings file is made before Qt knows the name, so it is spelled here.
constexpr char kApplicationName[] = "KESTRALUM";

// The user's home folder (the first standard home location).
QString homePath();

// The folder below which the program keeps its data: "/home/customer" on the device, the user's
// home folder elsewhere.
QDir dataDir();

// The application's own folder inside the data folder (named after the application).
QString applicationDataPath();

// The folder of the settings file, home + "/KESTRALUM" (the home folder even on the device), and
// the file itself, "KESTRALUM.ini" in it.
QString settingsFolderPath();
QString settingsFilePath();

// The microphone profile store, home + "/KST/lib.ini".
QString profileStorePath();

#endif // PATHS_H
