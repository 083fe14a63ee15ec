#ifndef AUTOSTARTENTRY_H
#define AUTOSTARTENTRY_H

#include <QString>

// The desktop entry that has the desktop session start the program: "kestralum.desktop" in the
// autostart folder of the home folder, group "Desktop Entry", whose keys
// "X-GNOME-Autostart-enabled" (true or false) and "X-KDE-autostart-after" ("panel" or "none") say
// whether it is on.
class AutostartEntry
{
public:
    // Named after the application's name itself: the settings store writes the entry before Qt
    // knows that name.
    static QString filePath();
    // Writes a complete entry that starts this very program, on or off.
    static void write(bool p_enabled);
    // The Exec value of a desktop entry that runs p_program without arguments.
    static QString execValue(const QString &p_program);
    // Whether the entry is on ("X-KDE-autostart-after" is "panel"); false without a file. An
    // existing file is repaired on the way.
    static bool read();

private:
    // QSettings percent-encodes the blank of the group header; desktop environments expect
    // "[Desktop Entry]". Only an existing file is repaired: no empty entry is ever created.
    static void repair(const QString &p_path);
};

#endif // AUTOSTARTENTRY_H
