#ifndef NAMES_H
#define NAMES_H

#include <QString>

// The names that users give (rooms, the establishment, events) end up in folder names and in
// the one-line fields of the calibration and measurement files.

// Folds the 69 accented Latin letters (and a few others) of its table to plain letters, one code
// unit at a time; every other unit passes unchanged.
QString foldDiacritics(const QString &p_text);

// Whether the text holds a control character (a line break, for one).
bool hasControlCharacter(const QString &p_text);

#endif // NAMES_H
