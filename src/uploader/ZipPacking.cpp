/*
 * Packs files into a new zip archive with libzip, each entry stored without compression under the
 * name FileNameOf gives. VBZip opens the archive exclusively, adds every path through addStored,
 * and only zip_close writes the archive, so any failure before that discards it.
 */
#include "uploader/ZipPacking.h"

#include "uploader/TarnellArguments.h"

#include <QFile>

#include <zip.h>

namespace {

bool addStored(zip_t *archive, const QString &path)
{
    zip_source_t *source = zip_source_file(archive, QFile::encodeName(path).constData(), 0, -1);
    if (!source)
        return false;
    const zip_int64_t index = zip_file_add(archive, FileNameOf(path).toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    // zip_file_add takes over the source only on success, so here the source is freed.
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    return zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0) == 0;
}

} // namespace

bool VBZip(const QString &archivePath, const QStringList &paths)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!archive)
        return false;
    for (const QString &path : paths) {
        if (!addStored(archive, path)) {
            zip_discard(archive);
            return false;
        }
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return QFile::exists(archivePath);
}
