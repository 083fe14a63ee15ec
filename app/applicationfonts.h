#ifndef APPLICATIONFONTS_H
#define APPLICATIONFONTS_H

// Registers the Roboto faces of the resource tree that the user interface uses (family "Roboto"):
// Black, Regular, Bold, Thin and Medium, in this order. Light is carried but not registered.
// A face that cannot be registered is skipped.
void registerApplicationFonts();

#endif // APPLICATIONFONTS_H
