#ifndef LOGOLIST_H
#define LOGOLIST_H

#include <QList>
#include <QStringList>
#include <QUrl>

// The venue's logos on the USB stick, in the folder named after the application, sub-folder
// "logos". Empty until the first scan; after a scan the first entry is an empty URL (no logo),
// followed by one local-file URL per plain file of the folder, by name.
class LogoList
{
public:
    // Lists the folder again, creating it when it is missing.
    void scan();

    bool isEmpty() const { return m_logos.isEmpty(); }
    int count() const { return m_logos.size(); }
    // The logo at a position; an empty URL outside the list.
    QUrl url(int p_index) const { return m_logos.value(p_index); }
    // One display name per entry: the file's base name (up to its first dot), empty for the first.
    QStringList names() const;

private:
    QList<QUrl> m_logos;
};

#endif // LOGOLIST_H
