/*
 * Fills the name of each listed face into the resource path for QFontDatabase to load.
 */
#include "applicationfonts.h"

#include <QFontDatabase>
#include <QString>

void registerApplicationFonts()
{
    for (const char *face : {"Black", "Regular", "Bold", "Thin", "Medium"})
        QFontDatabase::addApplicationFont(
            QStringLiteral(":/qml/fonts/qml/fonts/Roboto-%1.ttf").arg(QString::fromLatin1(face)));
}
