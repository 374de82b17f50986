/*
 * Registers the compiled-in resources once: the static's initialiser runs on the first call only.
 */
#include "resources/Resources.h"

#include <QtGlobal>

static void initAll() {
    Q_INIT_RESOURCE(mainform);
    Q_INIT_RESOURCE(selectdlg);
    Q_INIT_RESOURCE(shelldirdlg);
    Q_INIT_RESOURCE(appicon);
}

void InitZandrelResources() {
    static const bool done = (initAll(), true);
    Q_UNUSED(done);
}
