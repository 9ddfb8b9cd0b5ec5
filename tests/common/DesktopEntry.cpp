/*
 * Finds one key by scanning the lines of a file, and takes the first match in the main group.
 */
#include "common/DesktopEntry.h"

#include <QFile>
#include <QStringList>

namespace orlenta::test {

QString DesktopEntryValue(const QString& path, const QString& key) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    bool inGroup = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // Each group header sets the flag anew, so the same key in another group is passed over.
        if (line.startsWith(u'['))
            inGroup = line == u"[Desktop Entry]";
        else if (inGroup && line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    }
    return QString();
}

}  // namespace orlenta::test
