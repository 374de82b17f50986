#include "site/SiteDecoders.h"

#include "main/DecoderFile.h"
#include "main/ScriptTexts.h"
#include "util/PathUtils.h"

#include <QFile>

#include <sys/stat.h>

// Made once, on the first call from any thread; then only read.
const TSiteDecoder& DecodeJsDecoder() {
    static const TSiteDecoder decoder{QStringLiteral("decode.js"), DecoderFileText().toLatin1()};
    return decoder;
}

const TSiteDecoder& ZandrelJsDecoder() {
    static const TSiteDecoder decoder{QStringLiteral("zandrel.js"), ElementDecoderFileText().toLatin1()};
    return decoder;
}

bool DecoderIsCurrent(const QString& folder, const TSiteDecoder& decoder) {
    const QString fileName = DirectoryWithDelimiter(folder) + decoder.name;
    struct stat st = {};
    // Only a regular file of the right size is read: a pipe of that name would never end.
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size != decoder.bytes.size())
        return false;
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) && file.readAll() == decoder.bytes;
}

QString WriteSiteDecoder(const QString& folder, const TSiteDecoder& decoder) {
    return WriteFileIntoFolder(folder, decoder.name, decoder.bytes).reason;
}
