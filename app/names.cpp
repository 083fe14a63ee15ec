/*
 * Folds accented letters to plain ones through two parallel tables and detects control characters,
 * each in one pass over the text's code units.
 */
#include "names.h"

QString foldDiacritics(const QString &p_text)
{
    static const QString letters =
        QStringLiteral("ŠŒŽšœžŸ¥µÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝßàáâãäåæçèéêëìíîïðñòóôõöøùúûüýÿ");
    // Entry n replaces letter n of the string above: "é" is at position 48 and gives "e", "Æ" at
    // 15 gives "AE". The assertion counts this table only, so a letter added above needs its
    // replacement at the same position here.
    static const char *const replacements[] = {
        "S", "OE", "Z", "s", "oe", "z", "Y",  "Y", "u",                // Š to µ
        "A", "A",  "A", "A", "A",  "A", "AE", "C",                     // À to Ç
        "E", "E",  "E", "E", "I",  "I", "I",  "I", "D", "N",           // È to Ñ
        "O", "O",  "O", "O", "O",  "O", "U",  "U", "U", "U", "Y", "s", // Ò to ß
        "a", "a",  "a", "a", "a",  "a", "ae", "c",                     // à to ç
        "e", "e",  "e", "e", "i",  "i", "i",  "i", "o", "n",           // è to ñ
        "o", "o",  "o", "o", "o",  "o", "u",  "u", "u", "u", "y", "y", // ò to ÿ
    };
    static_assert(sizeof(replacements) / sizeof(replacements[0]) == 69,
                  "one replacement per letter");

    QString result;
    result.reserve(p_text.size());
    for (const QChar unit : p_text) {
        const int position = letters.indexOf(unit);
        if (position >= 0)
            result += QLatin1String(replacements[position]);
        else
            result += unit;
    }
    return result;
}

bool hasControlCharacter(const QString &p_text)
{
    // An empty text has none; a tab counts as one.
    for (const QChar c : p_text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}
